/*
 * Keeps the decoded tiles, their reduced copies and the version last issued for each place, so
 * that decodes may finish in any order. A decode takes a number from beginVersion(), offers its
 * image to accept(), and only then its copies to acceptReductions().
 */
#include "editor/canvas_tiles.h"

#include <QSet>

namespace quvrel {

quint64 CanvasTiles::beginVersion(Key key) {
  const quint64 v = ++lastVersion_;
  versions_.insert(key, v);
  return v;
}

std::optional<quint64> CanvasTiles::version(Key key) const {
  auto it = versions_.constFind(key);
  if (it == versions_.constEnd()) return std::nullopt;
  return *it;
}

bool CanvasTiles::accept(Key key, quint64 v, QImage image) {
  auto it = versions_.constFind(key);
  // If versions 7 and 8 were issued for one place, 7 is refused even when it finishes first.
  if (it == versions_.constEnd() || *it != v) return false;
  images_.insert(key, std::move(image));
  return true;
}

bool CanvasTiles::acceptReductions(Key key, const QImage& source, QList<QImage> levels) {
  const auto it = images_.constFind(key);
  // Copies of a QImage share its cache key until one is modified, so equal keys mean the same
  // picture.
  if (it == images_.constEnd() || it->cacheKey() != source.cacheKey()) return false;
  reduced_.insert(key, TileReductions{source.cacheKey(), std::move(levels)});
  return true;
}

bool CanvasTiles::clearTile(Key key) {
  beginVersion(key);
  reduced_.remove(key);
  return images_.remove(key) > 0;
}

int CanvasTiles::keepGrid(int columns, int rows) {
  QSet<Key> gone;
  // A place can have a version without an image, while its decode runs or after clearTile(). The
  // set counts a place found in both maps once.
  for (auto it = versions_.cbegin(); it != versions_.cend(); ++it)
    if (it.key().x() >= columns || it.key().y() >= rows) gone.insert(it.key());
  for (auto it = images_.cbegin(); it != images_.cend(); ++it)
    if (it.key().x() >= columns || it.key().y() >= rows) gone.insert(it.key());
  for (const Key& key : gone) {
    versions_.remove(key);
    images_.remove(key);
    reduced_.remove(key);
  }
  return int(gone.size());
}

void CanvasTiles::clear() {
  images_.clear();
  reduced_.clear();
  versions_.clear();
}

int tilesToCover(qint64 length, qint64 tileSize) {
  if (length <= 0 || tileSize <= 0) return 0;
  // Rounds up: with tiles of 256, a length of 1024 gives 4 and 1025 gives 5.
  return int((length + tileSize - 1) / tileSize);
}

}  // namespace quvrel
