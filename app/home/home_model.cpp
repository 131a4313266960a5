/*
 * Works out sizes, texts, hit tests and drag data for the home and album screens from plain
 * records, without touching a widget or keeping state. The project's kind steers the album texts:
 * isDrawingProject() decides how sheets are counted, titled and described. Broken sizes lead to a
 * usable width or to no result, so they do not spread into a layout or a hit test.
 */
#include "home/home_model.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "core/demo_project.h"
#include "core/panel_outline.h"

namespace quvrel {

double recentCoverWidth(double widthMm, double heightMm) {
  // The millimetres cancel out: 210 × 297 gives 149.9, while 297 × 210 gives 299.8 and is held to
  // 212 below. A zero height yields infinity or not-a-number, which the next check catches.
  const double w = widthMm * kCoverHeight / heightMm;
  // A broken size (zero, negative, not a number) gets the narrowest book rather than none.
  if (!std::isfinite(w) || w <= 0) return kCoverMinWidth;
  return std::clamp(w, kCoverMinWidth, kCoverHeight);
}

double recentColumnWidth(double coverWidth) { return std::max(coverWidth, kCoverColumnMinWidth); }

QString openedDateText(const UiText& texts, const QDateTime& opened, const QDate& today) {
  const QDate day = opened.toLocalTime().date();
  // Calendar days, not hours: opened at 23:50 and looked at ten minutes after midnight, a project
  // reads as yesterday's. A day after today gives a negative count and so the written date.
  const qint64 days = day.daysTo(today);
  if (days == 0) return texts.text(QStringLiteral("home_today"));
  if (days == 1) return texts.text(QStringLiteral("home_yesterday"));
  return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString demoProjectAsset(const QString& languageCode) {
  return QStringLiteral("assets/demo/") + demoAssetName(languageCode);
}

double sheetPreviewWidth(const PageFormat& format) {
  // A broken format gets a square preview; 1000 × 1500 gives a width of 153.3.
  if (!(format.width > 0) || !(format.height > 0)) return kSheetPreviewHeight;
  return kSheetPreviewHeight * double(format.width) / double(format.height);
}

bool isDrawingProject(const ProjectInfo& project) { return project.kind == QLatin1String("drawing"); }

int albumPageCount(const ProjectInfo& project) {
  if (isDrawingProject(project)) return int(project.pages.size());
  return int(std::count_if(project.pages.begin(), project.pages.end(), [](const PageInfo& p) { return !p.cover; }));
}

SheetTileText sheetTileText(const UiText& texts, const ProjectInfo& project, int index) {
  SheetTileText out;
  // An index outside the pages gives two empty texts.
  if (index < 0 || index >= project.pages.size()) return out;
  const PageInfo& sheet = project.pages[index];
  const bool drawing = isDrawingProject(project);
  // A drawing's sheets are numbered by position, an album's pages by the number stored with them,
  // 0 when there is none.
  if (drawing) out.title = texts.text(QStringLiteral("sheet_n"), {{QStringLiteral("n"), index + 1}});
  else if (sheet.cover) out.title = texts.text(QStringLiteral("album_cover"));
  else out.title = texts.text(QStringLiteral("album_page"), {{QStringLiteral("n"), sheet.number.value_or(0)}});
  if (!sheet.title.isEmpty()) {
    out.subtitle = sheet.title;
  } else if (drawing) {
    const quint32 w = sheet.panels.isEmpty() ? 0 : sheet.panels.first().width;
    const quint32 h = sheet.panels.isEmpty() ? 0 : sheet.panels.first().height;
    out.subtitle = QString::number(w) + QStringLiteral(" × ") + QString::number(h) + QStringLiteral(" px");
  } else {
    out.subtitle = panelsCountText(texts, int(sheet.panels.size()));
  }
  return out;
}

QString albumCountText(const UiText& texts, const ProjectInfo& project) {
  const int n = albumPageCount(project);
  const QString count = isDrawingProject(project) ? sheetsCountText(texts, n) : pagesCountText(texts, n);
  return count + QStringLiteral(" · ") + texts.text(QStringLiteral("dpi_value"), {{QStringLiteral("n"), project.format.dpi}});
}

std::optional<int> panelAtPreviewPoint(const PageInfo& sheet, const PageFormat& format, QSizeF preview, QPointF point) {
  // The negated comparisons also catch a size that is not a number.
  if (!(preview.width() > 0) || !(preview.height() > 0)) return std::nullopt;
  // Each axis has its own scale: x = 50 in a preview 200 wide over a page 2000 wide is 500 in page
  // units.
  const QPointF page(point.x() / preview.width() * format.width, point.y() / preview.height() * format.height);
  for (qsizetype i = 0; i < sheet.panels.size(); ++i) {
    QPolygonF outline;
    for (const PagePoint& p : sheet.panels[i].outline) outline << QPointF(p.x, p.y);
    // The result is the panel's position in the sheet, not its id.
    if (outlineContains(outline, page)) return int(i);
  }
  return std::nullopt;
}

std::optional<DropSide> dropMarkerSide(int draggedIndex, int targetIndex) {
  if (draggedIndex == targetIndex) return std::nullopt;
  return draggedIndex < targetIndex ? DropSide::right : DropSide::left;
}

QByteArray sheetDragData(quint64 sheetId) { return QByteArray::number(sheetId); }

std::optional<quint64> sheetFromDragData(const QByteArray& data) {
  bool ok = false;
  // The flag is needed because 0 is also what a failed conversion returns.
  const quint64 id = data.toULongLong(&ok);
  return ok ? std::optional<quint64>(id) : std::nullopt;
}

}  // namespace quvrel
