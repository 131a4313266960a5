/*
 * Builds a small picture of an album page from the engine's records and paints it at a given size.
 * Outlines, bounds and pictures are filled together, one entry per panel, and painting relies on
 * that shared index. Equality decides whether a new value needs a repaint, so it has to cover
 * whatever the painting reads from the value.
 */
#include "home/page_layout_preview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "kit/app_palette.h"
#include "kit/box_decoration.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

const QColor kPaper = QColor::fromRgba(0xFFF6F5F2);
const QColor kBorder = QColor::fromRgba(0xFF1A1612);
constexpr double kThinnestBorder = 0.6;

}  // namespace

PageLayoutPreview PageLayoutPreview::of(const PageInfo& sheet, const PageFormat& format, const QHash<quint64, QImage>& thumbnails) {
  PageLayoutPreview preview;
  preview.pageWidth = format.width;
  preview.pageHeight = format.height;
  preview.borderWidth = format.frame;
  for (const PanelInfo& panel : sheet.panels) {
    QPolygonF outline;
    for (const PagePoint& p : panel.outline) outline << QPointF(p.x, p.y);
    preview.outlines << outline;
    preview.bounds << QList<double>(panel.values5.begin(), panel.values5.end());
    // A panel without a thumbnail gets a null image, which keeps the three lists aligned.
    preview.pictures << thumbnails.value(panel.id);
  }
  return preview;
}

bool PageLayoutPreview::operator==(const PageLayoutPreview& o) const {
  if (pageWidth != o.pageWidth || pageHeight != o.pageHeight || borderWidth != o.borderWidth || outlines != o.outlines ||
      bounds != o.bounds || highlighted != o.highlighted || raised != o.raised || pictures.size() != o.pictures.size())
    return false;
  // Cache keys spare a pixel comparison: copies that share their data match, while equal pixels
  // loaded separately count as different.
  for (qsizetype i = 0; i < pictures.size(); ++i)
    if (pictures[i].cacheKey() != o.pictures[i].cacheKey()) return false;
  return true;
}

void PageLayoutPreview::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  BoxDecoration page;
  page.fill = Qt::white;
  page.radius = CornerRadii::all(2);
  if (raised) {
    page.shadows = softShadow();
    page.shadows.push_back(Shadow{overlayLineColor(), QPointF(0, 4), 12, 0});
  }
  const QRectF box(QPointF(0, 0), size);
  paintBoxDecoration(p, box, page);
  // One scale taken from the width serves both directions, so size should have the page's
  // proportions: 105 across for a page 210 wide gives 0.5.
  const double a = pageWidth > 0 ? size.width() / pageWidth : 0;
  if (a <= 0) {
    p.restore();
    return;
  }
  p.setClipPath(boxPath(box, page.radius), Qt::IntersectClip);
  // A border of 0.6 page units at scale 0.5 would be 0.3 wide and is raised to 0.6.
  QPen border(kBorder, std::max(borderWidth * a, kThinnestBorder));
  border.setJoinStyle(Qt::MiterJoin);
  QColor highlight = AppPalette::current().accent;
  highlight.setAlphaF(0.22f);
  for (qsizetype i = 0; i < outlines.size(); ++i) {
    if (outlines[i].size() < 3) continue;
    QPainterPath path;
    path.addPolygon(QPolygonF(outlines[i]) * QTransform::fromScale(a, a));
    path.closeSubpath();
    p.fillPath(path, kPaper);
    if (i < pictures.size() && !pictures[i].isNull()) {
      const QList<double>& b = i < bounds.size() ? bounds[i] : QList<double>();
      const QRectF r = b.size() == 4 ? QRectF(b[0] * a, b[1] * a, b[2] * a, b[3] * a) : path.boundingRect();
      // The panel's clip is dropped again before the border is stroked, or the border's outer half
      // would be cut off.
      p.save();
      p.setClipPath(path, Qt::IntersectClip);
      p.drawImage(r, pictures[i]);
      p.restore();
    }
    if (highlighted && *highlighted == i) p.fillPath(path, highlight);
    p.strokePath(path, border);
  }
  p.restore();
}

}  // namespace quvrel
