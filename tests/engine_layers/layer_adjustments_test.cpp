// A layer's adjustment: tried on a preview that workers render while the layer stays as it was,
// kept as one step or dropped without a trace, the newest values winning over older ones.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <thread>

#include "adjust/adjustment_filter.h"
#include "adjust/adjustment_preview.h"
#include "layers_fixture.h"

namespace quvrel::engine {
namespace {

using namespace test;

// Adjustment colours are written as 0xAARRGGBB, while the pixels compared below keep red in the
// lowest byte and alpha in the highest. The cast is needed because the value lies beyond the
// positive range of a signed 32-bit integer.
constexpr std::int32_t kOpaqueBlack = static_cast<std::int32_t>(0xFF000000u);

LayerAdjustments neutral() {
  LayerAdjustments a;
  a.outlineColour = kOpaqueBlack;
  a.shadowColour = kOpaqueBlack;
  return a;
}

// Patches of known colours (premultiplied): a warm orange, an opaque middle grey, a light grey,
// black at alpha 200, and a small opaque black square standing apart for outlines and shadows.
Sheet fixtureSheet() {
  Sheet sheet = makeSheet(128, 64);
  paintStart(sheet, 8, 8, 24, 24, rgba(200, 100, 50, 255));
  paintStart(sheet, 40, 8, 56, 24, rgba(100, 100, 100, 255));
  paintStart(sheet, 72, 8, 88, 24, rgba(200, 200, 200, 255));
  paintStart(sheet, 104, 8, 120, 24, rgba(0, 0, 0, 200));
  paintStart(sheet, 40, 36, 50, 46, rgba(0, 0, 0, 255));
  return sheet;
}

// The layer after the values were tried and kept.
const Layer& adjusted(Sheet& sheet, const LayerAdjustments& values) {
  // The reset opens the adjustment, without which a preview is refused with kNoAdjustment; the
  // commit then writes the values into the layer. The layer is looked up by its id after that, and
  // the reference belongs to the sheet's session, so the caller keeps the sheet alive while using
  // it.
  const std::uint32_t layer = currentId(sheet);
  engineResetLayerAdjustments(sheet, idOf(layer));
  enginePreviewAdjust(sheet, values);
  EXPECT_TRUE(engineCommitPreview(sheet));
  return layerOf(sheet, layer);
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int c = 0; c < 4; ++c)
    if (std::abs(int((a >> (8 * c)) & 255) - int((b >> (8 * c)) & 255)) > tolerance) return false;
  return true;
}

std::string hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

TEST(LayerAdjustments, EachValueAloneMakesTheExpectedPixels) {
  struct Expect {
    int x, y;
    std::uint32_t pixel;
  };
  struct Case {
    const char* name;
    void (*set)(LayerAdjustments&);
    std::vector<Expect> expected;
  };
  // The numbers can be worked out by hand. Half a turn of hue swaps each channel c of the orange
  // for 200 + 50 - c, giving 50, 150, 200. Invert works within the alpha, so black at alpha 200
  // becomes 200 in each channel. Brightness 20 adds 51, a fifth of 255. Without saturation the
  // orange falls to its luma, 0.299 * 200 + 0.587 * 100 + 0.114 * 50, about 124. That is under
  // 128, so the threshold keeps the orange; it also makes the alpha-200 black opaque and clears
  // the light grey of 200.
  const std::vector<Case> cases = {
      {"hue -180", [](LayerAdjustments& a) { a.hue = -180; }, {{16, 16, rgba(50, 150, 200, 255)}, {48, 16, rgba(100, 100, 100, 255)}}},
      {"hue beyond its range is 180", [](LayerAdjustments& a) { a.hue = 500; }, {{16, 16, rgba(50, 150, 200, 255)}}},
      {"invert", [](LayerAdjustments& a) { a.invert = true; },
       {{16, 16, rgba(55, 155, 205, 255)}, {48, 16, rgba(155, 155, 155, 255)}, {110, 16, rgba(200, 200, 200, 200)}}},
      {"brightness 20", [](LayerAdjustments& a) { a.brightness = 20; }, {{16, 16, rgba(251, 151, 101, 255)}}},
      {"contrast -100", [](LayerAdjustments& a) { a.contrast = -100; }, {{16, 16, rgba(128, 128, 128, 255)}}},
      {"saturation -100", [](LayerAdjustments& a) { a.saturation = -100; }, {{16, 16, rgba(124, 124, 124, 255)}}},
      {"threshold 128",
       [](LayerAdjustments& a) { a.threshold = 128; },
       {{48, 16, rgba(100, 100, 100, 255)}, {80, 16, 0u}, {110, 16, rgba(0, 0, 0, 255)}, {16, 16, rgba(200, 100, 50, 255)}}},
      {"outline 3 px red",
       [](LayerAdjustments& a) {
         // The square's right edge is at x = 50: the pixel at 51 is fully red, 52 is half covered
         // (128, premultiplied) and 54 is clear. Below the edge at y = 46 the same steps show at
         // 47 and 48.
         a.outline = 3;
         a.outlineColour = static_cast<std::int32_t>(0xFFFF0000u);
       },
       {{45, 41, rgba(0, 0, 0, 255)}, {51, 41, rgba(255, 0, 0, 255)}, {52, 41, rgba(128, 0, 0, 128)}, {54, 41, 0u},
        {45, 47, rgba(255, 0, 0, 255)}, {45, 48, rgba(128, 0, 0, 128)}, {45, 30, 0u}}},
      {"shadow 10 px right, blue",
       [](LayerAdjustments& a) {
         a.shadowX = 10;
         a.shadowColour = static_cast<std::int32_t>(0xFF0000FFu);
       },
       {{45, 41, rgba(0, 0, 0, 255)}, {55, 41, rgba(0, 0, 255, 255)}, {61, 41, 0u}}},
      {"a blur that is not a number is none",
       [](LayerAdjustments& a) { a.blur = std::numeric_limits<float>::quiet_NaN(); },
       {{16, 16, rgba(200, 100, 50, 255)}, {25, 16, 0u}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet = fixtureSheet();
    LayerAdjustments values = neutral();
    c.set(values);
    const Layer& layer = adjusted(sheet, values);
    for (const Expect& e : c.expected) {
      const std::uint32_t got = pixelOf(layer, e.x, e.y);
      EXPECT_TRUE(near(got, e.pixel, 1)) << "at " << e.x << "," << e.y << ": " << hex(got) << " for " << hex(e.pixel);
    }
  }
}

TEST(LayerAdjustments, BlurSpreadsAndGrainStaysOnTheDrawing) {
  Sheet sheet = fixtureSheet();
  LayerAdjustments blur = neutral();
  blur.blur = 4;
  const Layer& blurred = adjusted(sheet, blur);
  const auto alpha = [&](int x, int y) { return int(pixelOf(blurred, x, y) >> 24); };
  EXPECT_GT(alpha(51, 41), 20) << "spread past the square's edge";
  EXPECT_LT(alpha(51, 41), 200);
  EXPECT_GT(alpha(44, 40), 200) << "the square's middle stays dark";
  EXPECT_EQ(alpha(45, 60), 0) << "nothing far from it";

  Sheet grain = fixtureSheet();
  LayerAdjustments noise = neutral();
  noise.noise = 60;
  const Layer& grained = adjusted(grain, noise);
  EXPECT_EQ(pixelOf(grained, 30, 30), 0u) << "grain lands on the drawing only";
  int differing = 0;
  // Counts the pixels the grain changed in one row of the grey patch, out of the 14 from x = 41 to
  // 54. More than 8 must differ, but not all, since a grain may be too weak to move a pixel off
  // its value.
  for (int x = 41; x < 55; ++x) differing += pixelOf(grained, x, 16) != rgba(100, 100, 100, 255);
  EXPECT_GT(differing, 8);
  EXPECT_EQ(pixelOf(grained, 44, 16) >> 24, 255u) << "its alpha stays";
}

// A pixel of a layer as a snapshot holds it.
std::uint32_t pixelIn(const Snapshot& shot, const Layer& layer, int x, int y) {
  // Snapshots are keyed by layer id and tile index, counted row by row. A tile absent from the map
  // reads as 0, a clear pixel. The caller keeps x and y inside the layer, as nothing here checks
  // them.
  const auto it = shot.find({layer.id(), (y / kTileSize) * layer.columns() + x / kTileSize});
  if (it == shot.end()) return 0;
  const std::uint8_t* p = &it->second[static_cast<std::size_t>(((y % kTileSize) * kTileSize + x % kTileSize) * 4)];
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

TEST(LayerAdjustments, GrainIsTheSameForTheSameLayerFromOneValueToTheNext) {
  Sheet sheet = fixtureSheet();
  LayerAdjustments values = neutral();
  values.noise = 40;
  adjusted(sheet, values);
  const Snapshot first = snapshot(sheet->session());
  // Without this undo the second run would put grain on pixels that already have it, and the
  // comparison would say nothing about repeatability.
  ASSERT_TRUE(engineUndo(sheet));
  adjusted(sheet, values);
  EXPECT_EQ(snapshot(sheet->session()), first) << "the same values make the same grain";
  ASSERT_TRUE(engineUndo(sheet));
  values.noise = 41;
  const Layer& nudged = adjusted(sheet, values);
  int worst = 0;
  for (int y = 8; y < 24; ++y)
    for (int x = 40; x < 56; ++x)
      worst = std::max(worst, std::abs(int(pixelOf(nudged, x, y) & 255) - int(pixelIn(first, nudged, x, y) & 255)));
  EXPECT_LE(worst, 3) << "one step of the slider moves each grain a little, no more";
}

TEST(LayerAdjustments, CancelLeavesTheLayerAndTheHistoryExactlyAsTheyWere) {
  Sheet sheet = fixtureSheet();
  const std::uint32_t layer = currentId(sheet);
  const Snapshot before = snapshot(sheet->session());
  const std::vector<std::uint8_t> shown = sheet->session().compositeSheet(false);
  engineResetLayerAdjustments(sheet, idOf(layer));
  LayerAdjustments values = neutral();
  values.blur = 10;
  values.hue = 90;
  values.outline = 5;
  enginePreviewAdjust(sheet, values);
  EXPECT_EQ(snapshot(sheet->session()), before) << "previewing never writes the layer";
  // The workers' squares come to the canvas with its tile fetches.
  std::size_t fetched = 0;
  // When the workers finish is not known, so this asks for dirty tiles up to 200 times, 5 ms
  // apart, about a second of waiting, and stops at the first squares that arrive.
  for (int i = 0; i < 200 && fetched == 0; ++i) {
    fetched += engineDirtyTiles(sheet).size();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(fetched, 0u);
  EXPECT_NE(sheet->session().compositeSheet(false), shown);
  // Undo is offered for the open adjustment alone: once it is dropped, engineCanUndo is false
  // again.
  EXPECT_TRUE(engineCanUndo(sheet)) << "the adjustment can be taken back";

  // Despite its name, this call drops the open adjustment here: the composite goes back to what it
  // was, and the commit and preview after it find nothing open.
  engineStopGradient(sheet);
  EXPECT_EQ(snapshot(sheet->session()), before);
  EXPECT_EQ(sheet->session().compositeSheet(false), shown);
  EXPECT_FALSE(engineCanUndo(sheet));
  EXPECT_FALSE(engineCommitPreview(sheet)) << "nothing left to keep";
  EXPECT_EQ(failureOf([&] { enginePreviewAdjust(sheet, values); }), errors::kNoAdjustment);
}

TEST(LayerAdjustments, KeepingIsOneStepAndUndoRestoresEveryByte) {
  Sheet sheet = fixtureSheet();
  const std::uint32_t layer = currentId(sheet);
  const Snapshot before = snapshot(sheet->session());
  // Takes away the marks left by painting the fixture, so that the dirty tiles found after the
  // commit come from the adjustment.
  engineDirtyTiles(sheet);
  LayerAdjustments values = neutral();
  values.shadowX = -20;
  values.shadowBlur = 6;
  values.outline = 2;
  adjusted(sheet, values);
  EXPECT_NE(snapshot(sheet->session()), before);
  EXPECT_EQ(sheet->session().history().undoCount(), 1u);
  EXPECT_FALSE(engineDirtyTiles(sheet).empty());
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(snapshot(sheet->session()), before);

  // Undo while values are being tried drops them: the layer is as it was.
  engineResetLayerAdjustments(sheet, idOf(layer));
  enginePreviewAdjust(sheet, values);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(snapshot(sheet->session()), before);
  EXPECT_FALSE(engineCommitPreview(sheet));

  // Another edit keeps the adjustment first, so that it is never lost.
  engineResetLayerAdjustments(sheet, idOf(layer));
  enginePreviewAdjust(sheet, values);
  engineAddLayer(sheet, "Encrage");
  EXPECT_NE(snapshot(sheet->session()), before);
  // One step for the adjustment, kept by engineAddLayer before its own work, and one for the new
  // layer. The count is the firm evidence here, as a new layer might change the snapshot by
  // itself.
  EXPECT_EQ(sheet->session().history().undoCount(), 2u);
}

TEST(LayerAdjustments, ALockedLayerIsNotAdjusted) {
  Sheet sheet = fixtureSheet();
  LayerInfo info = infoOf(sheet, currentId(sheet));
  info.locked = true;
  engineSelectLayer(sheet, info);
  // The refused reset leaves no adjustment open, which is why the preview after it fails with
  // kNoAdjustment and not with the lock error.
  EXPECT_EQ(failureOf([&] { engineResetLayerAdjustments(sheet, idOf(info.id)); }), errors::kLayerLocked);
  EXPECT_EQ(failureOf([&] { enginePreviewAdjust(sheet, neutral()); }), errors::kNoAdjustment);
  EXPECT_EQ(failureOf([&] { engineResetLayerAdjustments(sheet, 999); }), errors::kNoSuchLayer);
}

// Jobs handed to workers that the test runs when it says so.
struct HeldJobs {
  std::deque<std::function<void()>> jobs;
  AdjustmentPreview::Submit submit() {
    // The closure holds a pointer to this object, so a HeldJobs must outlive the preview that uses
    // it; the tests declare it first. Returning true reports the job as accepted.
    return [this](std::function<void()> job) {
      jobs.push_back(std::move(job));
      return true;
    };
  }
  void runAll() {
    while (!jobs.empty()) {
      auto job = std::move(jobs.front());
      jobs.pop_front();
      job();
    }
  }
};

// The whole layer through the filter at once, tile by tile, as the expected result.
std::vector<TilePtr> filteredLayer(const Layer& layer, const LayerAdjustments& values) {
  SourceTiles source{layer.width(), layer.height(), layer.columns(), layer.rows(), {}};
  // The whole layer is gathered before any tile is rendered, because a blur, outline or shadow
  // takes pixels from beyond the tile being made.
  for (int i = 0; i < layer.tileCount(); ++i) source.tiles.push_back(layer.tile(i));
  const AdjustmentFilter filter(AdjustmentSettings::from(values), layer.id());
  std::vector<TilePtr> out(static_cast<std::size_t>(layer.tileCount()));
  for (int i = 0; i < layer.tileCount(); ++i) {
    TilePtr t = newEmptyTile();
    std::vector<std::uint8_t> px(kTileBytes);
    filter.render(source, i % layer.columns() * kTileSize, i / layer.columns() * kTileSize, kTileSize, kTileSize, px.data());
    std::memcpy(t->px, px.data(), kTileBytes);
    if (!tileIsTransparent(*t)) out[static_cast<std::size_t>(i)] = std::move(t);
  }
  return out;
}

TEST(LayerAdjustments, NewerValuesWinOverOlderOnesStillRendering) {
  DrawingSession session(700, 520, "Couleurs");
  session.view().setViewportSize(700, 520);
  Layer& layer = const_cast<Layer&>(*session.findLayer(session.currentLayerId()));
  for (int y = 0; y < 520; y += 8) fillRect(layer, 0, y, 700, y + 3, rgba(std::uint8_t(y % 256), 40, 90, 255));
  session.finishDefaultLayers();
  // Clears the marks left by the setup; otherwise the dirty count checked below could pass without
  // a single square rendered.
  session.takeDirtyTiles();

  HeldJobs held;
  AdjustmentPreview preview(session, held.submit(), 3);
  preview.start(layer.id());
  LayerAdjustments older = neutral();
  older.blur = 30;
  preview.preview(older);
  ASSERT_FALSE(held.jobs.empty()) << "the workers were asked";
  LayerAdjustments newer = neutral();
  newer.invert = true;
  newer.outline = 4;
  preview.preview(newer);
  held.runAll();  // the older values' runners take the newer values' squares
  preview.takeFinished();
  EXPECT_GT(session.dirtyTileCount(), 0u) << "the rendered squares are marked for the canvas";

  // Worked out before keep, which writes the result into the layer; computed after it, the values
  // would be applied twice.
  const std::vector<TilePtr> expected = filteredLayer(layer, newer);
  const Layer& shown = session.layerAsShown(layer);
  // While values are being tried the session shows a separate layer in place of the real one;
  // after keep both are the same object again.
  ASSERT_NE(&shown, &layer);
  for (int i = 0; i < layer.tileCount(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(sameTilePixels(shown.tile(i).get(), expected[static_cast<std::size_t>(i)].get()));
  }
  EXPECT_TRUE(preview.keep());
  for (int i = 0; i < layer.tileCount(); ++i)
    ASSERT_TRUE(sameTilePixels(layer.tile(i).get(), expected[static_cast<std::size_t>(i)].get())) << i;
  EXPECT_EQ(&session.layerAsShown(layer), &layer);
}

TEST(LayerAdjustments, KeepRendersWhatTheWorkersHaveNotYet) {
  DrawingSession session(1024, 1024, "Couleurs");
  // The const is cast away to paint straight into the session's layer. This records no undo step,
  // so the single one counted after keep is the adjustment's.
  Layer& layer = const_cast<Layer&>(*session.findLayer(session.currentLayerId()));
  fillRect(layer, 0, 0, 1024, 1024, rgba(10, 200, 30, 255));
  session.finishDefaultLayers();
  session.takeDirtyTiles();

  HeldJobs held;
  AdjustmentPreview preview(session, held.submit(), 1);
  preview.start(layer.id());
  LayerAdjustments values = neutral();
  values.hue = 120;
  preview.preview(values);
  ASSERT_EQ(held.jobs.size(), 1u);
  EXPECT_TRUE(preview.keep()) << "no worker ran, yet the result is whole";
  // A turn of 120 degrees moves each channel on by one: red's 10 goes to green, green's 200 to
  // blue and blue's 30 to red.
  EXPECT_EQ(pixelOf(layer, 1000, 1000), rgba(30, 10, 200, 255)) << "green turned by a third of a turn is blue";
  EXPECT_EQ(pixelOf(layer, 5, 5), rgba(30, 10, 200, 255));
  EXPECT_EQ(session.history().undoCount(), 1u);
  held.runAll();  // a late runner finds nothing left to do
  EXPECT_EQ(pixelOf(layer, 5, 5), rgba(30, 10, 200, 255));
}

TEST(LayerAdjustments, TheSquaresTheViewShowsComeFirstNearestItsCentre) {
  // Four columns by three rows of squares of 100; the view over the second and third columns of
  // the middle row.
  std::vector<std::uint8_t> wanted(12, 1);
  wanted[0] = 0;
  const std::vector<int> order = squaresInRenderOrder(wanted, 4, 100, 110, 110, 290, 190);
  // Squares count row by row, 5 being row 1, column 1. The view's centre is (200, 150): the
  // centres of 5 and 6 lie 50 away, those of 1, 2, 9 and 10 about 112, and those of 4 and 7 150.
  // The middle four are compared as a set, so their order among equals is left open.
  ASSERT_EQ(order.size(), 11u);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 2)), (std::vector<int>{5, 6}));
  EXPECT_EQ(std::set<int>(order.begin() + 2, order.begin() + 6), (std::set<int>{1, 2, 9, 10})) << "then the nearest";
  EXPECT_EQ(std::find(order.begin(), order.end(), 0), order.end()) << "a square not wanted is not rendered";
}

}  // namespace
}  // namespace quvrel::engine
