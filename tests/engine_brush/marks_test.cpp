/*
 * Runs flood fills, gradient drags and colour picks on small in-memory surfaces and checks chosen
 * pixels afterwards. A fill is a single call that returns whether it painted and which tiles it
 * dirtied, while a gradient or shape is a gesture: begin, drag, then commit or stop. Stopping must
 * bring back the exact pixels from before the gesture, so those tests compare whole snapshots.
 * Where several layers count together, they are wrapped in a LayerStackComposite listed from the
 * bottom up. MarkTools holds the brush and gradient gestures together and settles what happens
 * when one begins during another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "brush/brush_catalogue.h"
#include "marks/composite_source.h"
#include "marks/eyedropper.h"
#include "marks/flood_fill.h"
#include "marks/gradient_tool.h"
#include "marks/mark_error.h"
#include "marks/mark_tools.h"
#include "test_surface.h"

namespace quvrel::engine {
namespace {

using test::Rgba;
using test::TestSurface;

// Surface pixels are premultiplied RGBA bytes, whereas the settings carry colours as 0xAARRGGBB:
// 0xFFFF0000 comes out as {255, 0, 0, 255}.
constexpr Rgba kInk{0, 0, 0, 255};

// A ring of ink about (cx, cy), with an opening `gap` pixels wide on its right side.
void drawRing(TestSurface& layer, int cx, int cy, float inner, float outer, int gap) {
  for (int y = 0; y < layer.height(); ++y) {
    for (int x = 0; x < layer.width(); ++x) {
      // Distance runs from the pixel's centre to the corner point (cx, cy). With cy = 80 and inner
      // = 40, row 40 in column 80 lies 39.5 away and stays empty, while row 39 at 40.5 is ink.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The split into gap / 2 and gap - gap / 2 keeps odd widths exact: 3 opens rows -1 to 1
      // about cy, 8 opens rows -4 to 3.
      const bool opening = x > cx && y - cy >= -(gap / 2) && y - cy < gap - gap / 2;
      if (d >= inner && d < outer && !(gap > 0 && opening)) layer.setPixel(x, y, kInk);
    }
  }
}

// The colour goes in as ARGB bits held in a signed integer, hence the cast. Settings not named
// here keep their defaults, so a changed default can reach these tests.
FillSettings solid(std::uint32_t colour, float tolerance, int gap, bool allLayers = false) {
  FillSettings s = defaultFillSettings();
  s.colour = std::int32_t(colour);
  s.tolerance = tolerance;
  s.gap = gap;
  s.allLayers = allLayers;
  return s;
}

TEST(FloodFill, RingsFillInsideOnlyWhenClosedOrWhenGapClosingCoversTheOpening) {
  struct Case {
    const char* name;
    int opening;     // width of the ring's opening
    int gapSetting;  // the fill's gap closing
    bool outsideFilled;
  };
  // The 3 px rows pin the limit: a setting of 2 leaks and 3 holds, so gap closing covers openings
  // up to and including its own value.
  for (const Case& c : {Case{"closed ring", 0, 0, false}, Case{"closed ring, gap closing on", 0, 8, false},
                        Case{"3 px opening, no gap closing", 3, 0, true},
                        Case{"3 px opening, gap closing 2", 3, 2, true},
                        Case{"3 px opening, gap closing 3", 3, 3, false},
                        Case{"3 px opening, gap closing 6", 3, 6, false},
                        Case{"8 px opening, gap closing 4", 8, 4, true}}) {
    SCOPED_TRACE(c.name);
    TestSurface layer(160, 160);
    drawRing(layer, 80, 80, 40, 46, c.opening);
    const FillResult r = floodFill(layer, false, nullptr, 80, 80, solid(0xFFFF0000, 0, c.gapSetting));
    EXPECT_TRUE(r.filled);
    EXPECT_EQ(layer.pixel(80, 80), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(layer.pixel(80, 41), (Rgba{255, 0, 0, 255}));  // right up to the ink
    EXPECT_EQ(layer.pixel(80, 37), kInk);                    // the ring itself stays ink
    // Two opposite corners are read, so a leak through the opening on the right must spread round
    // the whole ring to count as filled.
    EXPECT_EQ(layer.pixel(5, 5)[3] > 0, c.outsideFilled);
    EXPECT_EQ(layer.pixel(150, 150)[3] > 0, c.outsideFilled);
    // Tiles named in the result must also be marked dirty on the surface. The check runs one way:
    // extra dirty tiles on the surface would pass.
    for (const TileIndex& t : r.dirty) EXPECT_TRUE(layer.dirty.count({t.tx, t.ty}));
  }
}

TEST(FloodFill, GapClosingHoldsAmongCountlessSpecks) {
  // Specks everywhere outside the ring: too many to stamp discs around, so the sweeps decide.
  TestSurface layer(160, 160);
  drawRing(layer, 80, 80, 40, 46, 3);
  for (int y = 0; y < 160; y += 3) {
    for (int x = 0; x < 160; x += 3) {
      // Specks start beyond radius 50, clear of the ring's outer edge at 46, and sit on multiples
      // of 3 with two empty pixels between them. The fill could therefore run on between them if
      // it got out through the opening.
      if (std::hypot(x - 80.0f, y - 80.0f) > 50) layer.setPixel(x, y, kInk);
    }
  }
  floodFill(layer, false, nullptr, 80, 80, solid(0xFFFF0000, 0, 6));
  EXPECT_EQ(layer.pixel(80, 80), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(layer.pixel(80, 41), (Rgba{255, 0, 0, 255}));
  // 151 and 4 both leave remainder 1 when divided by 3, so these pixels hold no speck and zero
  // alpha means that no paint arrived.
  EXPECT_EQ(layer.pixel(151, 151)[3], 0);  // between specks, outside the ring
  EXPECT_EQ(layer.pixel(4, 4)[3], 0);
}

TEST(FloodFill, GapClosingNeverReachesAcrossAThinLine) {
  TestSurface layer(128, 64);
  // The right and bottom edges are exclusive, so this inks column 64 alone. The gap setting of 12
  // is far wider than the line, which would show up any closing step that grows the filled area
  // back over it.
  layer.fillRect(64, 0, 65, 64, kInk);  // one pixel of ink between two empty halves
  floodFill(layer, false, nullptr, 10, 10, solid(0xFFFF0000, 0, 12));
  EXPECT_EQ(layer.pixel(63, 30), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(layer.pixel(64, 30), kInk);
  for (int x = 65; x < 128; ++x) ASSERT_EQ(layer.pixel(x, 30)[3], 0) << x;
}

TEST(FloodFill, ToleranceDecidesWhichNeighbouringColoursJoin) {
  struct Case {
    float tolerance;
    bool joins;
  };
  // The halves differ by 10 in red alone. Tolerance 9 keeps them apart and 10 joins them, so the
  // limit is inclusive.
  for (const Case& c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{120, true}}) {
    SCOPED_TRACE(c.tolerance);
    TestSurface layer(128, 64);
    layer.fillRect(0, 0, 64, 64, {100, 100, 100, 255});
    layer.fillRect(64, 0, 128, 64, {110, 100, 100, 255});
    floodFill(layer, false, nullptr, 10, 10, solid(0xFF0000FF, c.tolerance, 0));
    EXPECT_EQ(layer.pixel(10, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(layer.pixel(120, 10) == (Rgba{0, 0, 255, 255}), c.joins);
  }
}

TEST(FloodFill, AllLayersSamplingFillsTheCurrentLayerInsideLinesOfAnother) {
  for (bool allLayers : {true, false}) {
    SCOPED_TRACE(allLayers);
    TestSurface inks(160, 160), colours(160, 160);
    drawRing(inks, 80, 80, 30, 34, 0);
    const test::Tiles inksBefore = inks.snapshot();
    // The fill reads this composite but writes to `colours`, the lower layer. `inks` must stay bit
    // for bit the same in both modes.
    const LayerStackComposite sheet({{&colours, 1, true}, {&inks, 1, true}});
    EXPECT_TRUE(floodFill(colours, false, &sheet, 80, 80, solid(0xFF00FF00, 10, 0, allLayers)).filled);
    EXPECT_TRUE(inks.sameAs(inksBefore));
    EXPECT_EQ(colours.pixel(80, 80), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(colours.pixel(2, 2)[3] > 0, !allLayers);  // looking at its own layer, it floods everything
    // Under the line's first pixel too, so no pale fringe shows.
    if (allLayers) {
      EXPECT_EQ(colours.pixel(80, 80 - 30)[3], 255);
    }
  }
}

TEST(FloodFill, ScreentoneOpacitySelectionAndNothingToDo) {
  TestSurface layer(128, 128);
  FillSettings dots = solid(0xFF000000, 0, 0);
  dots.tone = "points";
  dots.toneWeight = 0.3f;
  EXPECT_TRUE(floodFill(layer, false, nullptr, 5, 5, dots).filled);
  long ink = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) ink += layer.pixel(x, y)[3];
  }
  // The paint is opaque black, so summed alpha over the sheet's maximum gives the share of paper
  // covered. The margin of 0.05 allows for dots cut off at the edges.
  EXPECT_NEAR(ink / (255.0 * 128 * 128), 0.3, 0.05);

  // Filling an area with the colour it already has changes nothing.
  TestSurface red(64, 64);
  red.fillRect(0, 0, 64, 64, {255, 0, 0, 255});
  red.beginStep();
  EXPECT_FALSE(floodFill(red, false, nullptr, 5, 5, solid(0xFFFF0000, 0, 0)).filled);
  EXPECT_TRUE(red.dirty.empty());
  // Off the sheet, or fully transparent paint: nothing.
  EXPECT_FALSE(floodFill(red, false, nullptr, -3, 5, solid(0xFF00FF00, 0, 0)).filled);
  EXPECT_FALSE(floodFill(red, false, nullptr, 5, 5, solid(0x0000FF00, 0, 0)).filled);

  TestSurface half(128, 64);
  std::vector<std::uint8_t> sel(128 * 64, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) sel[y * 128 + x] = 255;
  }
  half.setSelection(sel);
  FillSettings faint = solid(0xFF0000FF, 0, 0);
  faint.opacity = 0.5f;
  // The start point lies outside the selection, yet the selected half is filled: the selection
  // masks what is written, not where the fill may start or spread. Half opacity gives 0.5 * 255 =
  // 127.5, hence 128 give or take 1.
  floodFill(half, false, nullptr, 100, 10, faint);
  EXPECT_NEAR(half.pixel(10, 10)[3], 128, 1);
  EXPECT_EQ(half.pixel(100, 10)[3], 0);
}

TEST(MarkTools, LockedLayerIsRefusedWithTheEnginePhrase) {
  TestSurface layer(64, 64);
  try {
    floodFill(layer, true, nullptr, 5, 5, solid(0xFF000000, 0, 0));
    // Reached if no exception came, so a fill that quietly returns on a locked layer fails too.
    FAIL() << "fill on a locked layer";
  } catch (const MarkError& e) {
    EXPECT_STREQ(e.what(), "layer is locked");
  }
  GradientTool gradient;
  EXPECT_THROW(gradient.begin(layer, true), MarkError);
  // A refused begin must leave no gesture half open, or a later drag could paint on the locked
  // layer.
  EXPECT_FALSE(gradient.active());
  EXPECT_TRUE(layer.written.empty());
}

// A gradient from one opaque colour to another.
GradientSettings ramp(std::uint32_t from, std::uint32_t to) {
  GradientSettings s = defaultGradientSettings();
  s.startColour = std::int32_t(from);
  // The default settings fade to transparency, as the `clear` case further down relies on. An
  // opaque far end takes both this flag off and an end colour.
  s.flag2 = false;
  s.endColour = std::int32_t(to);
  return s;
}

TEST(GradientTool, PreviewFollowsTheDragAndStopRestores) {
  TestSurface layer(128, 64);
  layer.fillRect(0, 0, 128, 64, {0, 0, 200, 200});
  const test::Tiles before = layer.snapshot();
  GradientTool g;
  g.begin(layer, false);
  const GradientSettings s = ramp(0xFFFF0000, 0xFF00FF00);
  g.drag(0, 32, 128, 32, s);
  EXPECT_NEAR(layer.pixel(0, 10)[0], 255, 2);
  EXPECT_NEAR(layer.pixel(127, 10)[1], 255, 2);
  // Column 64 is halfway along the 128 px drag, so red has fallen from 255 to about 128.
  EXPECT_NEAR(layer.pixel(64, 10)[0], 128, 4);
  // Dragged the other way, the preview turns round.
  g.drag(128, 32, 0, 32, s);
  EXPECT_NEAR(layer.pixel(127, 10)[0], 255, 2);
  g.stop();
  EXPECT_TRUE(layer.sameAs(before));

  // Ending in transparency over nothing leaves the far end clear; commit keeps it.
  TestSurface empty(128, 64);
  GradientTool h;
  h.begin(empty, false);
  GradientSettings clear = defaultGradientSettings();
  clear.startColour = std::int32_t(0xFF000000);
  h.drag(0, 0, 100, 0, clear);
  EXPECT_GE(empty.pixel(0, 5)[3], 250);
  // Column 110 lies past the drag's end at 100, so the end value, here full transparency, must
  // carry on beyond it.
  EXPECT_EQ(empty.pixel(110, 5)[3], 0);
  EXPECT_TRUE(h.commit());
  EXPECT_GE(empty.pixel(0, 5)[3], 250);
}

TEST(GradientTool, WithAlphaLockedOnlyTheDrawingIsColoured) {
  TestSurface layer(128, 128);
  layer.fillRect(0, 0, 32, 32, {0, 0, 0, 128});
  layer.alphaLock = true;
  GradientTool g;
  g.begin(layer, false);
  g.drag(0, 0, 128, 128, ramp(0xFFFFFFFF, 0xFFFFFFFF));
  g.commit();
  // Opaque white takes on the existing alpha of 128, and premultiplied white at that alpha is 128
  // in every channel.
  EXPECT_EQ(layer.pixel(10, 10), (Rgba{128, 128, 128, 128}));
  EXPECT_EQ(layer.pixel(100, 100)[3], 0);
}

TEST(MarkTools, OneGestureAtATimeAndStopAllPutsBackTheOneUnderWay) {
  TestSurface layer(128, 128);
  MarkTools tools;
  BrushSettings pen = *brushDefaults("stylo");
  pen.size = 6;
  tools.setBrush(pen);
  ASSERT_TRUE(tools.beginStroke(layer, false, 10, 10, 1));
  tools.strokeTo(100, 10, 1);
  // A gradient begun while the stroke runs keeps the stroke.
  tools.beginGradient(layer, false);
  EXPECT_EQ(tools.brushes().gesture(), BrushEngine::Gesture::none);
  // Taken after beginGradient has ended the stroke, so it is the state that stopAll must return
  // to: stroke kept, gradient gone.
  const test::Tiles withStroke = layer.snapshot();
  tools.gradientDrag(0, 0, 128, 128, ramp(0xFF00FF00, 0xFF0000FF));
  EXPECT_FALSE(layer.sameAs(withStroke));
  tools.stopAll();
  EXPECT_TRUE(layer.sameAs(withStroke));
  EXPECT_EQ(layer.pixel(60, 10)[3], 255);
  // After stopAll no preview is left to keep, and commit reports that with false.
  EXPECT_FALSE(tools.commitPreview());
  // A shape begun again mid-gesture carries on; stopping it takes it away.
  ASSERT_TRUE(tools.beginShape(layer, false, "ligne", defaultShapeSettings()));
  tools.shapeDrag(10, 100, 120, 100);
  ASSERT_TRUE(tools.beginShape(layer, false, "ligne", defaultShapeSettings()));
  EXPECT_EQ(tools.brushes().gesture(), BrushEngine::Gesture::shape);
  // The line was dragged before the second beginShape. Matching `withStroke` shows that the
  // repeated begin did not make that line permanent.
  tools.stopAll();
  EXPECT_TRUE(layer.sameAs(withStroke));
  EXPECT_EQ(MarkTools::pickColour(LayerStackComposite(layer), 60, 10), 0xFF000000u);
}

TEST(Eyedropper, ReturnsTheCompositeAsSeenOnThePaper) {
  TestSurface below(100, 100), above(100, 100);
  below.fillRect(0, 0, 50, 100, {0, 0, 255, 255});
  above.fillRect(0, 0, 100, 50, {128, 0, 0, 128});  // half-covering red
  const LayerStackComposite sheet({{&below, 1, true}, {&above, 1, true}});
  struct Case {
    float x, y;
    std::optional<std::uint32_t> colour;
  };
  // Red is premultiplied 128 at alpha 128, leaving 127/255 of what lies below. Over blue that
  // gives 128 red and 127 blue (80007F); over white, red reaches 128 + 127 = 255 and the others
  // 127 (FF7F7F). Coordinates run from 0 to 99, so -1 and 100 give no colour.
  for (const Case& c : {Case{10, 10, 0xFF80007Fu},  // red over blue
                        Case{10, 80, 0xFF0000FFu},  // blue only
                        Case{80, 10, 0xFFFF7F7Fu},  // red over the white sheet
                        Case{80, 80, 0xFFFFFFFFu},  // the bare sheet
                        Case{-1, 10, std::nullopt}, Case{10, 100, std::nullopt}}) {
    EXPECT_EQ(pickColour(sheet, c.x, c.y), c.colour) << c.x << "," << c.y;
  }
  // A hidden layer is not seen.
  const LayerStackComposite hidden({{&below, 1, true}, {&above, 1, false}});
  EXPECT_EQ(pickColour(hidden, 10, 10), 0xFF0000FFu);
}

}  // namespace
}  // namespace quvrel::engine
