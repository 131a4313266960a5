#pragma once

#include <QByteArray>
#include <vector>

#include "core/tile_buffer.h"

namespace quvrel::engine {

// How a tile's pixels are kept in a project file: zlib-compressed, behind qCompress's size word.
// Largest compressed tile accepted: zlib never grows 16 KB by more than a few dozen bytes.
inline constexpr int kMaxTileBlob = kTileBytes + 1024;

QByteArray encodeTile(const TileBuffer& tile);
// "damaged project" for anything but the bytes of one whole tile; the size is checked before zlib
// sees a byte.
TilePtr decodeTile(const QByteArray& blob);

// Many tiles at once, on all cores.
std::vector<QByteArray> encodeTiles(const std::vector<const TileBuffer*>& tiles);
std::vector<TilePtr> decodeTiles(const std::vector<const QByteArray*>& blobs);

}  // namespace quvrel::engine
