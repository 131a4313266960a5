#include "canvas/canvas_content_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas/canvas_editor.h"
#include "canvas/sheet_backdrop_painter.h"

namespace quvrel {

int mipLevelFor(double scale) {
  if (!(scale > 0) || scale >= 1 || !std::isfinite(scale)) return 0;
  return std::clamp(int(std::floor(std::log2(1 / scale))), 0, 6);
}

TileFilter tileFilterFor(double zoom) { return effectiveZoom(zoom) >= 1 ? TileFilter::low : TileFilter::medium; }

QImage premultipliedTile(const QImage& tile) {
  return tile.format() == QImage::Format_ARGB32_Premultiplied ? tile
                                                              : tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QList<QImage> reducedTiles(const QImage& tile) {
  QList<QImage> levels;
  QImage from = premultipliedTile(tile);
  for (int level = 1; level <= kTileLevels && from.width() >= 2 && from.height() >= 2; ++level) {
    QImage half(from.width() / 2, from.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < half.height(); ++y) {
      const auto* a = reinterpret_cast<const quint32*>(from.constScanLine(2 * y));
      const auto* b = reinterpret_cast<const quint32*>(from.constScanLine(2 * y + 1));
      auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
      for (int x = 0; x < half.width(); ++x) {
        const quint32 p[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
        quint32 mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const quint32 sum = ((p[0] >> shift) & 0xFF) + ((p[1] >> shift) & 0xFF) + ((p[2] >> shift) & 0xFF) +
                              ((p[3] >> shift) & 0xFF);
          mixed |= ((sum + 2) / 4) << shift;
        }
        out[x] = mixed;
      }
    }
    levels.append(half);
    from = half;
  }
  return levels;
}

void SheetOverview::reset(int level, QSize grid, int tileSize) {
  level_ = level;
  grid_ = grid;
  tileSize_ = tileSize;
  const int side = tileSize >> level;
  image_ = QImage(grid.width() * side, grid.height() * side, QImage::Format_ARGB32_Premultiplied);
  image_.fill(Qt::transparent);
  shown_.clear();
}

const QImage& SheetOverview::update(const CanvasEditor& editor, int level) {
  static const QImage none;
  const int tileSize = editor.canvasTileSize();
  const int side = tileSize >> level;
  if (level <= 0 || side < 1) return none;
  const QSize sheet = editor.canvasSize();
  const QSize grid((sheet.width() + tileSize - 1) / tileSize, (sheet.height() + tileSize - 1) / tileSize);
  if (level != level_ || grid != grid_ || tileSize != tileSize_ || image_.isNull()) reset(level, grid, tileSize);
  if (image_.isNull()) return none;
  const QHash<QPoint, QList<QImage>>& reduced = editor.canvasTileReductions();
  const QHash<QPoint, QImage>& tiles = editor.canvasTileImages();
  const auto copyRows = [&](QPoint key, const QImage* from) {
    for (int y = 0; y < side; ++y) {
      uchar* to = image_.scanLine(key.y() * side + y) + std::size_t(key.x()) * side * 4;
      if (from)
        std::memcpy(to, from->constScanLine(y), std::size_t(side) * 4);
      else
        std::memset(to, 0, std::size_t(side) * 4);
    }
  };
  for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
    const QPoint key = it.key();
    if (key.x() < 0 || key.y() < 0 || key.x() >= grid.width() || key.y() >= grid.height()) continue;
    const auto copies = reduced.constFind(key);
    // A tile without reduced copies cannot be shown this way: the caller draws tile by tile.
    if (copies == reduced.constEnd() || copies->size() < level) return none;
    const QImage& copy = copies->at(level - 1);
    if (copy.size() != QSize(side, side) || copy.format() != QImage::Format_ARGB32_Premultiplied) return none;
    auto shown = shown_.find(key);
    if (shown != shown_.end() && *shown == copy.cacheKey()) continue;
    copyRows(key, &copy);
    shown_.insert(key, copy.cacheKey());
  }
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (tiles.contains(it.key())) {
      ++it;
      continue;
    }
    copyRows(it.key(), nullptr);
    it = shown_.erase(it);
  }
  return image_;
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
  int r0 = std::max(0, int(std::floor(onSheet.top() / tileSize)));
  const int c1 = int(std::floor(onSheet.right() / tileSize));
  const int r1 = int(std::floor(onSheet.bottom() / tileSize));

  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const int level = tileFilterFor(z) == TileFilter::medium ? mipLevelFor(z * dpr) : 0;
  const QHash<QPoint, QImage>& tiles = editor->canvasTileImages();
  const QHash<QPoint, QList<QImage>>& reduced = editor->canvasTileReductions();

  p.save();
  p.setTransform(*t, true);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QImage& whole = overview && level >= SheetOverview::kOverviewLevel ? overview->update(*editor, level) : QImage();
  if (!whole.isNull()) {
    if (overview->tilesShown() > 0)
      p.drawImage(QRectF(0, 0, qreal(whole.width()) * (1 << level), qreal(whole.height()) * (1 << level)), whole);
    r0 = r1 + 1;  // no tile left to draw one by one
  }
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      auto it = tiles.constFind(QPoint(c, r));
      if (it == tiles.constEnd() || it->isNull()) continue;
      const QRectF target(c * tileSize, r * tileSize, tileSize, tileSize);
      const auto copies = level > 0 ? reduced.constFind(it.key()) : reduced.constEnd();
      if (copies != reduced.constEnd() && !copies->isEmpty())
        p.drawImage(target, copies->at(std::min<qsizetype>(level, copies->size()) - 1));
      else if (level > 0)
        p.drawImage(target, *it);
      else
        p.drawImage(target.topLeft(), *it);
    }
  // The previous panel, stretched to the sheet whatever its own size, at one third.
  if (const QImage* onion = editor->onionSkin(); onion && !onion->isNull()) {
    p.setOpacity(1.0 / 3);
    p.drawImage(QRectF(0, 0, sheet.width(), sheet.height()), *onion);
  }
  p.restore();
}

}  // namespace quvrel
