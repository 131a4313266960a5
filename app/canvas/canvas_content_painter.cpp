#include "canvas/canvas_content_painter.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas_editor.h"
#include "canvas/guide_templates.h"
#include "canvas/sheet_backdrop_painter.h"
#include "kit/app_palette.h"

namespace quvrel {

int mipLevelFor(double scale) {
  if (!(scale > 0) || scale >= 1 || !std::isfinite(scale)) return 0;
  return std::clamp(int(std::floor(std::log2(1 / scale))), 0, 6);
}

TileFilter tileFilterFor(double zoom) { return effectiveZoom(zoom) >= 1 ? TileFilter::low : TileFilter::medium; }

QImage TileMipCache::imageFor(QPoint key, const QImage& tile, int level) {
  if (level <= 0 || tile.isNull()) return tile;
  auto it = cache_.find(key);
  if (it != cache_.end() && it->source == tile.cacheKey() && it->level == level) return it->image;
  const int side = std::max(1, tile.width() >> level);
  Entry entry{tile.cacheKey(), level,
              tile.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
  QImage image = entry.image;
  cache_.insert(key, std::move(entry));
  return image;
}

QRectF tileRectOnCanvas(const CanvasEditor& editor, QPoint key, int tileSize) {
  const std::optional<ViewState>& view = editor.viewState();
  if (!view) return {};
  const std::optional<QTransform> t =
      viewTransformOf(std::vector<float>(view->transform.begin(), view->transform.end()));
  if (!t) return {};
  return t->mapRect(QRectF(key.x() * tileSize, key.y() * tileSize, tileSize, tileSize));
}

void CanvasContentPainter::paint(QPainter& p, QSizeF size) const {
  if (!editor) return;
  const std::optional<ViewState>& view = editor->viewState();
  if (!view) return;
  const std::optional<QTransform> t =
      viewTransformOf(std::vector<float>(view->transform.begin(), view->transform.end()));
  const QSize sheet = editor->canvasSize();
  const int tileSize = editor->canvasTileSize();
  if (!t || tileSize <= 0 || !t->isInvertible()) return;
  const double z = effectiveZoom(view->scale);

  // Only the tiles under the area being painted.
  const QRectF area = p.hasClipping() ? p.clipBoundingRect() : QRectF(QPointF(0, 0), size);
  const QRectF onSheet = t->inverted().mapRect(area).intersected(QRectF(0, 0, sheet.width(), sheet.height()));
  if (onSheet.isEmpty()) return;
  const int c0 = std::max(0, int(std::floor(onSheet.left() / tileSize)));
  const int r0 = std::max(0, int(std::floor(onSheet.top() / tileSize)));
  const int c1 = int(std::floor(onSheet.right() / tileSize));
  const int r1 = int(std::floor(onSheet.bottom() / tileSize));

  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const int level = tileFilterFor(z) == TileFilter::medium && mips ? mipLevelFor(z * dpr) : 0;
  const QHash<QPoint, QImage>& tiles = editor->canvasTileImages();

  p.save();
  p.setTransform(*t, true);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      auto it = tiles.constFind(QPoint(c, r));
      if (it == tiles.constEnd() || it->isNull()) continue;
      const QRectF target(c * tileSize, r * tileSize, tileSize, tileSize);
      if (level > 0)
        p.drawImage(target, mips->imageFor(it.key(), *it, level));
      else
        p.drawImage(target.topLeft(), *it);
    }
  editor->paintLetteringItems(p, onSheet);
  // The previous panel, stretched to the sheet whatever its own size, at one third.
  if (const QImage* onion = editor->onionSkin(); onion && !onion->isNull()) {
    p.setOpacity(1.0 / 3);
    p.drawImage(QRectF(0, 0, sheet.width(), sheet.height()), *onion);
    p.setOpacity(1);
  }
  paintTemplateOver(p, editor->canvasGuides(), QSizeF(sheet), z);
  p.restore();
}

void paintTemplateOver(QPainter& p, const CanvasGuides& guides, QSizeF sheet, double zoom) {
  const GuideTemplate* entry = findGuideTemplate(guides.templateKey);
  if (!entry) return;
  const double z = effectiveZoom(zoom);
  if (!entry->beneathDrawing)
    drawGuideTemplate(p, *entry, sheet, guideTemplateColour(guides.templatePlacing),
                      templateLineWidth(sheet.width(), sheet.height(), z), guides.templatePosition,
                      guides.templateScale);
  if (!guides.templatePlacing) return;
  // The cross at the template's centre keeps its size on screen: 28 pixels across.
  const QPointF c(guides.templatePosition.x() * sheet.width(), guides.templatePosition.y() * sheet.height());
  const double o = 14 / z;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(AppPalette::current().accentStrong, 1.5 / z);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawLine(c - QPointF(o, 0), c + QPointF(o, 0));
  p.drawLine(c - QPointF(0, o), c + QPointF(0, o));
  p.drawEllipse(c, 0.45 * o, 0.45 * o);
  p.restore();
}

}  // namespace quvrel
