/*
 * Paints a page of panels at a small size, turning page units into pixels with one scale taken
 * from the two widths. Each outline becomes a path that is filled as paper, serves as the clip for
 * the picture and is stroked last, so the border covers the picture's cut edge. The live panel is
 * drawn from the editor's tiles or their reduced copy, the others from stored images.
 */
#include "canvas/page_panels_painter.h"

#include <algorithm>
#include <cmath>

#include "canvas/live_sheet.h"
#include "canvas/sheet_miniature.h"

namespace quvrel {

double pagePanelsScale(double pageWidth, double paintedWidth) {
  // The negated test also turns away NaN. A page 1200 wide painted 300 wide gives 0.25; paint
  // draws nothing for a result of 0 or less.
  if (!(pageWidth > 0) || !std::isfinite(pageWidth) || !std::isfinite(paintedWidth)) return 0;
  return paintedWidth / pageWidth;
}

QPainterPath panelPath(const QPolygonF& polygon, double a) {
  QPainterPath path;
  if (polygon.size() < 3) return path;
  path.moveTo(polygon.first() * a);
  for (qsizetype i = 1; i < polygon.size(); ++i) path.lineTo(polygon[i] * a);
  path.closeSubpath();
  return path;
}

QRectF panelPictureRect(const QPolygonF& polygon, const QList<double>& bounds, double a) {
  // Bounds of 100, 200, 400, 300 at a scale of 0.25 give a rectangle at 25, 50 measuring 100 × 75.
  if (bounds.size() >= 4) return QRectF(bounds[0] * a, bounds[1] * a, bounds[2] * a, bounds[3] * a);
  return panelPath(polygon, a).boundingRect();
}

double panelBorderWidth(double borderWidth, double a) { return std::max(borderWidth * a, kThinnestPanelBorder); }

void drawLiveSheetInto(QPainter& p, const QRectF& r, const LiveSheetSource& sheet, SheetMiniature* miniature) {
  const QSize size = sheet.canvasSize();
  if (size.width() <= 0 || r.width() <= 0) return;
  const int side = sheet.canvasTileSize();
  // Only the width is fitted, so a tall sheet can run past the bottom of r; paint relies on its
  // clip to cut that off.
  const double s = r.width() / size.width();
  p.save();
  p.translate(r.topLeft());
  p.scale(s, s);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (miniature) {
    // The scale on the device, through the painter's own transform (a zoomed view) and the screen.
    const QTransform t = p.combinedTransform();
    // The root of the determinant is the length scale even when the painter is rotated or
    // mirrored: 0.25 both ways gives 0.0625, whose root is 0.25.
    const double onDevice = std::sqrt(std::abs(t.determinant())) * (p.device() ? p.device()->devicePixelRatioF() : 1.0);
    const QImage& image = miniature->update(sheet.canvasTileImages(), side, size, SheetMiniature::levelFor(onDevice, side, size));
    if (!image.isNull()) p.drawImage(miniature->sheetRect(), image);
  } else if (side > 0) {
    // Keys are tile columns and rows: with a side of 256, key (2, 1) covers the square starting at
    // 512, 256.
    const QHash<QPoint, QImage>& tiles = sheet.canvasTileImages();
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it)
      if (!it->isNull()) p.drawImage(QRectF(it.key().x() * side, it.key().y() * side, side, side), *it);
  }
  p.restore();
}

// The highlight's alpha is left out because paint replaces it. The picture counts are compared
// before the loop, which keeps its index valid in both lists.
bool PagePanelsPainter::operator==(const PagePanelsPainter& o) const {
  if (livePanel != o.livePanel || liveRevision != o.liveRevision || livePanelIndex != o.livePanelIndex ||
      pageWidth != o.pageWidth || borderWidth != o.borderWidth || highlightIndex != o.highlightIndex ||
      highlightColour.rgb() != o.highlightColour.rgb() || highlightColour.spec() != o.highlightColour.spec() ||
      panels != o.panels || bounds != o.bounds || pictures.size() != o.pictures.size())
    return false;
  for (qsizetype i = 0; i < pictures.size(); ++i)
    if (pictures[i].cacheKey() != o.pictures[i].cacheKey()) return false;
  return true;
}

void PagePanelsPainter::paint(QPainter& p, QSizeF size) const {
  const double a = pagePanelsScale(pageWidth, size.width());
  if (a <= 0) return;
  p.save();
  p.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QColor highlight = highlightColour;
  highlight.setAlphaF(float(kPanelHighlightAlpha));
  QPen border(kPanelBorder, panelBorderWidth(borderWidth, a));
  border.setJoinStyle(Qt::MiterJoin);
  for (qsizetype m = 0; m < panels.size(); ++m) {
    const QPainterPath path = panelPath(panels[m], a);
    // Skipping with continue keeps m in step with the pictures, the bounds and the two panel
    // indices.
    if (path.isEmpty()) continue;
    p.fillPath(path, kPanelPaper);
    const QRectF r = panelPictureRect(panels[m], m < bounds.size() ? bounds[m] : QList<double>(), a);
    if (livePanel && m == livePanelIndex) {
      p.save();
      p.setClipPath(path, Qt::IntersectClip);
      // White lies under the sheet, so transparent or absent tiles show white inside the picture's
      // rectangle instead of the panel's paper.
      p.fillRect(r, Qt::white);
      drawLiveSheetInto(p, r, *livePanel, miniature);
      p.restore();
    } else if (m < pictures.size() && !pictures[m].isNull()) {
      p.save();
      p.setClipPath(path, Qt::IntersectClip);
      p.drawImage(r, pictures[m]);
      p.restore();
    }
    // Tinted after the picture and before the border, which keeps its own colour.
    if (highlightIndex && m == *highlightIndex) p.fillPath(path, highlight);
    p.strokePath(path, border);
  }
  p.restore();
}

}  // namespace quvrel
