/*
 * Scales the sheet to the map and paints it with the outline of the visible part. A scale of 0
 * stands for a sheet without a size throughout: the map is then 0 × 0, no point maps back and
 * nothing is painted.
 */
#include "canvas/minimap_painter.h"

#include <algorithm>
#include <cmath>

#include "canvas/live_sheet.h"
#include "canvas/sheet_miniature.h"
#include "kit/app_palette.h"

namespace quvrel {

double minimapScale(QSize sheet) {
  const int longest = std::max(sheet.width(), sheet.height());
  if (sheet.width() <= 0 || sheet.height() <= 0) return 0;
  return kMinimapSide / longest;
}

QSizeF minimapSize(QSize sheet) {
  // A 3000 × 2000 sheet has a scale of 0.05 and a map of 150 × 100.
  const double k = minimapScale(sheet);
  return k > 0 ? QSizeF(sheet.width() * k, sheet.height() * k) : QSizeF(0, 0);
}

std::optional<QPointF> minimapSheetPoint(QPointF onMap, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
  return onMap / scale;
}

QPainterPath viewOutlinePath(const QList<float>& outline, double scale) {
  QPainterPath path;
  if (outline.size() < 8) return path;
  path.moveTo(outline[0] * scale, outline[1] * scale);
  // The bound drops a last x without its y: nine values still give four corners.
  for (qsizetype i = 2; i + 1 < outline.size(); i += 2) path.lineTo(outline[i] * scale, outline[i + 1] * scale);
  path.closeSubpath();
  return path;
}

bool MinimapPainter::operator==(const MinimapPainter& o) const {
  // The sheet is compared by address alone, so `revision` has to show that its tiles changed.
  return sheet == o.sheet && revision == o.revision && scale == o.scale && viewSize == o.viewSize && outline == o.outline;
}

void MinimapPainter::paint(QPainter& p, QSizeF size) const {
  if (!(scale > 0)) return;
  p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  if (sheet) {
    const QSize sheetSize = sheet->canvasSize();
    const int side = sheet->canvasTileSize();
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (miniature) {
      // The level is chosen for device pixels: a scale of 0.05 on a screen of ratio 2 asks for
      // 0.1.
      const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
      const QImage& image = miniature->update(sheet->canvasTileImages(), side, sheetSize,
                                              SheetMiniature::levelFor(scale * dpr, side, sheetSize));
      if (!image.isNull()) p.drawImage(miniature->sheetRect(), image);
    } else if (side > 0) {
      const QHash<QPoint, QImage>& tiles = sheet->canvasTileImages();
      for (auto it = tiles.cbegin(); it != tiles.cend(); ++it)
        if (!it->isNull()) p.drawImage(QRectF(it.key().x() * side, it.key().y() * side, side, side), *it);
    }
    p.restore();
  }
  // Drawn after the restore, with the points already scaled, so the pens keep their widths in map
  // pixels. The wider light stroke leaves a rim of 0.65 on either side of the accent.
  const QPainterPath path = viewOutlinePath(outline, scale);
  if (path.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.strokePath(path, QPen(QColor::fromRgba(0x59FFFFFE), 2.5));
  p.strokePath(path, QPen(AppPalette::current().accentStrong, 1.2));
  p.restore();
}

}  // namespace quvrel
