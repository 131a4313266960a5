/*
 * Checks what the session records about edits: which canvas tiles need redrawing, what undo and
 * redo bring back, and when a step is made, joined or dropped. Tests paint through currentSurface,
 * close the step with endEdit, then compare snapshots, layer lists and the history state number.
 * Two tile grids are in play: dirty tiles are 256 pixels wide, while layers store and record
 * 64-pixel tiles.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/session_functions.h"
#include "session_fixture.h"

namespace quvrel::engine {
namespace {

using test::fillRect;
using test::rgba;
using test::snapshot;

// Reduces tiles to their coordinates in a set, so comparisons don't depend on the order in which
// engineDirtyTiles returns them.
std::set<std::pair<int, int>> tileKeys(const std::vector<Tile>& tiles) {
  std::set<std::pair<int, int>> out;
  for (const auto& t : tiles) out.insert({t.x, t.y});
  return out;
}

TEST(History, DirtyTilesAreExactlyTheCanvasTilesTouched) {
  auto s = std::make_unique<DrawingSession>(1000, 700, "Couleurs");
  EXPECT_TRUE(engineDirtyTiles(*s).empty());
  s->beginEdit();
  // Spans canvas tiles (0,0) and (1,0); a dot in canvas tile (3,2).
  fillRect(*s->currentSurface(), 250, 10, 270, 20, rgba(0, 0, 0, 255));
  // The right and bottom edges are exclusive, so this paints one pixel. 900 / 256 and 600 / 256
  // round down to tile (3,2).
  fillRect(*s->currentSurface(), 900, 600, 901, 601, rgba(0, 0, 0, 255));
  s->endEdit();
  const auto tiles = engineDirtyTiles(*s);
  EXPECT_EQ(tileKeys(tiles), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 2}}));
  for (const auto& t : tiles) EXPECT_EQ(t.pixels.size(), 256u * 256u * 4u) << "edge tiles are full size too";
  EXPECT_TRUE(engineDirtyTiles(*s).empty()) << "a read forgets what it returned";

  engineUndo(*s);
  // Undo changes pixels as well, so it has to report the same tiles for redrawing.
  EXPECT_EQ(tileKeys(engineDirtyTiles(*s)), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 2}}));

  engineMarkAllTilesDirty(*s);
  // 1000 × 700 needs four columns and three rows of 256, counting the partly filled edge tiles.
  EXPECT_EQ(engineDirtyTiles(*s).size(), 4u * 3u);
}

TEST(History, DirtyTilePixelsAreTheStraightComposite) {
  auto s = std::make_unique<DrawingSession>(300, 300, "Couleurs");
  // The last layer tile reaches x = 319; what lies beyond x = 299 is off the sheet.
  fillRect(*s->currentSurface(), 256, 0, 320, 10, rgba(0, 64, 0, 128));
  // No endEdit comes first: fresh writes must show up in the dirty tiles before their step is
  // closed.
  const auto tiles = engineDirtyTiles(*s);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].x, 1);
  const std::uint8_t* p = &tiles[0].pixels[0];
  // The tile holds straight colour: 64 × 255 / 128 = 127.5, rounded to 128, while alpha stays 128.
  EXPECT_EQ(p[1], 128);
  EXPECT_EQ(p[3], 128);
  // The tile starts at x = 256, so local column 43 is x = 299, the last column of the sheet.
  EXPECT_EQ(tiles[0].pixels[(0 * 256 + 43) * 4 + 3], 128);
  EXPECT_EQ(tiles[0].pixels[(0 * 256 + 44) * 4 + 3], 0) << "beyond the sheet the tile is transparent";
  EXPECT_EQ(tiles[0].pixels[(0 * 256 + 100) * 4 + 3], 0);
}

TEST(History, UndoAndRedoRestoreEveryTileExactly) {
  auto s = std::make_unique<DrawingSession>(600, 400, "Couleurs");
  fillRect(*s->currentSurface(), 0, 0, 600, 400, rgba(10, 20, 30, 255));
  const auto painted = snapshot(*s);
  // Taken after the first fill, so the number belongs to the painted state that undo must return
  // to.
  const auto state1 = engineHistoryState(*s);

  s->beginEdit();
  fillRect(*s->currentSurface(), 100, 100, 180, 130, rgba(200, 0, 0, 255));
  // The first fill covers tile columns 1 to 2 and this one 2 to 4, so a single undo must restore
  // tiles touched by either or both.
  fillRect(*s->currentSurface(), 150, 110, 300, 120, rgba(0, 0, 0, 0));
  s->endEdit();
  const auto stroked = snapshot(*s);
  ASSERT_NE(stroked, painted);

  EXPECT_TRUE(engineCanUndo(*s));
  EXPECT_TRUE(engineUndo(*s));
  EXPECT_EQ(snapshot(*s), painted);
  EXPECT_EQ(engineHistoryState(*s), state1) << "undo returns to the state's own number";
  EXPECT_TRUE(engineCanRedo(*s));
  EXPECT_TRUE(engineRedo(*s));
  EXPECT_EQ(snapshot(*s), stroked);
  // With the newest state reached, redo reports false instead of failing.
  EXPECT_FALSE(engineRedo(*s));
}

TEST(History, AStepKeepsOnlyTheTilesItChanged) {
  auto s = std::make_unique<DrawingSession>(4961, 7016, "Couleurs");  // A4 at 600 dpi
  s->beginEdit();
  fillRect(*s->currentSurface(), 0, 0, 4961, 7016, rgba(255, 255, 255, 255));
  // Closing the full-sheet fill here keeps its thousands of tiles out of the step measured below.
  s->endEdit();
  s->beginEdit();
  fillRect(*s->currentSurface(), 1000, 1000, 1100, 1010, rgba(0, 0, 0, 255));  // 3 × 1 tiles
  s->endEdit();
  const HistoryStep* step = s->history().lastStep();
  ASSERT_NE(step, nullptr);
  // With 64-pixel tiles, x from 1000 to 1099 falls in columns 15 to 17, and y from 1000 to 1009
  // stays in row 15.
  EXPECT_EQ(step->changes.size(), 3u);
  // The limit leaves room for three tile buffers and some bookkeeping. Keeping separate before and
  // after copies of the three tiles would take six buffers and fail.
  EXPECT_LT(step->bytes(), 4 * sizeof(TileBuffer));
}

TEST(History, AnEditThatChangesNothingIsNoStep) {
  auto s = std::make_unique<DrawingSession>(256, 256, "Couleurs");
  fillRect(*s->currentSurface(), 0, 0, 64, 64, rgba(1, 2, 3, 255));
  // Closes the step begun by the fill above, so the counts taken next don't include an open edit.
  s->endEdit();
  const auto steps = s->history().undoCount();
  const auto state = engineHistoryState(*s);
  s->beginEdit();
  fillRect(*s->currentSurface(), 0, 0, 64, 64, rgba(1, 2, 3, 255));  // same pixels again
  fillRect(*s->currentSurface(), 100, 100, 110, 110, 0);           // transparent on nothing
  s->endEdit();
  EXPECT_EQ(s->history().undoCount(), steps);
  EXPECT_EQ(engineHistoryState(*s), state);
  // The first fill covers exactly one 64-pixel tile; the transparent fill lies in another, which
  // must not stay allocated.
  EXPECT_EQ(s->findLayer(engineCurrentLayerId(*s))->paintedTileCount(), 1) << "a transparent tile is freed";
}

TEST(History, WritesOutsideAnEditPairStillMakeAStep) {
  auto s = std::make_unique<DrawingSession>(256, 256, "Couleurs");
  fillRect(*s->currentSurface(), 0, 0, 10, 10, rgba(9, 9, 9, 255));
  EXPECT_TRUE(engineCanUndo(*s));
  // No endEdit was called, so undo itself must cope with writes that are still pending.
  EXPECT_TRUE(engineUndo(*s));
  // An empty snapshot means that no painted tile is left, not even a transparent one.
  EXPECT_TRUE(snapshot(*s).empty());
}

TEST(History, HistoryStateTellsSavedFromUnsaved) {
  auto s = std::make_unique<DrawingSession>(256, 256, "Couleurs");
  s->markSaved();
  EXPECT_FALSE(s->isDirty());
  fillRect(*s->currentSurface(), 0, 0, 10, 10, rgba(9, 9, 9, 255));
  s->endEdit();
  EXPECT_TRUE(s->isDirty());
  engineUndo(*s);
  EXPECT_FALSE(s->isDirty()) << "back at the saved state";
  const auto saved = engineHistoryState(*s);
  // Painting after an undo starts a different branch. Its state needs a number of its own, or the
  // session would look saved with other pixels on it.
  fillRect(*s->currentSurface(), 0, 0, 5, 5, rgba(1, 1, 1, 255));
  s->endEdit();
  engineUndo(*s);
  engineRedo(*s);
  EXPECT_NE(engineHistoryState(*s), saved);
  EXPECT_TRUE(s->isDirty());
}

TEST(History, LayerStructureChangesUndoAndRedo) {
  auto s = std::make_unique<DrawingSession>(256, 256, "Fond");
  fillRect(*s->currentSurface(), 0, 0, 100, 100, rgba(0, 0, 90, 90));
  const auto top = engineAddLayer(*s, "Haut");
  fillRect(*s->currentSurface(), 50, 50, 150, 150, rgba(120, 0, 0, 120));
  s->endEdit();
  const auto before = snapshot(*s);
  const auto layersBefore = s->layerList();

  // The ids are cast because these calls take signed layer ids, while engineAddLayer returns an
  // unsigned one.
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"merge down", [&] { engineMergeLayerDown(*s, static_cast<std::int32_t>(top)); }},
      {"merge visible", [&] { engineMergeVisible(*s); }},
      {"remove", [&] { engineRemoveLayer(*s, static_cast<std::int32_t>(top)); }},
      {"clear", [&] { engineClearLayer(*s, static_cast<std::int32_t>(top)); }},
      {"duplicate", [&] { engineDuplicateLayer(*s, static_cast<std::int32_t>(top), "Haut copie"); }},
      {"move", [&] { engineMoveLayer(*s, static_cast<std::int32_t>(top), 0); }},
  };
  // The actions share one session, so each round runs undo, redo and undo again, handing the next
  // action the starting state.
  for (const auto& [name, act] : actions) {
    // Actions such as merging or removing may change the current layer, and undo must bring that
    // choice back too.
    const auto current = engineCurrentLayerId(*s);
    act();
    const auto after = snapshot(*s);
    const auto layersAfter = s->layerList();
    ASSERT_TRUE(engineUndo(*s)) << name;
    EXPECT_EQ(snapshot(*s), before) << name;
    EXPECT_EQ(s->layerList(), layersBefore) << name;
    EXPECT_EQ(engineCurrentLayerId(*s), current) << name;
    ASSERT_TRUE(engineRedo(*s)) << name;
    EXPECT_EQ(snapshot(*s), after) << name;
    EXPECT_EQ(s->layerList(), layersAfter) << name;
    ASSERT_TRUE(engineUndo(*s)) << name;
  }
  // A layer brought back by undo still records its own edits.
  fillRect(*s->currentSurface(), 0, 0, 5, 5, rgba(7, 7, 7, 255));
  s->endEdit();
  engineUndo(*s);
  EXPECT_EQ(snapshot(*s), before);
}

TEST(History, ASliderDragIsOneStepAndADragBackIsNone) {
  auto s = std::make_unique<DrawingSession>(256, 256, "Fond");
  // Settles the initial layers first, so the count below covers the drag alone.
  s->finishDefaultLayers();
  LayerInfo info = s->layerList()[0];
  for (float o : {0.9f, 0.8f, 0.5f}) {
    info.opacity = o;
    engineSelectLayer(*s, info);
  }
  // Consecutive opacity changes to one layer join into a single step that keeps the value from
  // before the drag, so undo goes back to 1.0 and not 0.8.
  EXPECT_EQ(s->history().undoCount(), 1u);
  engineUndo(*s);
  EXPECT_FLOAT_EQ(s->layerList()[0].opacity, 1.0f);
  EXPECT_FALSE(engineCanUndo(*s));

  engineRedo(*s);
  info.opacity = 0.3f;  // after undo and redo, a new drag is a new step
  engineSelectLayer(*s, info);
  EXPECT_EQ(s->history().undoCount(), 2u);

  // Reads the record again so that only visibility changes between the next two calls.
  info = s->layerList()[0];
  info.visible = false;
  engineSelectLayer(*s, info);
  info.visible = true;
  engineSelectLayer(*s, info);
  EXPECT_EQ(s->history().undoCount(), 2u) << "hiding and showing again leaves no step";
}

TEST(History, OldStepsAreDroppedBeyondTheLimit) {
  auto s = std::make_unique<DrawingSession>(64, 64, "Fond");
  for (std::size_t i = 0; i < History::kMaxSteps + 20; ++i) {
    // The cast wraps after 255, but neighbouring values still differ, so each pass changes the
    // pixel and makes a step.
    fillRect(*s->currentSurface(), 0, 0, 1, 1, rgba(static_cast<std::uint8_t>(i), 0, 0, 255));
    s->endEdit();
  }
  EXPECT_EQ(s->history().undoCount(), History::kMaxSteps);
  int undone = 0;
  while (engineUndo(*s)) ++undone;
  EXPECT_EQ(undone, static_cast<int>(History::kMaxSteps));
  // The 20 oldest steps, i = 0 to 19, can no longer be undone, so the pixel stops at the red of i
  // = 19.
  EXPECT_EQ(test::pixelOf(*s->findLayer(engineCurrentLayerId(*s)), 0, 0), rgba(19, 0, 0, 255));
}

TEST(History, FreshSheetMemoryIsSmall) {
  auto s = std::make_unique<DrawingSession>(4961, 7016, "Couleurs");
  engineAddLayer(*s, "Trames");
  engineAddLayer(*s, "Encrage");
  // One full layer would take 4961 × 7016 × 4 bytes, about 139 MB, so the limit holds only if
  // unpainted tiles have no pixel storage.
  EXPECT_LT(s->memoryBytes(), 2u * 1024u * 1024u);
}

}  // namespace
}  // namespace quvrel::engine
