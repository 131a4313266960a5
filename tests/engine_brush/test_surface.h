#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/paint_surface.h"

namespace quvrel::engine::test {

using Rgba = std::array<std::uint8_t, 4>;
using TileKey = std::pair<int, int>;
using Tiles = std::map<TileKey, std::array<std::uint8_t, kTileBytes>>;

// A layer in memory that records what the marking code does to it: the tiles it wrote, the tiles
// it reported dirty, and (like the history of a session) the tiles as they were before the step,
// so a step can be undone.
class TestSurface : public PaintSurface {
 public:
  TestSurface(int w, int h) : w_(w), h_(h) {}

  int width() const override { return w_; }
  int height() const override { return h_; }
  std::uint8_t* tileForWriting(int tx, int ty) override {
    if (!inside(tx, ty)) return nullptr;
    const TileKey k{tx, ty};
    if (!history_.count(k)) {
      auto it = tiles_.find(k);
      history_[k] = it == tiles_.end() ? std::nullopt : std::optional(it->second);
    }
    written.insert(k);
    auto& t = tiles_[k];
    return t.data();
  }
  const std::uint8_t* tileForReading(int tx, int ty) const override {
    auto it = tiles_.find({tx, ty});
    return it == tiles_.end() ? nullptr : it->second.data();
  }
  void markDirty(int tx, int ty) override { dirty.insert({tx, ty}); }
  bool alphaLocked() const override { return alphaLock; }
  const std::uint8_t* selectionTile(int tx, int ty) const override {
    if (selection.empty()) return nullptr;
    auto it = selectionTiles_.find({tx, ty});
    return it == selectionTiles_.end() ? zeros_.data() : it->second.data();
  }

  // Selection coverage per sheet pixel (row-major, w × h); empty for none.
  void setSelection(std::vector<std::uint8_t> coverage) {
    selection = std::move(coverage);
    selectionTiles_.clear();
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        selectionTiles_[{x / kTileSize, y / kTileSize}][(y % kTileSize) * kTileSize + x % kTileSize] =
            selection[std::size_t(y) * w_ + x];
      }
    }
  }

  Rgba pixel(int x, int y) const {
    const std::uint8_t* t = tileForReading(x / kTileSize, y / kTileSize);
    if (!t) return {0, 0, 0, 0};
    const std::uint8_t* p = t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  void setPixel(int x, int y, Rgba c) {
    std::uint8_t* p = tiles_[{x / kTileSize, y / kTileSize}].data() + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
    std::copy(c.begin(), c.end(), p);
  }
  void fillRect(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) setPixel(x, y, c);
    }
  }

  Tiles snapshot() const { return tiles_; }
  // Tiles whose pixels differ from the snapshot (a missing tile counts as transparent).
  std::set<TileKey> changedSince(const Tiles& before) const {
    std::set<TileKey> keys, changed;
    for (auto& [k, v] : before) keys.insert(k);
    for (auto& [k, v] : tiles_) keys.insert(k);
    static const std::array<std::uint8_t, kTileBytes> clear{};
    for (const TileKey& k : keys) {
      auto a = before.find(k);
      auto b = tiles_.find(k);
      const auto& pa = a == before.end() ? clear : a->second;
      const auto& pb = b == tiles_.end() ? clear : b->second;
      if (pa != pb) changed.insert(k);
    }
    return changed;
  }
  bool sameAs(const Tiles& before) const { return changedSince(before).empty(); }

  // Starts a history step; undo puts back every tile written since.
  void beginStep() {
    history_.clear();
    written.clear();
    dirty.clear();
  }
  void undo() {
    for (auto& [k, v] : history_) {
      if (v) {
        tiles_[k] = *v;
      } else {
        tiles_.erase(k);
      }
    }
    history_.clear();
  }

  int paintedCount() const {
    int n = 0;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) n += pixel(x, y)[3] > 0;
    }
    return n;
  }

  std::set<TileKey> written, dirty;
  bool alphaLock = false;
  std::vector<std::uint8_t> selection;

 private:
  bool inside(int tx, int ty) const {
    return tx >= 0 && ty >= 0 && tx * kTileSize < w_ && ty * kTileSize < h_;
  }
  int w_, h_;
  Tiles tiles_;
  std::map<TileKey, std::optional<std::array<std::uint8_t, kTileBytes>>> history_;
  std::map<TileKey, std::array<std::uint8_t, kTileSize * kTileSize>> selectionTiles_;
  std::array<std::uint8_t, kTileSize * kTileSize> zeros_{};
};

}  // namespace quvrel::engine::test
