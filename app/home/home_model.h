#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "home/counted_texts.h"

// The arithmetic and texts of the home and album screens, apart from their widgets.
namespace quvrel {

// A recent project's cover is a book 212 high whose width follows the page's shape, held to
// 120…212; its column is never narrower than 150, so that the date under it fits.
inline constexpr double kCoverHeight = 212;
inline constexpr double kCoverMinWidth = 120;
inline constexpr double kCoverColumnMinWidth = 150;
double recentCoverWidth(double widthMm, double heightMm);
double recentColumnWidth(double coverWidth);

// "home_today", "home_yesterday", else the day of the opening as 05.03.2025: whole calendar days
// between the opening's local date and today.
QString openedDateText(const UiText& texts, const QDateTime& opened, const QDate& today);

// The demo's file among the assets for a language: "assets/demo/renard-<code>.qvx", English for a
// language without its own.
QString demoProjectAsset(const QString& languageCode);

// The album screen's sheet tiles: a preview 230 high, 230 × width ÷ height wide.
inline constexpr double kSheetPreviewHeight = 230;
double sheetPreviewWidth(const PageFormat& format);

bool isDrawingProject(const ProjectInfo& project);
// The pages of an album without its cover; every sheet of a drawing.
int albumPageCount(const ProjectInfo& project);

struct SheetTileText {
  QString title;
  QString subtitle;
  bool operator==(const SheetTileText&) const = default;
};
// A drawing's "sheet_n" or an album's "album_cover" / "album_page"; under it the sheet's own title,
// else the first panel's pixel size (a drawing) or its panel count (an album).
SheetTileText sheetTileText(const UiText& texts, const ProjectInfo& project, int index);
// The header's count: the sheets of a drawing or the pages of an album, then " · " and the dpi.
QString albumCountText(const UiText& texts, const ProjectInfo& project);

// The panel of the sheet under a point of its preview (preview pixels, the preview `preview`
// large): the point is taken to page units and the panels are tried in order, the first whose
// outline holds it winning (edges count as inside).
std::optional<int> panelAtPreviewPoint(const PageInfo& sheet, const PageFormat& format, QSizeF preview, QPointF point);

// Where the drop marker of a dragged sheet stands beside the tile it hovers: on the right when the
// sheet comes from an earlier position, on the left when from a later one; none over itself.
enum class DropSide { left, right };
std::optional<DropSide> dropMarkerSide(int draggedIndex, int targetIndex);

// The MIME type of a dragged sheet; its data is the sheet's id as decimal text.
inline constexpr char kSheetMimeType[] = "application/x-quvrel-sheet";
QByteArray sheetDragData(quint64 sheetId);
std::optional<quint64> sheetFromDragData(const QByteArray& data);

}  // namespace quvrel
