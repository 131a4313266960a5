/*
 * Runs strokes, shapes and stamps of a BrushEngine on a TestSurface and judges them by the pixels
 * and tiles they leave. A gesture is a begin call with the layer and its locked flag, then points
 * or drags, then an end that keeps the paint or a stop that takes it back; the brush is set
 * beforehand. Touched tiles are known from two sides, the engine's return values and the marks on
 * the surface, and the tests hold them against each other. Several helpers reduce a stroke to one
 * number, such as width, coverage or wobble, so that settings are compared with one another
 * instead of with stored images. The last tests ask the catalogue and the preview renderer
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "brush/brush_catalogue.h"
#include "brush/brush_engine.h"
#include "brush/brush_preview.h"
#include "brush/random.h"
#include "hand_pressure_cases.h"
#include "test_surface.h"

namespace quvrel::engine {
namespace {

using test::Rgba;
using test::TestSurface;
using test::TileKey;

// The id must be one the catalogue knows, since the optional is dereferenced unchecked. A size of
// zero or less, like the default -1, keeps the brush's own size. The colour is 0xAARRGGBB, written
// unsigned and cast because the settings field is signed.
BrushSettings settingsOf(const std::string& id, float size = -1, std::uint32_t colour = 0xFF202020) {
  BrushSettings s = *brushDefaults(id);
  if (size > 0) s.size = size;
  s.colour = std::int32_t(colour);
  return s;
}

// A tile listed several times becomes one key, so reports can be merged and looked up whatever
// their order.
std::set<TileKey> keysOf(const std::vector<TileIndex>& tiles) {
  std::set<TileKey> out;
  for (const TileIndex& t : tiles) out.insert({t.tx, t.ty});
  return out;
}

// A wavy stroke across several tiles, returning every tile the steps reported.
std::set<TileKey> drawWave(BrushEngine& engine, TestSurface& layer, float x0, float y0, float length,
                           float pressure = 0.8f) {
  std::set<TileKey> reported;
  EXPECT_TRUE(engine.beginStroke(layer, false, x0, y0, pressure));
  // beginStroke returns only whether it started, so the tiles of its first dab are read from the
  // surface's own marks.
  reported = layer.dirty;
  for (int i = 1; i <= 60; ++i) {
    const float t = i / 60.0f;
    // The 60 steps make one full sine period, 30 px to either side of y0: a quarter of the way
    // along, the pen is at y0 + 30.
    for (auto k : keysOf(engine.strokeTo(x0 + length * t, y0 + 30 * std::sin(t * 6.28f), pressure))) reported.insert(k);
  }
  for (auto k : keysOf(engine.endStroke())) reported.insert(k);
  return reported;
}

// Three kinds of ground: an opaque upper half, a partly transparent lower left quarter and an
// empty lower right one. Colours are premultiplied, so no channel exceeds the alpha of 120. On the
// 300 × 200 layer the wave about y = 100 follows the seam and crosses x = 150, meeting all three.
void paintBackground(TestSurface& layer) {
  layer.fillRect(0, 0, layer.width(), layer.height() / 2, {200, 40, 40, 255});
  layer.fillRect(0, layer.height() / 2, layer.width() / 2, layer.height(), {0, 0, 120, 120});
}

// Every built-in brush paints something, only inside the tiles it reports, and reports through
// markDirty every tile it returns; erasers and blenders get paint to work on.
TEST(BrushEngine, EveryBrushPaintsOnlyInsideItsDirtyTiles) {
  for (const std::string& id : brushIds()) {
    SCOPED_TRACE(id);
    TestSurface layer(300, 200);
    const BrushStyle& style = *findBrushStyle(id);
    // Normal and screen brushes leave a mark on an empty layer; with the other blends the
    // background gives the brush something to change.
    if (style.blend != DabBlend::normal && style.blend != DabBlend::screen) paintBackground(layer);
    const test::Tiles before = layer.snapshot();
    layer.beginStep();
    BrushEngine engine;
    engine.setBrush(settingsOf(id));
    std::set<TileKey> reported;
    // A stamp brush is driven by drags from a fixed corner, not by pen points. The second drag
    // goes further than the first, and the tiles of both are gathered with those of the end.
    if (engine.isStampBrush()) {
      ASSERT_TRUE(engine.beginStamp(layer, false));
      for (auto k : keysOf(engine.stampDrag(30, 40, 80, 90))) reported.insert(k);
      for (auto k : keysOf(engine.stampDrag(30, 40, 200, 150))) reported.insert(k);
      for (auto k : keysOf(engine.endStamp())) reported.insert(k);
    } else {
      reported = drawWave(engine, layer, 40, 100, 220);
    }
    // The rule goes one way: each changed tile must be reported and marked dirty, and each
    // reported one marked dirty, while a reported tile may turn out unchanged.
    const std::set<TileKey> changed = layer.changedSince(before);
    EXPECT_FALSE(changed.empty());
    for (const TileKey& k : changed) {
      EXPECT_TRUE(reported.count(k)) << "tile " << k.first << "," << k.second << " changed unreported";
      EXPECT_TRUE(layer.dirty.count(k)) << "tile " << k.first << "," << k.second << " not marked dirty";
    }
    for (const TileKey& k : reported) EXPECT_TRUE(layer.dirty.count(k));
  }
}

TEST(BrushEngine, SymmetryRepeatsTheStrokeAndReportsEveryCopy) {
  for (int count : {1, 4, 12}) {
    SCOPED_TRACE(count);
    TestSurface layer(256, 256);
    layer.beginStep();
    BrushEngine engine;
    engine.setBrush(settingsOf("stylo", 6));
    engine.setSymmetry(count);
    const std::set<TileKey> reported = drawWave(engine, layer, 20, 40, 60);
    // Compared with an empty snapshot, whatever is painted counts as changed, so a copy of the
    // stroke in a tile the engine did not return fails here.
    for (const TileKey& k : layer.changedSince({})) EXPECT_TRUE(reported.count(k));
    // The mirror image of a point of the stroke is painted too.
    EXPECT_GT(layer.pixel(20, 40)[3], 0);
    // A count of 1 still means a mirror image, left to right. The axis of a 256 px layer lies
    // between columns 127 and 128, so pixel 20 is reflected to pixel 255 - 20 = 235.
    if (count == 1) {
      EXPECT_GT(layer.pixel(255 - 20, 40)[3], 0);
    } else {
      // A half turn about the centre is among the copies of every even rosette.
      EXPECT_GT(layer.pixel(255 - 20, 255 - 40)[3], 0);
    }
  }
}

// The true given to each begin call marks the layer as locked. After a refusal the later calls of
// the gesture must be harmless: they return no tiles and the engine stays without a gesture.
TEST(BrushEngine, LockedLayerRefusesEveryBeginAndStaysUntouched) {
  TestSurface layer(128, 128);
  paintBackground(layer);
  const test::Tiles before = layer.snapshot();
  BrushEngine engine;
  engine.setBrush(settingsOf("pinceau"));
  EXPECT_FALSE(engine.beginStroke(layer, true, 10, 10, 1));
  EXPECT_TRUE(engine.strokeTo(100, 100, 1).empty());
  EXPECT_TRUE(engine.endStroke().empty());
  EXPECT_FALSE(engine.beginShape(layer, true, "rectangle", defaultShapeSettings()));
  EXPECT_TRUE(engine.shapeDrag(10, 10, 100, 100).empty());
  engine.setBrush(settingsOf("tpHachures"));
  EXPECT_FALSE(engine.beginStamp(layer, true));
  EXPECT_TRUE(engine.stampDrag(10, 10, 100, 100).empty());
  EXPECT_EQ(engine.gesture(), BrushEngine::Gesture::none);
  EXPECT_TRUE(layer.sameAs(before));
  // Equal pixels alone would also pass if tiles were rewritten with the same values.
  EXPECT_TRUE(layer.written.empty());
}

TEST(BrushEngine, UndoAndStopPutTheLayerBackExactly) {
  for (bool stop : {false, true}) {
    for (const char* id : {"pinceau", "aerographe", "gomme", "estompeDoigt", "crayon"}) {
      SCOPED_TRACE(std::string(id) + (stop ? " stopped" : " undone"));
      TestSurface layer(300, 200);
      paintBackground(layer);
      const test::Tiles before = layer.snapshot();
      // The step opens before the stroke, as undo() below takes the layer back to this point.
      layer.beginStep();
      BrushEngine engine;
      engine.setBrush(settingsOf(id));
      ASSERT_TRUE(engine.beginStroke(layer, false, 30, 60, 1));
      for (int i = 1; i < 40; ++i) engine.strokeTo(30 + i * 6.0f, 60 + i * 3.0f, 1);
      // Without a visible change halfway, the final comparison would prove nothing.
      ASSERT_FALSE(layer.sameAs(before));
      // stopStroke makes the engine itself restore the layer, while endStroke keeps the paint and
      // leaves the way back to the surface's undo. Both must end at exactly the same pixels.
      if (stop) {
        engine.stopStroke();
      } else {
        engine.endStroke();
        layer.undo();
      }
      EXPECT_TRUE(layer.sameAs(before));
    }
  }
}

// Width of the mark across a horizontal stroke, at its middle.
int strokeWidth(const std::string& id, float pressure) {
  TestSurface layer(256, 128);
  BrushEngine engine;
  engine.setBrush(settingsOf(id, 24));
  engine.beginStroke(layer, false, 20, 64, pressure);
  for (int x = 24; x <= 236; x += 4) engine.strokeTo(float(x), 64, pressure);
  engine.endStroke();
  int rows = 0;
  // Column 128 is midway between the stroke's ends at 20 and 236. Rows with an alpha of 60 or less
  // are not counted, so a faint soft edge does not widen the mark.
  for (int y = 0; y < 128; ++y) rows += layer.pixel(128, y)[3] > 60;
  return rows;
}

TEST(BrushEngine, PressureChangesWidthOfPressureBrushesOnly) {
  struct Case {
    const char* id;
    bool pressureDriven;
  };
  for (const Case& c : {Case{"plume", true}, Case{"pinceau", true}, Case{"alcoolPinceau", true},
                        Case{"stylo", false}, Case{"tech05", false}, Case{"tech01", false}}) {
    SCOPED_TRACE(c.id);
    const int light = strokeWidth(c.id, 0.2f), heavy = strokeWidth(c.id, 1.0f);
    // The brush is 24 px wide, so full pressure has to give nearly that. If it gives 24 rows, a
    // pressure brush may show at most 16 at a pressure of 0.2, since 24 × 0.7 is 16.8; the others
    // must match to the row.
    EXPECT_GE(heavy, 20);
    if (c.pressureDriven) {
      EXPECT_LT(light, heavy * 0.7);
    } else {
      EXPECT_EQ(light, heavy);
    }
  }
}

// Mean coverage of a pencil stroke, per mil.
int meanCoverage(const std::string& id) {
  TestSurface layer(256, 64);
  BrushEngine engine;
  engine.setBrush(settingsOf(id));
  engine.beginStroke(layer, false, 10, 32, 0.6f);
  for (int x = 12; x <= 246; x += 2) engine.strokeTo(float(x), 32, 0.6f);
  engine.endStroke();
  long sum = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 256; ++x) sum += layer.pixel(x, y)[3];
  }
  // The mean is taken over the whole layer, so a darker line and a broader line both raise it. An
  // opaque band 4 rows high across the full width would be 4 of 64 rows, which gives 62 after
  // truncation.
  return int(sum * 1000 / (255L * 256 * 64));
}

TEST(BrushEngine, GradedPencilsGetDarkerAndBroaderDownTheScale) {
  int previous = -1;
  for (const char* id : {"mine4H", "mine2H", "mineHB", "mine2B", "mine4B", "mine6B", "mine9B"}) {
    SCOPED_TRACE(id);
    const int coverage = meanCoverage(id);
    // Strictly greater: two neighbouring grades with equal coverage fail. Each pencil keeps its
    // catalogue size, so its breadth counts as well as its darkness.
    EXPECT_GT(coverage, previous);
    previous = coverage;
  }
}

TEST(BrushEngine, OneDabLaysInkInProportionToItsAreaDownToTheFinestPens) {
  for (float size : {1.0f, 1.2f, 2.0f, 4.0f, 9.4f, 40.0f}) {
    TestSurface layer(64, 64);
    BrushEngine engine;
    engine.setBrush(settingsOf("stylo", size));
    // Beginning and ending without a move leaves a single dab. The fractional centre keeps the dab
    // from lining up with the pixel grid, where a small pen could look right by chance.
    engine.beginStroke(layer, false, 32.3f, 31.8f, 1);
    engine.endStroke();
    double ink = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) ink += layer.pixel(x, y)[3] / 255.0;
    }
    // The alphas, summed as fractions of a pixel, should equal the area of the disc. For size 4
    // that is 12.57 with a tolerance of 1.93; for size 1 it is 0.785, where the fixed 0.05 makes
    // up a good part of the allowance.
    const double area = 3.14159265 * size * size / 4;
    EXPECT_NEAR(ink, area, area * 0.15 + 0.05) << size;
  }
}

TEST(BrushEngine, StrokeStartedOutsideTheSelectionIsRefusedAndPaintStaysInside) {
  TestSurface layer(200, 100);
  // One byte per pixel, row after row: 255 in the left half, 0 in the right.
  std::vector<std::uint8_t> sel(200 * 100, 0);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) sel[y * 200 + x] = 255;
  }
  layer.setSelection(sel);
  BrushEngine engine;
  engine.setBrush(settingsOf("stylo", 10));
  EXPECT_FALSE(engine.beginStroke(layer, false, 150, 50, 1));
  // This stroke begins in the selected half and runs on to x = 185, so it has to be cut at x = 100
  // while it is under way.
  ASSERT_TRUE(engine.beginStroke(layer, false, 20, 50, 1));
  for (int x = 25; x < 190; x += 5) engine.strokeTo(float(x), 50, 1);
  engine.endStroke();
  EXPECT_EQ(layer.pixel(50, 50)[3], 255);
  for (int y = 0; y < 100; ++y) {
    for (int x = 100; x < 200; ++x) ASSERT_EQ(layer.pixel(x, y)[3], 0) << x << "," << y;
  }
}

TEST(BrushEngine, AlphaLockRecoloursWithoutChangingCoverage) {
  TestSurface layer(128, 64);
  // Blue at alpha 100 on the left, nothing on the right. The four brushes work on this one layer
  // in turn, so a change of coverage by any of them also shows in the checks after the later ones.
  layer.fillRect(0, 0, 64, 64, {0, 0, 100, 100});
  layer.alphaLock = true;
  for (const char* id : {"pinceau", "aerographe", "gomme", "lueurHalo"}) {
    SCOPED_TRACE(id);
    BrushEngine engine;
    engine.setBrush(settingsOf(id, 20, 0xFFFF0000));
    engine.beginStroke(layer, false, 10, 32, 1);
    for (int x = 12; x < 120; x += 3) engine.strokeTo(float(x), 32, 1);
    engine.endStroke();
    for (int x = 0; x < 128; ++x) {
      // The eraser and the glow are held to the same rule: alpha stays 100 where there was paint
      // and 0 where there was none, although the strokes cross x = 64.
      ASSERT_EQ(layer.pixel(x, 32)[3], x < 64 ? 100 : 0) << x;
      ASSERT_LE(layer.pixel(x, 32)[0], layer.pixel(x, 32)[3]) << x;  // still premultiplied
    }
  }
  // The ground had no red, so some red here shows that the locked layer did take the new colour.
  EXPECT_GT(layer.pixel(30, 32)[0], 0);
}

TEST(BrushEngine, SmoothedStrokeStillReachesThePensLastPoint) {
  BrushEngine engine;
  BrushSettings s = settingsOf("stylo", 6);
  // All the smoothing is turned on at once, the brush's stabilizer and fit as well as the last two
  // hand values, to make the line lag as much as it can.
  s.stabilizer = 100;
  s.fit = 6;
  engine.setBrush(s);
  engine.setHand({0, 1, 1, 1, 20});
  TestSurface layer(256, 64);
  engine.beginStroke(layer, false, 20, 32, 1);
  for (int x = 24; x <= 230; x += 4) engine.strokeTo(float(x), 32, 1);
  EXPECT_EQ(layer.pixel(228, 32)[3], 0);  // the calmed line trails the pen
  // The last pen point is x = 228. endStroke has to draw the remaining stretch, and the 6 px pen
  // then covers pixel 229 as well.
  engine.endStroke();
  EXPECT_EQ(layer.pixel(229, 32)[3], 255);
}

// How far the middle of a line strays from y = 64, on average over its columns.
float wobble(const HandSettings& hand, float stabilizer, float fit) {
  BrushEngine engine;
  BrushSettings s = settingsOf("stylo", 3);
  s.stabilizer = stabilizer;
  s.fit = fit;
  engine.setBrush(s);
  engine.setHand(hand);
  TestSurface layer(320, 128);
  // The seed is fixed, so each call feeds the same jitter and the results differ only by the
  // smoothing settings.
  Random shaky(3);
  engine.beginStroke(layer, false, 10, 64, 1);
  for (int i = 1; i <= 150; ++i) engine.strokeTo(10 + i * 2.0f, 64 + 3.0f * shaky.signedUniform(), 1);
  engine.endStroke();
  float sum = 0;
  int columns = 0;
  // The first and last columns are left out, as the ends of the line say little about how steady
  // it is.
  for (int x = 40; x < 280; ++x) {
    // The centre of a column is the mean of its pixel centres weighted by alpha: equal ink in rows
    // 63 and 64 gives (63.5 + 64.5) / 2 = 64, no stray at all. Columns without ink are not counted
    // in the mean.
    float weight = 0, centre = 0;
    for (int y = 0; y < 128; ++y) {
      weight += layer.pixel(x, y)[3];
      centre += layer.pixel(x, y)[3] * (y + 0.5f);
    }
    if (weight == 0) continue;
    sum += std::abs(centre / weight - 64.0f);
    ++columns;
  }
  return sum / columns;
}

TEST(BrushEngine, SmoothingCalmsAShakyHand) {
  const float raw = wobble(defaultHandSettings(), 0, 0);
  // The unsmoothed line has to stray visibly first. Each case then switches on one kind of
  // smoothing alone and must bring the stray below 60 percent: from 1.5 px, for instance, to under
  // 0.9.
  EXPECT_GT(raw, 1.0f);
  struct Case {
    const char* name;
    HandSettings hand;
    float stabilizer, fit;
  };
  for (const Case& c : {Case{"steadiness", {0, 1, 1, 1, 0}, 0, 0}, Case{"tidiness", {0, 1, 1, 0, 8}, 0, 0},
                        Case{"stabilizer", defaultHandSettings(), 100, 0}, Case{"fit", defaultHandSettings(), 0, 5}}) {
    EXPECT_LT(wobble(c.hand, c.stabilizer, c.fit), raw * 0.6f) << c.name << " against " << raw;
  }
}

TEST(BrushEngine, HandSettingsShapeThePressure) {
  struct Case {
    HandSettings hand;
    float pen, brush;
  };
  // The first three hand values are floor, ceiling and firmness. With 0.2 to 0.8 a pen at 0.5
  // gives (0.5 - 0.2) / 0.6 = 0.5, and firmness 2 squares that to 0.25; pens at 0.1 and 0.9 fall
  // outside and give 0 and 1. With the ceiling below the floor, 0.94 gives 0.8, which is (0.94 -
  // 0.9) / 0.05, a narrow range just above the floor. A pen value of 7 is held at 1.
  for (const Case& c : {Case{{0.2f, 0.8f, 1, 0, 0}, 0.5f, 0.5f}, Case{{0.2f, 0.8f, 1, 0, 0}, 0.1f, 0.0f},
                        Case{{0.2f, 0.8f, 1, 0, 0}, 0.9f, 1.0f}, Case{{0.2f, 0.8f, 2, 0, 0}, 0.5f, 0.25f},
                        Case{{0.9f, 0.1f, 1, 0, 0}, 0.94f, 0.8f}, Case{{0, 1, 1, 0, 0}, 7.0f, 1.0f}}) {
    BrushEngine engine;
    engine.setHand(c.hand);
    EXPECT_NEAR(engine.mapPressure(c.pen), c.brush, 1e-4) << c.pen;
  }
}

// The same table as the application's hand window runs through its own mapping.
TEST(BrushEngine, HandPressureMatchesTheApplicationsTable) {
  for (const quvrel::test::HandPressureCase& c : quvrel::test::kHandPressureCases) {
    BrushEngine engine;
    engine.setHand({float(c.floor), float(c.ceiling), float(c.firmness), 0, 0});
    EXPECT_NEAR(engine.mapPressure(float(c.pen)), c.brush, 1e-5) << c.name;
  }
}

TEST(BrushEngine, ShapeDragReplacesItsPreviewAndStopRestores) {
  TestSurface layer(256, 256);
  const test::Tiles before = layer.snapshot();
  BrushEngine engine;
  engine.setBrush(settingsOf("stylo", 4));
  ASSERT_TRUE(engine.beginShape(layer, false, "rectangle", defaultShapeSettings()));
  // Each drag passes the whole box from its start to the current point, not a step since the last
  // one. (230, 120) lies on the right edge of this box.
  engine.shapeDrag(20, 20, 230, 230);
  EXPECT_GT(layer.pixel(230, 120)[3], 0);
  engine.shapeDrag(20, 20, 100, 60);
  EXPECT_EQ(layer.pixel(230, 120)[3], 0);  // the bigger rectangle is gone
  EXPECT_GT(layer.pixel(100, 40)[3], 0);
  // Shift pressed: begun again mid-gesture, the shape becomes a square.
  ShapeSettings square = defaultShapeSettings();
  square.shift = true;
  // No end or stop comes in between: the new begin takes over the running gesture.
  ASSERT_TRUE(engine.beginShape(layer, false, "rectangle", square));
  engine.shapeDrag(20, 20, 100, 60);
  // The drag is 80 wide and 40 high. As a square of side 80 the shape has its lower edge at y =
  // 100, which the plain rectangle, ending at y = 60, would never touch.
  EXPECT_GT(layer.pixel(60, 100)[3], 0);
  engine.stopShape();
  EXPECT_TRUE(layer.sameAs(before));
}

TEST(BrushEngine, EffectLinesFollowTheirSeed) {
  auto draw = [](std::int32_t seed) {
    TestSurface layer(256, 256);
    BrushEngine engine;
    engine.setBrush(settingsOf("plume", 4));
    ShapeSettings s = defaultShapeSettings();
    s.variation = seed;
    engine.beginShape(layer, false, "focus", s);
    engine.shapeDrag(10, 10, 246, 246);
    engine.endShape();
    return layer.snapshot();
  };
  const test::Tiles a = draw(1);
  // The same seed must repeat every pixel and another must not. The empty surface below rules out
  // that all the drawings were blank.
  EXPECT_EQ(a, draw(1));
  EXPECT_NE(a, draw(2));
  TestSurface empty(256, 256);
  EXPECT_FALSE(empty.sameAs(a));
}

TEST(BrushEngine, ExternalBrushTipShapesTheDab) {
  auto square = std::make_shared<TipImage>();
  square->width = square->height = 8;
  square->coverage.assign(64, 255);
  BrushEngine engine;
  // The engine asks this function about brush ids, and an empty answer means the brush is unknown;
  // that is why setBrush returns false for "nobody" further down.
  engine.setExternalBrushes([&](std::string_view id) -> std::optional<ExternalBrush> {
    if (id != "imp:carre") return std::nullopt;
    ExternalBrush b;
    b.style.size = 40;
    b.style.spacing = 2.0f;  // one dab
    b.tip = square;
    return b;
  });
  BrushSettings s = defaultBrushSettings();
  s.brush = "imp:carre";
  s.size = 40;
  EXPECT_TRUE(engine.setBrush(s));
  // The box corner 17 px off the centre both ways is 24 px away from it, outside a circle of
  // radius 20 but inside a square of half side 20.
  TestSurface layer(128, 128);
  engine.beginStroke(layer, false, 64, 64, 1);
  engine.endStroke();
  // A round dab of radius 20 leaves its corner box empty; the square tip fills it.
  EXPECT_EQ(layer.pixel(64 + 17, 64 + 17)[3], 255);
  s.brush = "nobody";
  EXPECT_FALSE(engine.setBrush(s));

  // The same tip as a stamp brush fills the dragged rectangle.
  engine.setExternalBrushes([&](std::string_view id) -> std::optional<ExternalBrush> {
    // This function replaces the earlier one and answers for any id, but only "imp:tampon" is
    // marked as a stamp.
    ExternalBrush b;
    b.tip = square;
    b.stamp = id == "imp:tampon";
    return b;
  });
  s.brush = "imp:tampon";
  engine.setBrush(s);
  ASSERT_TRUE(engine.isStampBrush());
  TestSurface sheet(256, 128);
  ASSERT_TRUE(engine.beginStamp(sheet, false));
  engine.stampDrag(20, 20, 220, 100);
  engine.endStamp();
  // The two points lie 10 px inside opposite corners of the dragged box, further apart than the 40
  // px brush size, so the tip was stretched to the drag. The third point lies outside.
  EXPECT_EQ(sheet.pixel(30, 30)[3], 255);
  EXPECT_EQ(sheet.pixel(210, 90)[3], 255);
  EXPECT_EQ(sheet.pixel(240, 110)[3], 0);
}

TEST(BrushEngine, FarOffSheetPointsCostNothingAndPaintOnlyTheSheet) {
  TestSurface layer(128, 128);
  BrushEngine engine;
  engine.setBrush(settingsOf("stylo", 4));
  ASSERT_TRUE(engine.beginStroke(layer, false, 10, 10, 1));
  // At one dab every 4 px, this leg alone would take 250 million dabs, so the engine has to pass
  // over the part beyond the layer. The parts that cross the sheet must still be inked: y = 10
  // going out and y = 100 coming back.
  engine.strokeTo(1e9f, 10, 1);
  engine.strokeTo(-1e9f, 100, 1);
  engine.strokeTo(64, 100, 1);
  engine.endStroke();
  EXPECT_EQ(layer.pixel(100, 10)[3], 255);
  EXPECT_EQ(layer.pixel(30, 100)[3], 255);
  for (const char* kind : {"ellipse", "polygone", "focus", "vitesse"}) {
    ASSERT_TRUE(engine.beginShape(layer, false, kind, defaultShapeSettings()));
    engine.shapeDrag(64, 64, 1e8f, -1e8f);
    engine.endShape();
  }
  engine.setBrush(settingsOf("tpHachures"));
  ASSERT_TRUE(engine.beginStamp(layer, false));
  engine.stampDrag(0, 0, 1e9f, 1e9f);
  engine.endStamp();
  EXPECT_GT(engine.dabsRendered(), 0u);
}

TEST(BrushEngine, TiltBroadensPencilsAndLeavesPensAlone) {
  for (const char* id : {"crayon", "stylo"}) {
    SCOPED_TRACE(id);
    int painted[2] = {0, 0};
    for (int tilted = 0; tilted < 2; ++tilted) {
      TestSurface layer(256, 128);
      BrushEngine engine;
      engine.setBrush(settingsOf(id, 12));
      // The second value is a quarter turn in radians. Both runs share the path, the size and the
      // pressure, so the count of painted pixels can differ only through the tilt.
      engine.setPenTilt(tilted ? 0.9f : 0.0f, 1.5708f);
      engine.beginStroke(layer, false, 20, 64, 1);
      for (int x = 24; x <= 236; x += 4) engine.strokeTo(float(x), 64, 1);
      engine.endStroke();
      painted[tilted] = layer.paintedCount();
    }
    if (std::string(id) == "stylo") {
      EXPECT_EQ(painted[0], painted[1]);
    } else {
      EXPECT_GT(painted[1], painted[0] * 1.3);
    }
  }
}

TEST(BrushEngine, ABrushChangedMidStrokeTakesOverAtTheNextStroke) {
  TestSurface layer(256, 64);
  BrushEngine engine;
  engine.setBrush(settingsOf("stylo", 4, 0xFF000000));
  engine.beginStroke(layer, false, 10, 20, 1);
  engine.setBrush(settingsOf("stylo", 20, 0xFFFF0000));
  // The cursor shows the new size at once, while the stroke under way keeps the 4 px black pen it
  // began with.
  EXPECT_EQ(engine.brushCursorSize(), 20.0f);
  for (int x = 12; x < 240; x += 4) engine.strokeTo(float(x), 20, 1);
  engine.endStroke();
  EXPECT_EQ(layer.pixel(100, 20), (Rgba{0, 0, 0, 255}));
  // 6 px below the line is beyond the old pen's radius of 2 but within the new one's radius of 10.
  // In the same way, red 7 px below the second line can only come from the 20 px brush.
  EXPECT_EQ(layer.pixel(100, 26)[3], 0);
  engine.beginStroke(layer, false, 10, 45, 1);
  engine.strokeTo(240, 45, 1);
  engine.endStroke();
  EXPECT_EQ(layer.pixel(100, 52), (Rgba{255, 0, 0, 255}));
}

TEST(BrushCatalogue, EveryBrushHasDefaultsAndUnknownIdsHaveNone) {
  const std::vector<std::string> ids = brushIds();
  // Adding or removing a catalogue brush means changing this number. The set comparison after it
  // catches an id listed twice.
  EXPECT_EQ(ids.size(), 81u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  for (const std::string& id : ids) {
    const std::optional<BrushSettings> s = brushDefaults(id);
    ASSERT_TRUE(s) << id;
    EXPECT_EQ(s->brush, id);
    EXPECT_GE(s->size, 1.0f);
    EXPECT_LE(s->size, 120.0f);
  }
  // Ids of tools that are not brushes, and the empty id, must give no settings.
  for (const char* tool : {"curseur", "pot", "pipette", "degrade", "selRect", "selLasso", "bulle", "texte", ""}) {
    EXPECT_FALSE(brushDefaults(tool)) << tool;
  }
}

TEST(BrushPreview, SampleAndTonePreviewHaveTheAskedSizeAndColour) {
  const std::optional<RgbaImage> sample = renderBrushSample("pinceau", 240, 56, 0xFF336699, -1, -1, -1);
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->width, 240u);
  EXPECT_EQ(sample->height, 56u);
  ASSERT_EQ(sample->pixels.size(), 240u * 56 * 4);
  bool opaque = false;
  for (std::size_t i = 0; i < sample->pixels.size(); i += 4) {
    // Only fully opaque pixels are compared, because at the soft edges the stored colour may
    // depend on the coverage. The flag makes sure that at least one pixel was compared.
    if (sample->pixels[i + 3] == 255) {
      opaque = true;
      EXPECT_EQ(sample->pixels[i], 0x33);
      EXPECT_EQ(sample->pixels[i + 2], 0x99);
    }
  }
  EXPECT_TRUE(opaque);
  EXPECT_FALSE(renderBrushSample("pot", 240, 56, 0xFF000000, -1, -1, -1));
  EXPECT_TRUE(renderBrushSample("tpEventail", 560, 120, 0xFF000000, -1, -1, -1));

  const RgbaImage tone = renderTonePreview("points", 46, 0xFF000000, 1, 0.3f, 0);
  ASSERT_EQ(tone.pixels.size(), 46u * 46 * 4);
  int inked = 0;
  // Starting at byte 3 and going by 4 visits the alpha of each pixel.
  for (std::size_t i = 3; i < tone.pixels.size(); i += 4) inked += tone.pixels[i] > 128;
  // Of the 2116 pixels, 30 percent are to be inked, about 635; the tolerance accepts 466 to 804.
  EXPECT_NEAR(inked / (46.0 * 46.0), 0.3, 0.08);
}

}  // namespace
}  // namespace quvrel::engine
