/*
 * Holds the choices of an export and derives from them what can be offered, which pages are
 * written and what the summary line says. The constructor picks a starting scope from the input,
 * and format, resolution and page range follow from it. Nearly everything else is computed on
 * demand from the current fields, so nothing derived is cached here. After scope, format or page
 * range changes, normaliseChoices() brings the dependent fields back into line. buildRequest()
 * then turns the fields into the settings for the engine, and summaryText() reads its resolution
 * from that same request.
 */
#include "home/export_model.h"

#include <algorithm>
#include <cmath>

#include "core/ui_text.h"
#include "home/home_model.h"

namespace quvrel {

namespace {

const QString kPng = QStringLiteral("png");
const QString kJpeg = QStringLiteral("jpeg");
const QString kTiff = QStringLiteral("tiff");
const QString kPsd = QStringLiteral("psd");
const QString kSvg = QStringLiteral("svg");
const QString kPdf = QStringLiteral("pdf");
const QString kCbz = QStringLiteral("cbz");

// Bytes per pixel and per channel that each format tends to take.
double formatFactor(const QString& format, int quality) {
  // Runs linearly with quality: 50 gives 0.11 and 100 gives 0.18.
  const double lossy = quality / 100.0 * 0.14 + 0.04;
  if (format == kJpeg) return lossy;
  if (format == kPng) return 0.3;
  if (format == kTiff) return 0.45;
  if (format == kPsd) return 2.2;
  if (format == kSvg) return 0.42;
  // At quality 100 the estimate for documents jumps from the lossy rate to 0.45.
  return quality < 100 ? lossy : 0.45;  // pdf and cbz
}

// Line art counts as one bit per pixel, an eighth of a byte; any mode other than the two named
// here counts as three channels.
double channelsOf(const QString& colourMode) {
  if (colourMode == u"lineart") return 0.125;
  if (colourMode == u"gray") return 1;
  return 3;
}

}  // namespace

ExportModel::ExportModel(ExportModelInput input) : input_(std::move(input)) {
  // The narrowest target wins: an open panel comes before the page, and the album is the start
  // only when a project has neither.
  if (input_.panelId)
    scope = ExportScope::panel;
  else if (input_.pageId)
    scope = ExportScope::page;
  else if (!input_.hasProject)
    scope = ExportScope::sheet;
  else
    scope = ExportScope::album;
  // Needs scope to be set already, since the first format of the scope's list is its default.
  format = formatsFor(scope).front();
  dpi = nativeDpi();
  toPage = std::max(1, pageCount());
}

int ExportModel::pageCount() const { return input_.projectInfo ? static_cast<int>(input_.projectInfo->pages.size()) : 0; }

QList<ExportScope> ExportModel::scopeChoices() const {
  QList<ExportScope> out;
  if (input_.panelId) out << ExportScope::panel;
  if (input_.pageId) out << ExportScope::page;
  if (input_.hasProject)
    out << ExportScope::album;
  else
    out << ExportScope::sheet;
  return out;
}

// The order matters: the first entry is the default for the scope and the fallback in
// normaliseChoices().
QStringList ExportModel::formatsFor(ExportScope scope) {
  switch (scope) {
    case ExportScope::panel:
    case ExportScope::sheet: return {kPng, kJpeg, kTiff, kPsd, kSvg, kPdf};
    case ExportScope::page: return {kPng, kJpeg, kTiff, kSvg, kPdf};
    case ExportScope::album: return {kPdf, kCbz, kPng, kJpeg, kTiff, kSvg};
  }
  return {kPng};
}

bool ExportModel::isDocument(const QString& format) { return format == kPdf || format == kCbz; }

int ExportModel::nativeDpi() const {
  return input_.projectInfo ? static_cast<int>(input_.projectInfo->format.dpi) : 300;
}

// Offers the fixed steps below the native resolution and then the native one itself: 350 gives 72,
// 150, 300, 350, and 300 gives 72, 150, 300.
QList<int> ExportModel::dpiChoices() const {
  const int native = nativeDpi();
  QList<int> out;
  for (const int d : {72, 150, 300, 600})
    if (d < native) out << d;
  if (!out.contains(native)) out << native;
  std::sort(out.begin(), out.end());
  return out;
}

// Stays empty for panel and sheet, which are not made of project pages, and for a page id the
// project doesn't contain.
QList<PageInfo> ExportModel::targets() const {
  QList<PageInfo> out;
  if (!input_.projectInfo) return out;
  const QList<PageInfo>& pages = input_.projectInfo->pages;
  if (scope == ExportScope::page) {
    for (const PageInfo& p : pages)
      if (input_.pageId && p.id == *input_.pageId) out << p;
  } else if (scope == ExportScope::album) {
    const int n = static_cast<int>(pages.size());
    // fromPage and toPage count from 1 and both ends are included: 3 to 5 gives the indices 2, 3
    // and 4. The clamps keep the indices inside the list, and a start beyond the end yields no
    // pages.
    const int from = std::clamp(fromPage - 1, 0, n);
    const int to = std::clamp(toPage, 0, n);
    for (int i = from; i < to; ++i) out << pages[i];
  }
  return out;
}

// A page found in the project is titled by its position there; the page's own cover flag and
// number serve only when it isn't found.
QString ExportModel::targetLabel(const PageInfo& page, const UiText& texts) const {
  if (input_.projectInfo) {
    const QList<PageInfo>& pages = input_.projectInfo->pages;
    for (int i = 0; i < int(pages.size()); ++i)
      if (pages[i].id == page.id) return sheetTileText(texts, *input_.projectInfo, i).title;
  }
  if (page.cover) return texts.text(QStringLiteral("album_cover"));
  return texts.text(QStringLiteral("album_page"), {{QStringLiteral("n"), static_cast<qulonglong>(page.number.value_or(0))}});
}

// Only an album counts its targets, so it can be 0 there; the other scopes are one item even where
// targets() is empty.
int ExportModel::itemCount() const {
  return scope == ExportScope::album ? static_cast<int>(targets().size()) : 1;
}

bool ExportModel::qualityApplies() const { return format == kJpeg || isDocument(format); }

bool ExportModel::resolutionApplies() const { return format != kPsd; }

QStringList ExportModel::colourModes() const {
  QStringList out{QStringLiteral("color"), QStringLiteral("gray")};
  if (format != kJpeg) out << QStringLiteral("lineart");
  return out;
}

bool ExportModel::transparencyApplies() const {
  const bool scoped = scope == ExportScope::panel || scope == ExportScope::sheet;
  return scoped && (format == kPng || format == kTiff || format == kPsd || format == kSvg);
}

bool ExportModel::bordersApply() const { return scope != ExportScope::sheet; }

bool ExportModel::bleedAndMarksApply() const { return scope == ExportScope::page || scope == ExportScope::album; }

bool ExportModel::stripsAvailable() const {
  if (format == kPdf || format == kCbz || format == kPsd || format == kSvg) return false;
  // Panel and album leave both sizes at 0, so the strict comparison at the end turns strips off
  // for them.
  double height = 0, width = 0;
  if (scope == ExportScope::page && input_.projectInfo) {
    height = input_.projectInfo->format.height;
    width = input_.projectInfo->format.width;
  } else if (scope == ExportScope::sheet && input_.sheetSize) {
    height = input_.sheetSize->height();
    width = input_.sheetSize->width();
  }
  return height > kTallRatio * width;
}

bool ExportModel::hasPageBrowser() const { return scope == ExportScope::album && targets().size() >= 2; }

// The format is settled first because the colour check depends on it. A PSD choice taken from
// panel to album becomes PDF, the first format there, while PNG is kept because both scopes offer
// it.
void ExportModel::normaliseChoices() {
  const QStringList offered = formatsFor(scope);
  if (!offered.contains(format)) format = offered.front();
  if (colourMode == u"lineart" && format == kJpeg) colourMode = QStringLiteral("gray");
  // The inner max keeps the upper bound at 0 when the page range is empty, as std::clamp needs
  // bounds in order.
  previewIndex = std::clamp(previewIndex, 0, std::max(0, itemCount() - 1));
}

ExportSettings ExportModel::buildRequest() const {
  ExportChoices c;
  c.scope = scope;
  c.format = format;
  c.dpi = dpi;
  // Left unset without project info, so the 300 that nativeDpi() falls back to isn't passed on as
  // a project's resolution.
  if (input_.projectInfo) c.projectDpi = nativeDpi();
  c.quality = quality;
  c.colour = colourMode;
  c.transparent = transparent;
  c.bleed = bleed;
  c.marks = cropMarks;
  c.borders = borders;
  return exportSettingsFor(c);
}

std::optional<double> ExportModel::sizeEstimate() const {
  if (!previewSize) return std::nullopt;
  // Treats each item as being as large as the preview: 1000 × 2000 colour pixels as PNG over 3
  // pages give 2,000,000 × 3 × 0.3 × 3 = 5,400,000 bytes. The cast makes the product run in
  // floating point, out of reach of integer overflow.
  return double(previewSize->first) * previewSize->second * channelsOf(colourMode) * formatFactor(format, quality) *
         itemCount();
}

QString ExportModel::summaryText(const UiText& texts) const {
  const int n = itemCount();
  const Placeholders count{{QStringLiteral("n"), n}};
  const QString first = n == 1 ? texts.text(QStringLiteral("export_summary_file"))
                                : texts.text(isDocumentFormat() ? QStringLiteral("export_summary_pages")
                                                                : QStringLiteral("export_summary_files"),
                                             count);
  const QString upper = format.toUpper();
  const std::optional<double> estimate = sizeEstimate();
  // Until a preview size is known, only the count and the format are shown.
  if (!estimate) return first + QStringLiteral(" · ") + upper;
  QString size;
  if (*estimate >= 1048576.0) {
    const double mb = *estimate / 1048576.0;
    // One decimal up to 10 MB and none above; 5,400,000 bytes read as 5.1.
    size = texts.text(QStringLiteral("size_mb"),
                      {{QStringLiteral("n"), QString::number(mb, 'f', *estimate <= 10485760.0 ? 1 : 0)}});
  } else {
    // Rounded up, so a tiny but non-zero estimate shows 1 and not 0.
    size = texts.text(QStringLiteral("size_kb"),
                      {{QStringLiteral("n"), static_cast<qlonglong>(std::ceil(*estimate / 1024.0))}});
  }
  return first + QStringLiteral(" · ") + upper + QStringLiteral(" · ") + QString::number(previewSize->first) +
         QStringLiteral(" × ") + QString::number(previewSize->second) + QStringLiteral(" px · ") +
         texts.text(QStringLiteral("dpi_value"), {{QStringLiteral("n"), buildRequest().dpi}}) + QStringLiteral(" · ") +
         size;
}

// The slider's 0 to 1 covers 60 quality steps from kMinQuality up; qualityOfSlider() must use the
// same span to be its inverse.
double ExportModel::qualitySliderOf(int q) { return (q - kMinQuality) / 60.0; }

int ExportModel::qualityOfSlider(double v) {
  // Rounding, not truncating, lets a whole quality survive the trip to the slider and back.
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 60.0 + kMinQuality));
}

double ExportModel::stripSliderOf(double height) { return (height - kMinStripHeight) / 2400.0; }

// The inverse of stripSliderOf() over a span of 2400, without rounding: 0.25 gives kMinStripHeight
// + 600.
double ExportModel::stripHeightOfSlider(double v) { return std::clamp(v, 0.0, 1.0) * 2400.0 + kMinStripHeight; }

QString ExportModel::fileExtension(const QString& f) {
  if (f == kJpeg) return QStringLiteral("jpg");
  if (f == kTiff) return QStringLiteral("tif");
  return f;
}

}  // namespace quvrel
