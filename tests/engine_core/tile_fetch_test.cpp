// How the canvas fetches a sheet: in bounded batches, the tiles the view shows first and nearest
// its centre, then a ring around them, the rest waiting until the view comes near; tiles with
// nothing on them as marks without pixels.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/session_functions.h"
#include "session_fixture.h"

namespace quvrel::engine {
namespace {

using test::fillRect;
using test::rgba;

constexpr int kSide = DrawingSession::kCanvasTileSize;

// One dot in every canvas tile of the sheet, so that none of them is empty.
void dotEveryTile(DrawingSession& s) {
  s.beginEdit();
  for (int cy = 0; cy < s.canvasRows(); ++cy)
    for (int cx = 0; cx < s.canvasColumns(); ++cx)
      fillRect(*s.currentSurface(), cx * kSide + 7, cy * kSide + 7, cx * kSide + 8, cy * kSide + 8, rgba(0, 0, 0, 255));
  s.endEdit();
}

struct Fetched {
  std::vector<std::vector<Tile>> batches;
  std::map<std::pair<int, int>, int> times;  // how often each tile came
};

Fetched fetchUntilEmpty(DrawingSession& s) {
  Fetched f;
  for (auto batch = engineDirtyTiles(s); !batch.empty(); batch = engineDirtyTiles(s)) {
    for (const Tile& t : batch) ++f.times[{t.x, t.y}];
    f.batches.push_back(std::move(batch));
  }
  return f;
}

// The canvas tiles a canvas of the given size shows, from the view's outline.
std::set<std::pair<int, int>> shownTiles(const DrawingSession& s, double width, double height) {
  const std::vector<float> o = s.view().outline(width, height);
  double x0 = o[0], x1 = o[0], y0 = o[1], y1 = o[1];
  for (std::size_t i = 2; i < o.size(); i += 2) {
    x0 = std::min<double>(x0, o[i]), x1 = std::max<double>(x1, o[i]);
    y0 = std::min<double>(y0, o[i + 1]), y1 = std::max<double>(y1, o[i + 1]);
  }
  std::set<std::pair<int, int>> shown;
  for (int cy = std::max(0, int(y0) / kSide); cy <= std::min(s.canvasRows() - 1, int(y1) / kSide); ++cy)
    for (int cx = std::max(0, int(x0) / kSide); cx <= std::min(s.canvasColumns() - 1, int(x1) / kSide); ++cx)
      shown.insert({cx, cy});
  return shown;
}

TEST(TileFetch, ASheetComesInBoundedBatchesEachTileOnce) {
  const struct {
    const char* name;
    int width, height;
    bool painted;
    std::size_t batches;  // the fewest it can take; a busy machine's time limit per batch can make more
  } cases[] = {
      {"a painted sheet with no viewport yet", 4000, 3000, true, 24},  // 16 x 12 tiles, 8 a batch
      {"a fresh sheet as large as the engine takes", 30000, 30000, false, 4},  // 118 x 118 marks, 4096 a batch
      {"a fresh default sheet", DrawingSession::kDefaultWidth, DrawingSession::kDefaultHeight, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingSession s(c.width, c.height, "Couleurs");
    if (c.painted) dotEveryTile(s);
    engineMarkAllTilesDirty(s);
    const Fetched f = fetchUntilEmpty(s);
    EXPECT_EQ(f.times.size(), std::size_t(s.canvasColumns()) * s.canvasRows()) << "every tile came";
    for (const auto& [key, times] : f.times) ASSERT_EQ(times, 1) << key.first << "," << key.second;
    EXPECT_GE(f.batches.size(), c.batches) << "no batch holds more than its bound";
    EXPECT_LE(f.batches.size(), f.times.size()) << "every batch brings at least one tile";
    for (const auto& batch : f.batches) {
      std::size_t pixels = 0, marks = 0;
      for (const Tile& t : batch) {
        if (t.pixels.empty()) {
          ++marks;
          continue;
        }
        ++pixels;
        EXPECT_EQ(t.pixels.size(), std::size_t(kSide) * kSide * 4) << "a tile with pixels is full-size";
      }
      EXPECT_LE(pixels, std::size_t(DrawingSession::kTileBatchPixels));
      EXPECT_LE(marks, std::size_t(DrawingSession::kTileBatchMarks));
      EXPECT_EQ(c.painted ? marks : pixels, 0u) << (c.painted ? "a dotted tile has pixels" : "an empty tile has none");
    }
    EXPECT_EQ(s.dirtyTileCount(), 0u);
  }
}

TEST(TileFetch, TheViewsTilesComeFirstThenARingAndTheRestWaits) {
  DrawingSession s(6000, 6000, "Couleurs");  // 24 x 24 canvas tiles
  dotEveryTile(s);
  s.view().setViewportSize(800, 600);
  s.view().fit();
  s.view().zoomAt(400, 300, 8.0 / s.view().zoom());  // about 100 x 75 sheet pixels around the centre
  engineMarkAllTilesDirty(s);
  const std::set<std::pair<int, int>> shown = shownTiles(s, 800, 600);
  ASSERT_FALSE(shown.empty());
  ASSERT_LT(shown.size(), 9u);

  const Fetched near = fetchUntilEmpty(s);
  ASSERT_FALSE(near.batches.empty());
  // The first tiles to come are the shown ones, before any other.
  std::size_t i = 0;
  for (const Tile& t : near.batches.front())
    if (i++ < shown.size()) {
      EXPECT_TRUE(shown.count({t.x, t.y})) << t.x << "," << t.y;
    }
  for (const auto& key : shown) EXPECT_EQ(near.times.count(key), 1u) << "a shown tile came";
  // Then a ring around them, and the far tiles wait, dirty still.
  EXPECT_GT(near.times.size(), shown.size());
  EXPECT_LT(near.times.size(), 24u * 24u / 4);
  EXPECT_EQ(s.dirtyTileCount(), 24u * 24u - near.times.size());

  // The whole sheet in view: the rest comes, and nothing twice.
  s.view().fit();
  const Fetched rest = fetchUntilEmpty(s);
  for (const auto& [key, times] : rest.times) EXPECT_EQ(near.times.count(key), 0u) << "came again";
  EXPECT_EQ(near.times.size() + rest.times.size(), 24u * 24u);
}

TEST(TileFetch, ATileWithNothingShownComesWithoutPixels) {
  DrawingSession s(1024, 256, "Couleurs");  // 4 x 1 canvas tiles
  const std::uint32_t hidden = engineAddLayer(s, "Caché");
  s.beginEdit();
  fillRect(*s.currentSurface(), 0, 0, 600, 256, rgba(10, 20, 30, 255));  // tiles 0 to 2
  s.endEdit();
  for (LayerInfo layer : engineLayerList(s))
    if (layer.id == hidden) {
      layer.visible = false;
      engineSelectLayer(s, layer);
    }
  engineAddLayer(s, "Gommé");
  s.beginEdit();
  fillRect(*s.currentSurface(), 520, 0, 530, 10, rgba(10, 20, 30, 255));  // tile 2, then wiped
  s.endEdit();
  s.beginEdit();
  fillRect(*s.currentSurface(), 520, 0, 530, 10, 0);
  s.endEdit();
  engineMarkAllTilesDirty(s);
  const Fetched f = fetchUntilEmpty(s);
  ASSERT_EQ(f.batches.size(), 1u);
  for (const Tile& t : f.batches.front()) EXPECT_TRUE(t.pixels.empty()) << "tile " << t.x;

  for (LayerInfo layer : engineLayerList(s))
    if (layer.id == hidden) {
      layer.visible = true;
      engineSelectLayer(s, layer);
    }
  engineMarkAllTilesDirty(s);
  std::map<int, bool> withPixels;
  const Fetched shown = fetchUntilEmpty(s);
  ASSERT_EQ(shown.batches.size(), 1u);
  for (const Tile& t : shown.batches.front()) withPixels[t.x] = !t.pixels.empty();
  EXPECT_EQ(withPixels, (std::map<int, bool>{{0, true}, {1, true}, {2, true}, {3, false}}));
}

}  // namespace
}  // namespace quvrel::engine
