#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>

#include <optional>

#include "canvas/tile_reductions.h"

namespace quvrel {

// The canvas's copy of the engine's tiles: one image per (column, row) and the version of the
// newest decode asked for at each place. Versions come from one counter that never goes back,
// not even when tiles are dropped or the drawing changes, so a decode that finishes late can
// never pass for a newer one.
class CanvasTiles {
 public:
  using Key = QPoint;  // x column, y row

  // A new version for the place, remembered as the one to keep.
  quint64 beginVersion(Key key);
  std::optional<quint64> version(Key key) const;

  // Stores a finished decode when it is still the newest one asked for at its place; answers
  // whether it was stored. A refused image is dropped.
  bool accept(Key key, quint64 version, QImage image);
  // Stores the reduced copies made of `source` when it is still the image at its place.
  bool acceptReductions(Key key, const QImage& source, QList<QImage> levels);

  // The place holds nothing now: its image goes, and a decode still under way for it is refused.
  // Answers whether an image went.
  bool clearTile(Key key);

  // Drops every tile and version outside a grid of the given size; answers how many places went.
  int keepGrid(int columns, int rows);
  void clear();

  const QHash<Key, QImage>& images() const { return images_; }
  const QHash<Key, TileReductions>& reductions() const { return reduced_; }
  QImage image(Key key) const { return images_.value(key); }
  int versionCount() const { return int(versions_.size()); }

 private:
  QHash<Key, QImage> images_;
  QHash<Key, TileReductions> reduced_;
  QHash<Key, quint64> versions_;
  quint64 lastVersion_ = 0;
};

// The number of tiles of side tileSize needed to cover length pixels (0 for an empty side).
int tilesToCover(qint64 length, qint64 tileSize);

}  // namespace quvrel
