/*
 * Supplies the size presets for drawings and the profiles for albums, with the conversions and
 * limits that turn a choice into a usable size. Drawings are measured in pixels and checked, so a
 * bad size is reported as a problem. Albums are measured in millimetres and clamped, so a bad side
 * is quietly moved into range. For albums, a profile is copied into the values, and the page size
 * is then worked out from those values and the engine's formats.
 */
#include "home/size_presets.h"

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {
constexpr double mmPerInch = 25.4;
// The engine's pixel budget for the longest side of an album page.
constexpr double albumPixelBudget = 16000;
constexpr double largestAlbumSideCap = 1000;
}  // namespace

const std::vector<PaperSizePreset>& drawingSizePresets() {
  static const std::vector<PaperSizePreset> presets = {
      {QStringLiteral("a5"), QStringLiteral("paper"), QSizeF(148, 210), std::nullopt},
      {QStringLiteral("a4"), QStringLiteral("paper"), QSizeF(210, 297), std::nullopt},
      {QStringLiteral("a3"), QStringLiteral("paper"), QSizeF(297, 420), std::nullopt},
      {QStringLiteral("hd"), QStringLiteral("screen"), std::nullopt, QSize(1920, 1080)},
      {QStringLiteral("4k"), QStringLiteral("screen"), std::nullopt, QSize(3840, 2160)},
      {QStringLiteral("post-square"), QStringLiteral("social"), std::nullopt, QSize(2160, 2160)},
      {QStringLiteral("post-portrait"), QStringLiteral("social"), std::nullopt, QSize(2160, 2700)},
      {QStringLiteral("story"), QStringLiteral("social"), std::nullopt, QSize(1080, 1920)},
  };
  return presets;
}

const PaperSizePreset& drawingSizePreset(const QString& id) {
  const auto& presets = drawingSizePresets();
  auto found = std::find_if(presets.begin(), presets.end(), [&](const PaperSizePreset& p) { return p.id == id; });
  if (found != presets.end()) return *found;
  // An unknown id gets a4 by its place in the list, so reordering the presets changes this answer.
  return presets[1];
}

// Rounds to the nearest pixel: 210 mm at 300 dpi is 2480.3, so 2480. The way back is not rounded
// and gives about 209.97 mm.
int mmToPx(double mm, int dpi) { return int(std::round(mm / mmPerInch * dpi)); }
double pxToMm(double px, int dpi) { return px * mmPerInch / dpi; }
QSize mmToPx(QSizeF mm, int dpi) { return QSize(mmToPx(mm.width(), dpi), mmToPx(mm.height(), dpi)); }

// Rounded up so that the pixels cover a full centimetre: 118.11 at 300 dpi becomes 119.
int centimetrePx(int dpi) { return int(std::ceil(dpi * 0.3937007874015748)); }
int minDrawingSidePx(int dpi) { return std::max(centimetrePx(dpi), smallestDrawingSidePx); }

QString pixelSizeText(QSize px) {
  return QString::number(px.width()) + QStringLiteral(" × ") + QString::number(px.height()) + QStringLiteral(" px");
}

QSize oriented(QSize size, bool landscape) {
  if ((size.width() > size.height()) != landscape && size.width() != size.height()) return size.transposed();
  return size;
}
QSizeF oriented(QSizeF size, bool landscape) {
  if (isLandscape(size) != landscape && size.width() != size.height()) return size.transposed();
  return size;
}

QSize presetSizePx(const PaperSizePreset& preset, int dpi, bool landscape) {
  // A preset given in pixels ignores the resolution; one in millimetres is converted first and
  // turned afterwards.
  const QSize natural = preset.px ? *preset.px : mmToPx(preset.mm.value_or(QSizeF()), dpi);
  return oriented(natural, landscape);
}

// The number beside the message key is the limit that was broken, or 0 when there is no size. The
// shorter side is tested first, so a size that breaks both limits is reported as too small.
std::optional<SizeProblem> drawingSizeProblem(std::optional<QSize> sizePx, int dpi) {
  if (!sizePx) return SizeProblem{QStringLiteral("nd_size_missing"), 0};
  const int shorter = std::min(sizePx->width(), sizePx->height());
  const int longer = std::max(sizePx->width(), sizePx->height());
  const int smallest = minDrawingSidePx(dpi);
  if (shorter < smallest) return SizeProblem{QStringLiteral("nd_size_small"), smallest};
  if (longer > maxDrawingSidePx) return SizeProblem{QStringLiteral("nd_size_large"), maxDrawingSidePx};
  return std::nullopt;
}

