#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quvrel {

class LiveSheetSource;
class SheetMiniature;

// The colours of a page drawn small: the panels' paper and their borders.
inline const QColor kPanelPaper = QColor::fromRgba(0xFFF6F5F2);
inline const QColor kPanelBorder = QColor::fromRgba(0xFF1A1612);
inline constexpr double kPanelHighlightAlpha = 0.22;
inline constexpr double kThinnestPanelBorder = 0.6;

// Page units to painted pixels: the painted width over the page's width; 0 without a page width.
double pagePanelsScale(double pageWidth, double paintedWidth);
// A panel's outline scaled by a, closed; empty for fewer than three points.
QPainterPath panelPath(const QPolygonF& polygon, double a);
// Where a panel's picture goes: its bounds (left, top, width, height in page units) scaled by a
// when it has four numbers, else the bounding box of its scaled outline.
QRectF panelPictureRect(const QPolygonF& polygon, const QList<double>& bounds, double a);
// The border's painted width: the page's border scaled, never under 0.6 px.
double panelBorderWidth(double borderWidth, double a);

// Draws the live sheet fitted by width into r: nothing when the sheet has no width. From the
// miniature when given, at the reduction the painter's scale calls for (brought up to date with
// the tiles that changed), else tile by tile.
void drawLiveSheetInto(QPainter& p, const QRectF& r, const LiveSheetSource& sheet, SheetMiniature* miniature);

// A page of panels drawn small: each panel of three points or more as paper, then the live sheet
// for the panel open in the editor or the panel's own picture, clipped to its outline; the
// highlighted panel tinted; every border mitred. A value: a new one that compares unequal repaints.
struct PagePanelsPainter {
  const LiveSheetSource* livePanel = nullptr;  // the drawing open in the editor, when one panel is
  SheetMiniature* miniature = nullptr;         // the live sheet's small copy; not compared
  int liveRevision = 0;                        // the editor's canvasRevision: the live sheet changed
  int livePanelIndex = -1;
  double pageWidth = 0;
  QList<QPolygonF> panels;      // page units
  double borderWidth = 0;       // page units
  QList<QImage> pictures;       // parallel to panels; a null image for none
  QList<QList<double>> bounds;  // parallel to panels; fewer than four numbers for none
  std::optional<int> highlightIndex;
  QColor highlightColour;

  // Pictures compare as image objects (their cache keys), not pixel by pixel.
  bool operator==(const PagePanelsPainter& other) const;
  void paint(QPainter& p, QSizeF size) const;
};

}  // namespace quvrel
