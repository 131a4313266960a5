#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSizeF>

namespace quvrel {

class CanvasEditor;
struct CanvasGuides;

// Reduced copies of the canvas tiles for drawing the sheet smaller than its pixels: one level
// per halving, made when first drawn and dropped when the tile's image changes.
class TileMipCache {
 public:
  // The tile at `level` (0: the tile itself; each level halves the side).
  QImage imageFor(QPoint key, const QImage& tile, int level);
  void forget(QPoint key) { cache_.remove(key); }
  void clear() { cache_.clear(); }
  int size() const { return int(cache_.size()); }

 private:
  struct Entry {
    qint64 source = 0;
    int level = 0;
    QImage image;
  };
  QHash<QPoint, Entry> cache_;
};

// The level of reduction for a sheet drawn at `scale` device pixels per sheet pixel.
int mipLevelFor(double scale);

// Low filtering draws the tiles as they are; medium smooths them from their reduced copies.
enum class TileFilter { low, medium };
TileFilter tileFilterFor(double zoom);

// The middle layer of the canvas: the engine's tiles through the view transform, the lettering
// items over them, the onion skin, then the template when it lies over the drawing, and its
// centre's cross while it is placed. Tiles are drawn without anti-aliasing and with low filtering at zoom 1 and above,
// smoothed from reduced copies below it. Repaints on canvasRevision; equal while it draws the
// same editor.
struct CanvasContentPainter {
  const CanvasEditor* editor = nullptr;
  TileMipCache* mips = nullptr;

  bool operator==(const CanvasContentPainter& other) const { return editor == other.editor; }
  void paint(QPainter& p, QSizeF size) const;
};

// The template over the drawing and the placing cross, in sheet pixels (the painter's transform
// is the view's).
void paintTemplateOver(QPainter& p, const CanvasGuides& guides, QSizeF sheet, double zoom);

// Where the tile (column, row) of side `tileSize` lands on the canvas, in canvas pixels.
QRectF tileRectOnCanvas(const CanvasEditor& editor, QPoint key, int tileSize);

}  // namespace quvrel
