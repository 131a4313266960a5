/*
 * Checks the operations on the layer stack: adding, copying, moving, merging, removing and
 * refusing. Many tests start from defaultSheet, whose stack order and current layer they rely on
 * by index. Layers are addressed by id in calls but by position in layerList, so tests look up a
 * record first and pass its id on. Record changes go through a copy that must be handed back to
 * the session. The last test checks that a picture taken from the session is cut off from later
 * changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/engine_errors.h"
#include "core/session_functions.h"
#include "session_fixture.h"

namespace quvrel::engine {
namespace {

using test::fillRect;
using test::rgba;

// The default sheet as the application lays it out: the colours layer, then three named layers,
// the pencils layer made a sketch layer and current.
std::unique_ptr<DrawingSession> defaultSheet() {
  auto s = std::make_unique<DrawingSession>(DrawingSession::kDefaultWidth, DrawingSession::kDefaultHeight, "Couleurs");
  engineAddLayer(*s, "Trames");
  const auto pencils = engineAddLayer(*s, "Crayonné");
  engineAddLayer(*s, "Encrage");
  // Index 2 is the pencils layer, counted from the bottom; Encrage, added after it, sits at 3.
  LayerInfo info = engineLayerList(*s)[2];
  info.opacity = 0.7f;
  info.sketch = true;
  engineSelectLayer(*s, info);
  // Adding Encrage made that layer current, so the pencils have to be chosen explicitly.
  engineSetCurrentLayer(*s, static_cast<std::int32_t>(pencils));
  // Comes last so that the setup above leaves nothing to undo and the sheet counts as unchanged.
  engineFinishDefaultLayers(*s);
  return s;
}

// Lists the names from bottom to top, so one comparison checks both which layers exist and their
// order.
std::vector<std::string> names(const DrawingSession& s) {
  std::vector<std::string> out;
  for (const auto& l : s.layerList()) out.push_back(l.name);
  return out;
}

TEST(LayerOps, DefaultSheetLaysOutTheLayersBottomToTop) {
  auto s = defaultSheet();
  EXPECT_EQ(engineCanvasWidth(*s), 2480u);
  EXPECT_EQ(engineCanvasHeight(*s), 3508u);
  EXPECT_EQ(names(*s), (std::vector<std::string>{"Couleurs", "Trames", "Crayonné", "Encrage"}));
  const LayerInfo pencils = engineLayerList(*s)[2];
  EXPECT_EQ(engineCurrentLayerId(*s), pencils.id);
  EXPECT_TRUE(pencils.sketch);
  EXPECT_FLOAT_EQ(pencils.opacity, 0.7f);
  // Laying out the defaults is not something to undo, and the drawing starts clean.
  EXPECT_FALSE(engineCanUndo(*s));
  EXPECT_FALSE(s->isDirty());
}

// Each case names an action and the exact text its EngineError must carry, so rewording a message
// in the engine breaks this test.
TEST(LayerOps, RefusalsCarryTheExactPhrases) {
  struct Case {
    const char* name;
    std::function<void(DrawingSession&)> act;
    const char* message;
  };
  // Sets the lock directly on the session, so the refusal comes from the action under test and not
  // from the preparation.
  auto lockLayer = [](DrawingSession& s, std::size_t index) {
    LayerInfo info = s.layerList()[index];
    info.locked = true;
    s.applyLayerInfo(info);
  };
  // Looks the id up when called, since positions shift as layers are removed. The cast matches the
  // signed ids the engine functions take, which is also why a negative id is a case of its own.
  auto idAt = [](DrawingSession& s, std::size_t index) { return static_cast<std::int32_t>(s.layerList()[index].id); };
  // The stored actions hold references to lockLayer and idAt, which therefore have to outlive this
  // list.
  const std::vector<Case> cases = {
      {"clear a locked layer", [&](DrawingSession& s) { lockLayer(s, 1); engineClearLayer(s, idAt(s, 1)); },
       errors::kLayerLocked},
      {"remove a locked layer", [&](DrawingSession& s) { lockLayer(s, 3); engineRemoveLayer(s, idAt(s, 3)); },
       errors::kLayerLocked},
      {"merge a layer onto a locked one", [&](DrawingSession& s) { lockLayer(s, 0); engineMergeLayerDown(s, idAt(s, 1)); },
       errors::kLayerLocked},
      {"merge down the bottom layer", [&](DrawingSession& s) { engineMergeLayerDown(s, idAt(s, 0)); },
       errors::kNoLayerBelow},
      {"remove the last layer",
       [&](DrawingSession& s) {
         // Removing the bottom layer three times leaves one of the four, and the next removal must
         // be refused.
         for (int i = 0; i < 3; ++i) engineRemoveLayer(s, idAt(s, 0));
         engineRemoveLayer(s, idAt(s, 0));
       },
       errors::kLastLayer},
      {"unknown layer", [&](DrawingSession& s) { engineSetCurrentLayer(s, 999); }, errors::kNoSuchLayer},
      {"negative layer id", [&](DrawingSession& s) { engineClearLayer(s, -3); }, errors::kNoSuchLayer},
      {"unknown blend mode",
       [&](DrawingSession& s) {
         LayerInfo info = s.layerList()[0];
         // An unknown mode name is an error, unlike an opacity out of range, which is clamped.
         info.blend = "sparkle";
         engineSelectLayer(s, info);
       },
       errors::kUnknownBlendMode},
      {"empty layer name", [&](DrawingSession& s) { engineAddLayer(s, ""); }, errors::kEmptyLayerName},
      {"merge visible with one layer shown",
       [&](DrawingSession& s) {
         // Hides the three upper layers, leaving a single visible one with nothing to merge into.
         for (std::size_t i = 1; i < 4; ++i) {
           LayerInfo info = s.layerList()[i];
           info.visible = false;
           s.applyLayerInfo(info);
         }
         engineMergeVisible(s);
       },
       errors::kNothingToMerge},
      {"thumbnail of size 0", [&](DrawingSession& s) { engineLayerThumbnail(s, idAt(s, 0), 0); },
       errors::kInvalidThumbnailSize},
  };
  for (const auto& c : cases) {
    // A fresh sheet per case keeps locks and removals from reaching the next one.
    auto s = defaultSheet();
    const auto before = names(*s);
    try {
      c.act(*s);
      // Reached only if the action returned normally, which would mean the refusal did not happen.
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const EngineError& e) {
      // Compares the characters, not the pointers.
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

TEST(LayerOps, InvalidSheetSizesAreRefused) {
  // Covers a zero side, a negative side and one pixel above the limit. The first entry spells out
  // std::pair so the element type of the list can be deduced from it.
  for (auto [w, h] : {std::pair{0, 100}, {100, -1}, {DrawingSession::kMaxSide + 1, 10}}) {
    try {
      std::make_unique<DrawingSession>(w, h, "Couleurs");
      ADD_FAILURE() << w << "x" << h;
    } catch (const EngineError& e) {
      EXPECT_STREQ(e.what(), errors::kInvalidSheetSize);
    }
  }
}

TEST(LayerOps, AddAndDuplicateGoAboveAndBecomeCurrent) {
  auto s = defaultSheet();
  const auto pencils = engineCurrentLayerId(*s);
  // Pixels 10 to 19 lie within the first 64-pixel tile, which is why tile(0) is compared below.
  fillRect(*s->currentSurface(), 10, 10, 20, 20, rgba(0, 0, 255, 255));
  const auto copy = engineDuplicateLayer(*s, static_cast<std::int32_t>(pencils), "Crayonné copie");
  EXPECT_EQ(names(*s), (std::vector<std::string>{"Couleurs", "Trames", "Crayonné", "Crayonné copie", "Encrage"}));
  EXPECT_EQ(engineCurrentLayerId(*s), copy);
  const LayerInfo dup = engineLayerList(*s)[3];
  EXPECT_TRUE(dup.sketch) << "a copy keeps the flags of its original";
  // The copy shares the painted tile until one of them is painted again.
  EXPECT_EQ(s->findLayer(copy)->tile(0).get(), s->findLayer(pencils)->tile(0).get());
  // The copy is current, so this paints the copy. It must get its own tile first, or the original
  // would turn red too.
  fillRect(*s->currentSurface(), 10, 10, 12, 12, rgba(255, 0, 0, 255));
  EXPECT_NE(s->findLayer(copy)->tile(0).get(), s->findLayer(pencils)->tile(0).get());
  EXPECT_EQ(test::pixelOf(*s->findLayer(pencils), 10, 10), rgba(0, 0, 255, 255));

  const auto added = engineAddLayer(*s, "Calque 6");
  // The new layer goes directly above the current one: the copy is at 3, so this lands at 4 and
  // Encrage moves up to 5.
  EXPECT_EQ(s->layerList()[4].id, added);
  EXPECT_EQ(engineCurrentLayerId(*s), added);
}

TEST(LayerOps, RemovingTheCurrentLayerSelectsTheOneBelow) {
  auto s = defaultSheet();
  // Kept from before the removals, so list[1] still names the same layer after positions have
  // shifted.
  const auto list = s->layerList();
  engineRemoveLayer(*s, static_cast<std::int32_t>(list[2].id));
  EXPECT_EQ(engineCurrentLayerId(*s), list[1].id);
  // The bottom layer has none below it, so removing it must fall back to the layer that takes its
  // place.
  engineSetCurrentLayer(*s, static_cast<std::int32_t>(list[0].id));
  engineRemoveLayer(*s, static_cast<std::int32_t>(list[0].id));
  EXPECT_EQ(engineCurrentLayerId(*s), list[1].id) << "the bottom layer gone, the new bottom is current";
}

TEST(LayerOps, LockedOrHiddenLayersOfferNoSurface) {
  auto s = defaultSheet();
  LayerInfo info = s->layerList()[2];
  ASSERT_NE(s->currentSurface(), nullptr);
  info.locked = true;
  engineSelectLayer(*s, info);
  EXPECT_EQ(s->currentSurface(), nullptr);
  // The lock is cleared before hiding, so each flag is shown to withhold the surface by itself.
  info.locked = false;
  info.visible = false;
  engineSelectLayer(*s, info);
  EXPECT_EQ(s->currentSurface(), nullptr);
}

TEST(LayerOps, MergeDownPaintsWithTheUpperLayersOpacityAndRemovesIt) {
  auto s = std::make_unique<DrawingSession>(128, 128, "Fond");
  const auto bottom = engineCurrentLayerId(*s);
  fillRect(*s->currentSurface(), 0, 0, 64, 64, rgba(0, 0, 200, 200));
  const auto top = engineAddLayer(*s, "Haut");
  fillRect(*s->currentSurface(), 0, 0, 128, 32, rgba(255, 0, 0, 255));
  LayerInfo info = s->layerList()[1];
  info.opacity = 0.5f;
  engineSelectLayer(*s, info);
  // Read before merging, as the reference for the spot where both layers have paint.
  const auto before = s->compositePixel(10, 10);
  engineMergeLayerDown(*s, static_cast<std::int32_t>(top));
  ASSERT_EQ(s->layers().size(), 1u);
  EXPECT_EQ(engineCurrentLayerId(*s), bottom);
  // What the two layers showed is what the merged layer shows.
  EXPECT_EQ(s->compositePixel(10, 10), before);
  // Only the upper layer has paint here. Its opacity is now part of the pixels: 255 × 0.5 gives
  // 128 for both red and alpha.
  EXPECT_EQ(s->compositePixel(100, 10), rgba(128, 0, 0, 128));
  // Neither fill reaches this point, so merging must leave it empty.
  EXPECT_EQ(s->compositePixel(100, 100), 0u);
}

TEST(LayerOps, MergeVisibleFlattensShownLayersAndKeepsHiddenOnes) {
  auto s = std::make_unique<DrawingSession>(128, 128, "Fond");
  fillRect(*s->currentSurface(), 0, 0, 128, 128, rgba(255, 255, 255, 255));
  engineAddLayer(*s, "Multiply");
  fillRect(*s->currentSurface(), 0, 0, 64, 64, rgba(128, 128, 0, 255));
  LayerInfo mul = s->layerList()[1];
  mul.blend = "multiply";
  engineSelectLayer(*s, mul);
  const auto hidden = engineAddLayer(*s, "Caché");
  fillRect(*s->currentSurface(), 0, 0, 128, 128, rgba(0, 255, 0, 255));
  LayerInfo h = s->layerList()[2];
  h.visible = false;
  engineSelectLayer(*s, h);
  // Taken with the green layer already hidden, so the merged result must match without any green
  // in it.
  const auto look = s->compositeSheet(false);

  engineMergeVisible(*s);
  const auto list = s->layerList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Fond");
  // The multiply effect is now in the pixels; keeping that mode on the result would apply it a
  // second time.
  EXPECT_EQ(list[0].blend, "normal");
  EXPECT_EQ(list[1].id, hidden);
  EXPECT_EQ(s->compositeSheet(false), look);
  // Multiplying by the white base leaves the upper colour unchanged.
  EXPECT_EQ(s->compositePixel(5, 5), rgba(128, 128, 0, 255));
}

TEST(LayerOps, MoveLayerClampsTheIndex) {
  auto s = defaultSheet();
  const auto colours = s->layerList()[0].id;
  // 99 is past the end, so the layer goes to the top; −5 below likewise means the bottom.
  engineMoveLayer(*s, static_cast<std::int32_t>(colours), 99);
  EXPECT_EQ(names(*s), (std::vector<std::string>{"Trames", "Crayonné", "Encrage", "Couleurs"}));
  engineMoveLayer(*s, static_cast<std::int32_t>(colours), -5);
  EXPECT_EQ(names(*s), (std::vector<std::string>{"Couleurs", "Trames", "Crayonné", "Encrage"}));
}

TEST(LayerOps, ApplyingARecordKeepsTheEngineOwnedFields) {
  auto s = defaultSheet();
  LayerInfo info = s->layerList()[3];
  info.name = "Encre";
  info.alphaLocked = true;
  info.opacity = 3.0f;  // out of range
  // lineCount, hasMask and group belong to the engine: values set in the record are dropped
  // without an error, while name, alpha lock and opacity are taken over.
  info.lineCount = 42;
  info.hasMask = true;
  info.group = 7;
  engineSelectLayer(*s, info);
  const LayerInfo now = s->layerList()[3];
  EXPECT_EQ(now.name, "Encre");
  EXPECT_TRUE(now.alphaLocked);
  EXPECT_FLOAT_EQ(now.opacity, 1.0f);
  EXPECT_EQ(now.lineCount, 0u);
  EXPECT_FALSE(now.hasMask);
  EXPECT_EQ(now.group, 0u);
}

TEST(LayerOps, ThumbnailKeepsTheSheetShapeAndShowsStraightColour) {
  auto s = std::make_unique<DrawingSession>(2480, 3508, "Couleurs");
  fillRect(*s->currentSurface(), 0, 0, 2480, 1754, rgba(100, 0, 0, 200));  // top half
  const RawImage img = engineLayerThumbnail(*s, static_cast<std::int32_t>(engineCurrentLayerId(*s)), 96);
  EXPECT_EQ(img.height, 96u);
  // The longer side gets the requested 96, and the width follows as 2480 × 96 / 3508 ≈ 67.9,
  // rounded to 68.
  EXPECT_EQ(img.width, 68u);
  ASSERT_EQ(img.pixels.size(), 68u * 96u * 4u);
  // The paint ends halfway down, at thumbnail row 48, so row 10 is inside it and row 90 well
  // below. Each pixel takes four bytes.
  const std::uint8_t* top = &img.pixels[(10 * 68 + 10) * 4];
  EXPECT_EQ(top[0], 128);  // 100 / 200 × 255, no longer premultiplied
  EXPECT_EQ(top[3], 200);
  const std::uint8_t* bottom = &img.pixels[(90 * 68 + 10) * 4];
  EXPECT_EQ(bottom[3], 0);
}

// What an export composites while the artist draws on: the sheet as it was when the picture was
// taken, whatever is painted, cleared, merged or undone after.
TEST(SheetPicture, KeepsTheSheetAsItWasWhenTaken) {
  auto s = std::make_unique<DrawingSession>(300, 200, "Fond");
  fillRect(*s->currentSurface(), 10, 10, 120, 90, rgba(200, 0, 0, 255));
  engineAddLayer(*s, "Encrage");
  fillRect(*s->currentSurface(), 60, 40, 250, 150, rgba(0, 0, 100, 128));
  const auto before = s->compositeSheet(true);
  // Uses the same flag as the reference composite above, so both treat sketch layers alike.
  const SheetPicture picture = s->picture(true);

  // The changes run in order on one session and build on each other, while the one picture is
  // composited again after each.
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"a mark over the picture's tiles", [&] { fillRect(*s->currentSurface(), 0, 0, 300, 200, rgba(0, 90, 0, 255)); }},
      {"undo", [&] { engineUndo(*s); }},
      {"a cleared layer", [&] { engineClearLayer(*s, static_cast<std::int32_t>(s->currentLayerId())); }},
      {"a merge", [&] { engineMergeVisible(*s); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(picture.composite(), before);
  }
  // Guards against a pass in which the changes had no effect on the sheet.
  EXPECT_NE(s->compositeSheet(true), before) << "the sheet itself did change";
  EXPECT_EQ(picture.width(), 300);
  EXPECT_EQ(picture.height(), 200);
}

}  // namespace
}  // namespace quvrel::engine
