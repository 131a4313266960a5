#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

namespace quvrel {

// The whole sheet as one small image, made from the canvas tiles and brought up to date with the
// tiles that changed since it was last asked for: a tile whose image is another one (its
// cacheKey) is reduced again into its place, a tile that went leaves its place clear, the others
// are not touched. The small views of the sheet draw it in one call instead of drawing every tile
// at every frame.
class SheetMiniature {
 public:
  static constexpr int kMaxLevel = 8;
  static constexpr int kMaxSide = 2048;  // the copy's longest side, whatever the view asks

  // The reduction (a power of two) for drawing the sheet at `scale` device pixels per sheet
  // pixel: the strongest one whose copy is still at least as large as the drawing, bounded so
  // that a tile keeps a pixel and the copy stays within kMaxSide.
  static int levelFor(double scale, int tileSize, QSize sheet);

  // The image, up to date with the tiles, at the level; null without a sheet or tiles of a size.
  // Each of its pixels covers 2^level × 2^level sheet pixels, from the sheet's top-left corner.
  const QImage& update(const QHash<QPoint, QImage>& tiles, int tileSize, QSize sheet, int level);
  // Where the image goes in sheet pixels.
  QRectF sheetRect() const;
  int level() const { return level_; }
  // How many tiles the last update reduced.
  int reducedLastTime() const { return reducedLastTime_; }

 private:
  void clearBlock(QPoint key);

  QImage image_;
  QSize grid_;
  int tileSize_ = 0;
  int level_ = 0;
  QHash<QPoint, qint64> shown_;  // the tile image each place shows
  int reducedLastTime_ = 0;
};

// A tile reduced by 2^level on each side (each pixel the mean of the block it covers, channel by
// channel, as premultiplied pixels are), in the tile's own four-byte format.
QImage reducedTile(const QImage& tile, int level);

}  // namespace quvrel
