/*
 * Turns tile pixels into compressed blobs and back, singly or in parallel batches. The batch
 * functions run the single-tile ones and store each result at its input's index, so order is kept.
 * Decoding yields complete tiles or throws.
 */
#include "project/tile_codec.h"

#include <atomic>
#include <cstring>

#include "core/engine_errors.h"
#include "core/parallel.h"

namespace quvrel::engine {

QByteArray encodeTile(const TileBuffer& tile) {
  return qCompress(reinterpret_cast<const uchar*>(tile.px), kTileBytes, 1);
}

TilePtr decodeTile(const QByteArray& blob) {
  // qCompress writes the plain size first (big-endian).
  if (blob.size() < 5 || blob.size() > kMaxTileBlob) damagedProject("tile size");
  const auto* b = reinterpret_cast<const unsigned char*>(blob.constData());
  // Assembled high byte first: bytes 0, 0, 64, 0 give 64 << 8 = 16384.
  const std::uint32_t declared = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  if (declared != static_cast<std::uint32_t>(kTileBytes)) damagedProject("tile size");
  const QByteArray px = qUncompress(blob);
  // qUncompress answers an empty array for a corrupt stream, which memcpy would read past.
  if (px.size() != kTileBytes) damagedProject("tile data");
  auto t = std::make_shared<TileBuffer>();
  std::memcpy(t->px, px.constData(), kTileBytes);
  return t;
}

std::vector<QByteArray> encodeTiles(const std::vector<const TileBuffer*>& tiles) {
  std::vector<QByteArray> blobs(tiles.size());
  parallelFor(static_cast<int>(tiles.size()), [&](int i) {
    blobs[static_cast<std::size_t>(i)] = encodeTile(*tiles[static_cast<std::size_t>(i)]);
  });
  return blobs;
}

std::vector<TilePtr> decodeTiles(const std::vector<const QByteArray*>& blobs) {
  std::vector<TilePtr> decoded(blobs.size());
  std::atomic<bool> bad{false};
  parallelFor(static_cast<int>(blobs.size()), [&](int i) {
    // A bad blob only sets the flag inside the loop; the error is thrown once, after the loop has
    // ended.
    try {
      decoded[static_cast<std::size_t>(i)] = decodeTile(*blobs[static_cast<std::size_t>(i)]);
    } catch (const EngineError&) {
      bad = true;
    }
  });
  if (bad) damagedProject("tile data");
  return decoded;
}

}  // namespace quvrel::engine
