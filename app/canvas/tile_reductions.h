#pragma once

#include <QImage>
#include <QList>

namespace quvrel {

// The deepest reduction of a canvas tile: its side over 64.
inline constexpr int kTileLevels = 6;

// A tile ready for drawing at every size, made off the UI thread as it arrives, so that drawing the
// sheet small or zooming never reduces tiles on the UI thread: the tile premultiplied (the scene's
// own format), then one copy per halving of its side, each the two-by-two average of the one
// before; kTileLevels of them, or fewer where the side would fall under one pixel.
QList<QImage> reducedTiles(const QImage& tile);
QImage premultipliedTile(const QImage& tile);

// A tile's reduced copies and the image (its cacheKey) they were made of: they are made after the
// tile lands, so for a moment a new tile may still have its predecessor's copies, which no one
// may draw. Until its own come, a tile is drawn from its image.
struct TileReductions {
  qint64 source = 0;
  QList<QImage> levels;
  // The copy for `level` when these are the copies of `tile`; null otherwise.
  const QImage* at(const QImage& tile, int level) const;
};

}  // namespace quvrel
