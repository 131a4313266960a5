#include "canvas/canvas_content_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

namespace {

// A transparent image whose memory comes zeroed from the system: no fill to wait for.
QImage clearImage(int width, int height) {
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
  void* memory = bytes > 0 ? std::calloc(bytes, 1) : nullptr;
  if (!memory) return QImage();
  return QImage(static_cast<uchar*>(memory), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
                [](void* m) { std::free(m); }, memory);
}

}  // namespace

int SheetOverview::tilesShown(int level) const {
  return level >= 0 && level <= kTileLevels ? int(levels_[std::size_t(level)].shown.size()) : 0;
}

const QImage& SheetOverview::update(const CanvasEditor& editor, int level) {
  static const QImage none;
  const QHash<QPoint, QImage>& tiles = editor.canvasTileImages();
  const int tileSize = editor.canvasTileSize();
  if (level <= 0 || level > kTileLevels || tileSize <= 0 || (tileSize >> level) < 1 || tiles.isEmpty()) return none;
  const int side = tileSize >> level;
  const QSize sheet = editor.canvasSize();
  const QSize grid((sheet.width() + tileSize - 1) / tileSize, (sheet.height() + tileSize - 1) / tileSize);
  Level& at = levels_[std::size_t(level)];
  if (grid != at.grid || tileSize != at.tileSize || at.image.isNull()) {
    at.grid = grid;
    at.tileSize = tileSize;
    at.image = clearImage(grid.width() * side, grid.height() * side);
    at.shown.clear();
  }
  if (at.image.isNull()) return none;
  const QHash<QPoint, QList<QImage>>& reduced = editor.canvasTileReductions();
  const auto copyRows = [&](QPoint key, const QImage* from) {
    for (int y = 0; y < side; ++y) {
      uchar* to = at.image.scanLine(key.y() * side + y) + std::size_t(key.x()) * side * 4;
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
    auto shown = at.shown.find(key);
    if (shown != at.shown.end() && *shown == copy.cacheKey()) continue;
    copyRows(key, &copy);
    at.shown.insert(key, copy.cacheKey());
  }
  for (auto it = at.shown.begin(); it != at.shown.end();) {
    if (tiles.contains(it.key())) {
      ++it;
      continue;
    }
    copyRows(it.key(), nullptr);
    it = at.shown.erase(it);
  }
  return at.image;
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