double largestAlbumSideMm(int dpi) {
  if (dpi <= 0) return largestAlbumSideCap;
  // Rounding down keeps the side within the pixel budget: 600 dpi gives 677.33, so 677 mm, while
  // 300 dpi gives 1354 and is held to the cap of 1000.
  return std::clamp(std::floor(albumPixelBudget / dpi * mmPerInch), smallestAlbumSideMm, largestAlbumSideCap);
}

double clampAlbumSideMm(double mm, int dpi) {
  // Clamping would let NaN through, as its comparisons are all false. Infinity lands on the
  // smallest side too, not on the largest.
  if (!std::isfinite(mm)) return smallestAlbumSideMm;
  return std::clamp(mm, smallestAlbumSideMm, largestAlbumSideMm(dpi));
}

const std::vector<AlbumProfile>& albumProfiles() {
  static const std::vector<AlbumProfile> profiles = {
      {QStringLiteral("euro"), QStringLiteral("album"), std::nullopt, 300, false, 12, 4, 3, QStringLiteral("grid6"), 48,
       true},
      {QStringLiteral("manga"), QStringLiteral("b5-manga"), std::nullopt, 600, true, 10, 3, 3, QStringLiteral("bandes3"),
       32, true},
      {QStringLiteral("comics"), QStringLiteral("us-comic"), std::nullopt, 300, false, 10, 4, 3, QStringLiteral("grid6"),
       24, true},
      {QStringLiteral("webtoon"), customAlbumFormat, QSizeF(210, 840), 150, false, 0, 0, 0, QStringLiteral("splash"), 4,
       false},
      {QStringLiteral("illus"), QStringLiteral("a4"), std::nullopt, 300, false, 0, 0, 0, QStringLiteral("splash"), 1,
       false},
  };
  return profiles;
}

// Compares far more than the page size: resolution, reading direction, margins, layout, pages and
// cover must match as well, while the orientation is not looked at. Exact equality of the doubles
// works because applyProfile copies the same numbers.
bool sameSize(const AlbumValues& v, const AlbumProfile& p) {
  if (v.formatId != (p.format == customAlbumFormat ? customAlbumFormat : p.format)) return false;
  if (p.customSize && (v.customWidth != p.customSize->width() || v.customHeight != p.customSize->height())) return false;
  if (v.dpi != p.dpi || v.rightToLeft != p.rightToLeft) return false;
  if (v.marginMm != p.marginMm || v.gutterMm != p.gutterMm || v.bleedMm != p.bleedMm) return false;
  if (v.layoutId != p.layout) return false;
  return v.pages == p.pages && v.cover == p.cover;
}

void applyProfile(AlbumValues& v, const AlbumProfile& p) {
  if (p.customSize) {
    v.customWidth = p.customSize->width();
    v.customHeight = p.customSize->height();
    v.formatId = customAlbumFormat;
  } else {
    v.formatId = p.format;
  }
  // Profiles start upright. The custom 210 × 840 is already taller than wide, so the flag and the
  // sides agree.
  v.landscape = false;
  v.dpi = p.dpi;
  v.rightToLeft = p.rightToLeft;
  v.marginMm = p.marginMm;
  v.gutterMm = p.gutterMm;
  v.bleedMm = p.bleedMm;
  v.layoutId = p.layout;
  v.pages = p.pages;
  v.cover = p.cover;
}

// Null comes back for an empty list alone; an unknown id gets the first format. The pointer leads
// into formats, so it must not be kept across a change to that vector.
const PagePreset* currentFormat(const std::vector<PagePreset>& formats, const QString& id) {
  if (formats.empty()) return nullptr;
  auto found = std::find_if(formats.begin(), formats.end(), [&](const PagePreset& f) { return f.id == id; });
  return found != formats.end() ? &*found : &formats.front();
}

QSizeF albumPageSizeMm(const AlbumValues& v, const std::vector<PagePreset>& formats) {
  QSizeF size(v.customWidth, v.customHeight);
  // Listed formats are turned here, whereas custom sides are used as entered. While no formats are
  // known, the custom sides stand in for the format's and are turned too.
  if (v.formatId != customAlbumFormat) {
    if (const PagePreset* f = currentFormat(formats, v.formatId)) size = QSizeF(f->width, f->height);
    size = oriented(size, v.landscape);
  }
  // Each side is clamped by itself, so the proportions can change: 840 mm at 600 dpi becomes 677
  // without the other side being scaled.
  return QSizeF(clampAlbumSideMm(size.width(), v.dpi), clampAlbumSideMm(size.height(), v.dpi));
}

}  // namespace quvrel
