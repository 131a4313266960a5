// Layer masks on a sheet: made empty or from the selection, painted on instead of the layer,
// shown or hidden, laid into the pixels or removed, each one step that undo takes back exactly.
#include <gtest/gtest.h>

#include "layers_fixture.h"

namespace quvrel::engine {
namespace {

using namespace test;

// Follows a mask from its making to its removal on sheets painted in plain colours. Two views are
// held against each other: the composite, where a mask shows its effect, and the layer's own
// pixels, which change when the mask is applied or merged but not when it is added. Setting up
// with paintStart leaves nothing to undo, so the tests can count steps from there. Refused
// commands are checked by their error and, in places, by the state they leave behind.
constexpr std::uint32_t kRed = rgba(255, 0, 0, 255);

TEST(LayerMasks, AMaskFromARectangleSelectionHidesWhatLiesOutsideIt) {
  Sheet sheet = makeSheet();
  paintStart(sheet, 0, 0, 256, 192, kRed);
  const std::uint32_t layer = currentId(sheet);
  const Snapshot pixels = snapshot(sheet->session());
  EXPECT_EQ(failureOf([&] { engineAddMask(sheet, idOf(layer), true); }), errors::kNothingSelected)
      << "no selection to make the mask from";
  // The refused call must not leave a mask behind.
  EXPECT_FALSE(infoOf(sheet, layer).hasMask);

  // The rectangle takes in its left and top edges but not its right and bottom ones: x 64 to 159
  // and y 32 to 127.
  engineSelectRect(sheet, 64, 32, 160, 128);
  engineAddMask(sheet, idOf(layer), true);
  const LayerInfo info = infoOf(sheet, layer);
  EXPECT_TRUE(info.hasMask);
  EXPECT_TRUE(info.maskShown);
  EXPECT_FALSE(info.paintingMask);
  EXPECT_EQ(seen(sheet, 100, 80), kRed) << "inside the selection";
  EXPECT_EQ(seen(sheet, 64, 32), kRed) << "its first pixel";
  // The first four points lie one pixel beyond each side of the selection, which catches an edge
  // that is off by one; the last two lie near the sheet's corners.
  for (auto [x, y] : {std::pair{63, 80}, {160, 80}, {100, 31}, {100, 128}, {5, 5}, {250, 190}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(seen(sheet, x, y), 0u);
  }
  EXPECT_EQ(snapshot(sheet->session()), pixels) << "the layer's own pixels stay as they were";
  EXPECT_FALSE(engineDirtyTiles(sheet).empty()) << "the hidden parts are fetched again";

  // The mask's picture: white where the layer shows, black where it is hidden.
  const RawImage thumb = engineLayerMaskThumbnail(sheet, idOf(layer), 64);
  // The sheet's 256 by 192 pixels come down four to one, so a width of 64 gives a height of 48.
  ASSERT_EQ(thumb.width, 64u);
  ASSERT_EQ(thumb.height, 48u);
  const auto at = [&](int x, int y) { return std::vector<std::uint8_t>(&thumb.pixels[(y * 64 + x) * 4], &thumb.pixels[(y * 64 + x) * 4 + 4]); };
  // Thumbnail pixel (28, 20) stands for about (112, 80) on the sheet, inside the selection; (2, 2)
  // stands for about (8, 8), outside it.
  EXPECT_EQ(at(28, 20), (std::vector<std::uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(at(2, 2), (std::vector<std::uint8_t>{0, 0, 0, 255}));
  // The layer added within the call has no mask, so there is no picture to give.
  EXPECT_EQ(failureOf([&] { engineLayerMaskThumbnail(sheet, idOf(engineAddLayer(sheet, "Encrage")), 64); }),
            errors::kNoMask);
}

TEST(LayerMasks, ApplyingLaysTheMaskIntoThePixelsAndUndoBringsBothBack) {
  Sheet sheet = makeSheet();
  paintStart(sheet, 0, 0, 256, 192, kRed);
  const std::uint32_t layer = currentId(sheet);
  engineSelectRect(sheet, 64, 32, 160, 128);
  engineAddMask(sheet, idOf(layer), true);
  engineClearSelection(sheet);
  // Taken with the mask in place but not yet applied, the state that undoing the apply must
  // restore.
  const Snapshot before = snapshot(sheet->session());
  const std::vector<std::uint8_t> shownBefore = sheet->session().compositeSheet(false);

  engineApplyMask(sheet, idOf(layer));
  EXPECT_FALSE(infoOf(sheet, layer).hasMask);
  // pixelOf reads the layer itself, where seen reads the composite; before the apply the hidden
  // red was still in the layer.
  EXPECT_EQ(pixelOf(layerOf(sheet, layer), 100, 80), kRed);
  EXPECT_EQ(pixelOf(layerOf(sheet, layer), 5, 5), 0u) << "the hidden part is gone from the layer";
  EXPECT_EQ(sheet->session().compositeSheet(false), shownBefore) << "what shows does not change";

  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_TRUE(infoOf(sheet, layer).hasMask);
  EXPECT_EQ(snapshot(sheet->session()), before);
  EXPECT_EQ(seen(sheet, 5, 5), 0u) << "the mask hides again";
  ASSERT_TRUE(engineRedo(sheet));
  EXPECT_FALSE(infoOf(sheet, layer).hasMask);
  EXPECT_EQ(pixelOf(layerOf(sheet, layer), 5, 5), 0u);

  // Undo as far as before the mask: one step each.
  ASSERT_TRUE(engineUndo(sheet));
  // The first undo takes back the redone apply, the second the adding of the mask. That nothing is
  // left after them shows that selecting and clearing the selection add no steps.
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_FALSE(infoOf(sheet, layer).hasMask);
  EXPECT_EQ(seen(sheet, 5, 5), kRed);
  EXPECT_FALSE(engineCanUndo(sheet));
}

TEST(LayerMasks, AStrokeWhilePaintingTheMaskChangesTheMaskOnly) {
  Sheet sheet = makeSheet();
  paintStart(sheet, 0, 0, 256, 192, kRed);
  const std::uint32_t layer = currentId(sheet);
  // With false the mask is made empty, without regard to a selection.
  engineAddMask(sheet, idOf(layer), false);
  EXPECT_EQ(seen(sheet, 128, 96), kRed) << "an empty mask shows everything";
  EXPECT_EQ(failureOf([&] { engineSetPaintingMask(sheet, idOf(layer) + 1, true); }), errors::kNoSuchLayer);
  engineSetPaintingMask(sheet, idOf(layer), true);
  EXPECT_TRUE(infoOf(sheet, layer).paintingMask);
  const Snapshot pixels = snapshot(sheet->session());
  // Counted after the switch to the mask, so that the difference below is the stroke's alone.
  const std::size_t steps = sheet->session().history().undoCount();

  // The black line is 16 wide around y 96, so it crosses (128, 96) and stays well clear of (128,
  // 20).
  stroke(sheet, 20, 96, 236, 96, 16, 0xFF000000u);
  EXPECT_EQ(snapshot(sheet->session()), pixels) << "the layer's pixels are untouched";
  EXPECT_EQ(seen(sheet, 128, 96), 0u) << "black on the mask hides the layer";
  EXPECT_EQ(seen(sheet, 128, 20), kRed);
  EXPECT_GT(layerOf(sheet, layer).mask()->paintedTileCount(), 0);
  EXPECT_EQ(sheet->session().history().undoCount(), steps + 1);

  // Erasing the mask brings the layer back; white paint does too.
  stroke(sheet, 20, 96, 128, 96, 24, 0xFFFFFFFFu);
  // The white line is 24 wide against the black one's 16 and runs from x 20 to 128, so it covers
  // the black at (60, 96).
  EXPECT_EQ(seen(sheet, 60, 96), kRed);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(seen(sheet, 60, 96), 0u);
  // The first undo took back the white stroke, this one the black, which leaves the mask empty
  // again.
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(seen(sheet, 128, 96), kRed);
  EXPECT_EQ(snapshot(sheet->session()), pixels);

  engineSetPaintingMask(sheet, idOf(layer), false);
  // A brush colour is ARGB, so this is an opaque blue, and it shows up as a change on the red
  // layer.
  stroke(sheet, 20, 150, 236, 150, 16, 0xFF0000FFu);
  EXPECT_NE(snapshot(sheet->session()), pixels) << "strokes go to the layer again";
}

TEST(LayerMasks, AHiddenMaskHidesNothingAndEachCommandIsOneStep) {
  Sheet sheet = makeSheet();
  paintStart(sheet, 0, 0, 256, 192, kRed);
  const std::uint32_t layer = currentId(sheet);
  // The left half stays visible, so (200, 96) tells whether the mask is at work.
  engineSelectRect(sheet, 0, 0, 128, 192);
  engineAddMask(sheet, idOf(layer), true);
  engineClearSelection(sheet);
  // Empties the list of dirty tiles, so that those found after the mask is switched off come from
  // that switch.
  engineDirtyTiles(sheet);
  EXPECT_EQ(seen(sheet, 200, 96), 0u);

  engineSetMaskShown(sheet, idOf(layer), false);
  EXPECT_FALSE(infoOf(sheet, layer).maskShown);
  EXPECT_TRUE(infoOf(sheet, layer).hasMask);
  EXPECT_EQ(seen(sheet, 200, 96), kRed);
  EXPECT_FALSE(engineDirtyTiles(sheet).empty());
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(seen(sheet, 200, 96), 0u);
  // Leaves the mask switched off, so that it is removed in that state and the undo of the removal
  // has to bring the state back too.
  ASSERT_TRUE(engineRedo(sheet));

  engineRemoveMask(sheet, idOf(layer));
  EXPECT_FALSE(infoOf(sheet, layer).hasMask);
  EXPECT_EQ(seen(sheet, 200, 96), kRed);
  EXPECT_EQ(failureOf([&] { engineRemoveMask(sheet, idOf(layer)); }), errors::kNoMask);
  EXPECT_EQ(failureOf([&] { engineApplyMask(sheet, idOf(layer)); }), errors::kNoMask);
  EXPECT_EQ(failureOf([&] { engineSetMaskShown(sheet, idOf(layer), true); }), errors::kNoMask);
  // The three refused commands must have left no step, or this undo would not reach the removal.
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_TRUE(infoOf(sheet, layer).hasMask);
  EXPECT_FALSE(infoOf(sheet, layer).maskShown) << "back as it was removed";
  EXPECT_EQ(seen(sheet, 200, 96), kRed);
}

TEST(LayerMasks, ALockedLayerKeepsItsMaskAsItIs) {
  Sheet sheet = makeSheet();
  paintStart(sheet, 0, 0, 256, 192, kRed);
  const std::uint32_t layer = currentId(sheet);
  engineAddMask(sheet, idOf(layer), false);
  // The lock is set on a copy of the layer's record and takes effect when the copy is handed to
  // engineSelectLayer.
  LayerInfo info = infoOf(sheet, layer);
  info.locked = true;
  engineSelectLayer(sheet, info);
  // The layer already has a mask, yet adding must answer with the lock like the other two.
  for (const auto& [name, act] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"add", [&] { engineAddMask(sheet, idOf(layer), false); }},
           {"apply", [&] { engineApplyMask(sheet, idOf(layer)); }},
           {"remove", [&] { engineRemoveMask(sheet, idOf(layer)); }}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failureOf(act), errors::kLayerLocked);
  }
  EXPECT_TRUE(infoOf(sheet, layer).hasMask);
  engineSetMaskShown(sheet, idOf(layer), false);  // how it shows is not an edit of the layer
  EXPECT_FALSE(infoOf(sheet, layer).maskShown);
}

TEST(LayerMasks, DuplicatesCarryTheMaskAndMergingDownLaysItIn) {
  Sheet sheet = makeSheet();
  const std::uint32_t base = currentId(sheet);
  paintStart(sheet, 0, 0, 256, 192, rgba(0, 0, 255, 255));
  const std::uint32_t top = engineAddLayer(sheet, "Encrage");
  paintStart(sheet, 0, 0, 256, 192, kRed);
  engineSelectRect(sheet, 0, 0, 128, 192);
  // The red layer now covers the left half and lets the blue through on the right.
  engineAddMask(sheet, idOf(top), true);
  engineClearSelection(sheet);
  const std::vector<std::uint8_t> shown = sheet->session().compositeSheet(false);
  EXPECT_EQ(seen(sheet, 200, 96), rgba(0, 0, 255, 255)) << "the blue below shows where the mask hides";

  const std::uint32_t copy = engineDuplicateLayer(sheet, idOf(top), "Encrage copie");
  EXPECT_TRUE(infoOf(sheet, copy).hasMask);
  // The copy lies opaque red over the same red. Without its mask it would cover the right half as
  // well, and the composite would change.
  EXPECT_EQ(sheet->session().compositeSheet(false), shown);
  // Takes the copy away, so that the blue layer is the one that top merges into.
  engineRemoveLayer(sheet, idOf(copy));

  engineMergeLayerDown(sheet, idOf(top));
  ASSERT_EQ(engineLayerList(sheet).size(), 1u);
  EXPECT_EQ(sheet->session().compositeSheet(false), shown) << "the merged layer shows what the two showed";
  // The merged layer keeps the lower layer's id, and the red that the mask hid has not come into
  // its pixels.
  EXPECT_EQ(pixelOf(layerOf(sheet, base), 200, 96), rgba(0, 0, 255, 255));
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_TRUE(infoOf(sheet, top).hasMask);
  EXPECT_EQ(sheet->session().compositeSheet(false), shown);
}

}  // namespace
}  // namespace quvrel::engine
