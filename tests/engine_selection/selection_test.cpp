/*
 * Tests selecting, floating, placing and copying parts of a sheet, with pixels compared exactly
 * wherever no resampling is involved. A selection only outlines an area until a placement or a
 * paste makes it a floating piece; the layer keeps its stored pixels until the piece is released
 * or another edit places it. Tests therefore read a pixel in two ways, as stored in the layer and
 * as shown with the floating piece. Reading the changed tiles also empties their list, so helpers
 * and tests read it beforehand to see only what comes next. The last test checks the resampler
 * alone against a plain calculation.
 */
#include <gtest/gtest.h>

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "../engine_core/session_fixture.h"
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "brush/tool_settings.h"
#include "selection/piece_placement.h"
#include "selection/piece_resampler.h"
#include "selection/selection_clipboard.h"

namespace quvrel::engine {
namespace {

using test::pixelOf;
using test::rgba;
using test::snapshot;
using Sheet = std::shared_ptr<DrawingSessionObject>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A sheet whose canvas shows it at its own size, so that canvas and sheet pixels are the same.
Sheet makeSheet(int width = 256, int height = 192) {
  // The viewport is set to the sheet's own size, so the coordinates passed to the selection calls
  // can be compared directly with pixel positions.
  Sheet sheet = engineNewSheet(width, height, "Couleurs");
  engineSetViewportSize(sheet, float(width), float(height));
  engineFinishDefaultLayers(sheet);
  return sheet;
}

// Every pixel of the rectangle opaque and different from its neighbours.
void paintPattern(Sheet& sheet, int x0, int y0, int x1, int y1) {
  // Colour values wrap at 256: pixel (30, 40) gets 90, 200 and 54. Since 3 and 5 are odd, neither
  // x * 3 nor y * 5 repeats within 256 steps, so no two pixels of a test sheet are alike and a
  // misplaced one shows up.
  PaintSurface* s = sheet->session().currentSurface();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      test::fillRect(*s, x, y, x + 1, y + 1, rgba(std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t(x ^ y), 255));
  engineFinishDefaultLayers(sheet);  // the painting is where the test starts, not a step
  // Empties the list of changed tiles, so that the painting isn't counted among the tiles a test
  // checks later.
  engineDirtyTiles(sheet);
}

// The layer as stored, without a floating piece. The lookup result is dereferenced unchecked, so
// the sheet must have a current layer.
const Layer& current(Sheet& sheet) { return *sheet->session().findLayer(sheet->session().currentLayerId()); }

// A pixel of the current layer as the canvas shows it (a floating piece included).
std::uint32_t shown(Sheet& sheet, int x, int y) {
  return pixelOf(sheet->session().layerAsShown(current(sheet)), x, y);
}

TransformSettings moved(float dx, float dy) {
  TransformSettings t = identityTransform();
  t.moveX = dx;
  t.moveY = dy;
  return t;
}

// Each call takes the pending tiles away, so a second call in a row returns none. The set drops
// duplicates and order, which lets tests compare it with a literal.
std::set<std::pair<int, int>> dirtyTiles(Sheet& sheet) {
  std::set<std::pair<int, int>> out;
  for (const Tile& t : engineDirtyTiles(sheet)) out.insert({t.x, t.y});
  return out;
}

// Takes the last entry of the layer list, so use it only where that is the layer under test. The
// lock travels in the info handed to the select call.
void lockCurrentLayer(Sheet& sheet) {
  LayerInfo info = engineLayerList(sheet).back();
  info.locked = true;
  engineSelectLayer(sheet, info);
}

// The right and bottom edges are exclusive: with a rectangle from 30 to 90, column 89 is cut and
// column 90 stays. The paste lands where the cut was made, so releasing it must give back the
// painted sheet exactly.
TEST(Selection, CutLeavesTheAreaTransparentAndPastePutsTheSamePixelsBack) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 256, 192);
  const auto painted = snapshot(sheet->session());
  engineSelectRect(sheet, 30, 40, 90, 130);
  ASSERT_TRUE(engineSelectionOutline(sheet));

  ASSERT_TRUE(engineCutSelection(sheet));
  engineClearSelection(sheet);
  for (const auto& [x, y] : {std::pair{30, 40}, {89, 129}, {60, 100}}) EXPECT_EQ(pixelOf(current(sheet), x, y), 0u);
  EXPECT_NE(pixelOf(current(sheet), 29, 40), 0u) << "only the selection is cut";
  EXPECT_NE(pixelOf(current(sheet), 90, 129), 0u);
  EXPECT_EQ(dirtyTiles(sheet), (std::set<std::pair<int, int>>{{0, 0}})) << "the cut reports the tiles it changed";
  EXPECT_TRUE(engineCanPaste(sheet));

  ASSERT_TRUE(enginePasteClipboard(sheet));
  // Outline points are a flat list of x, y pairs, here clockwise from the top left corner.
  const std::optional<SelectionPath> pasted = engineSelectionOutline(sheet);
  ASSERT_TRUE(pasted);
  EXPECT_TRUE(pasted->flag2) << "the pasted piece floats";
  EXPECT_EQ(pasted->points, (std::vector<float>{30, 40, 90, 40, 90, 130, 30, 130})) << "where it was copied from";
  EXPECT_TRUE(engineReleaseSelection(sheet));
  EXPECT_EQ(snapshot(sheet->session()), painted);

  // Each was one step: undo takes the paste away, then the cut.
  engineClearSelection(sheet);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(pixelOf(current(sheet), 60, 100), 0u);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(snapshot(sheet->session()), painted);
}

// Flips and quarter turns must copy pixels without interpolation. The odd width makes this hard:
// the box's centre is (56.5, 63), so a quarter turn about it would put an edge at 56.5 - 32 =
// 24.5, between two pixels.
TEST(Selection, FlipsAndQuarterTurnsMoveWholePixels) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 20, 30, 120, 95);
  // 33 wide, 64 high: a turned box of odd size still lands on the pixel grid.
  engineSelectRect(sheet, 40, 31, 73, 95);
  const auto original = snapshot(sheet->session());
  std::vector<std::uint32_t> before;
  for (int y = 31; y < 95; ++y)
    for (int x = 40; x < 73; ++x) before.push_back(pixelOf(current(sheet), x, y));

  TransformSettings t = identityTransform();
  t.flipH = true;
  enginePlaceSelection(sheet, t);
  // Columns 40 to 72 mirror as x to 112 - x, so column 40 shows what the layer stores in column
  // 72.
  EXPECT_EQ(shown(sheet, 40, 50), pixelOf(current(sheet), 72, 50)) << "mirrored about the box's middle";
  EXPECT_EQ(shown(sheet, 72, 31), pixelOf(current(sheet), 40, 31));
  EXPECT_EQ(snapshot(sheet->session()), original) << "the sheet is untouched while the piece floats";
  t.flipH = false;
  // Each placement starts again from the piece as it was lifted, not from the last shown result,
  // so taking the flip back restores the exact pixels.
  enginePlaceSelection(sheet, t);
  for (int y = 31; y < 95; ++y)
    for (int x = 40; x < 73; ++x) ASSERT_EQ(shown(sheet, x, y), pixelOf(current(sheet), x, y)) << x << "," << y;

  for (int turns : {1, 2, 3}) {
    SCOPED_TRACE(turns);
    t.quarterTurns = turns;
    enginePlaceSelection(sheet, t);
    // Built at once by a lambda called in place: the eight floats of the outline become four
    // corner points.
    const std::vector<PointF> box = [&] {
      std::vector<PointF> out;
      const std::vector<float> p = engineSelectionCompanion(sheet)->points;
      for (std::size_t i = 0; i < 8; i += 2) out.push_back({p[i], p[i + 1]});
      return out;
    }();
    // The turned box stands on whole pixels and holds exactly the piece's pixels.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const PointF& c : box) {
      EXPECT_EQ(c.x, std::round(c.x));
      EXPECT_EQ(c.y, std::round(c.y));
      x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    std::vector<std::uint32_t> after;
    for (int y = int(y0); y < int(y1); ++y)
      for (int x = int(x0); x < int(x1); ++x) after.push_back(shown(sheet, x, y));
    // A turn changes the order of the pixels but not their values, so sorted copies must be equal.
    // One blended, missing or doubled pixel would break the match.
    std::vector<std::uint32_t> a = before, b = after;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "no pixel is blurred or lost";
  }
  t.quarterTurns = 0;  // the fourth turn
  enginePlaceSelection(sheet, t);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(shown(sheet, x, y), pixelOf(current(sheet), x, y)) << x << "," << y;
  // A placement equal to the starting one writes nothing on release, and so it leaves no undo step
  // either.
  EXPECT_FALSE(engineReleaseSelection(sheet)) << "put back where it was taken, there is nothing to place";
  EXPECT_EQ(snapshot(sheet->session()), original);
  EXPECT_FALSE(engineCanUndo(sheet));
}

// The same settings must give the same pixels whatever was placed in between. The detour scales,
// rotates by 33 degrees and pulls corners; if the piece were resampled from that result, its blur
// would remain.
TEST(Selection, ResettingScaleAngleAndCornersKeepsFlipsAndTurnsExactly) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 20, 30, 120, 95);
  engineSelectRect(sheet, 40, 31, 80, 95);
  TransformSettings turned = identityTransform();
  turned.flipV = true;
  turned.quarterTurns = 1;
  turned.moveX = 30;
  enginePlaceSelection(sheet, turned);
  std::vector<std::uint32_t> direct;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) direct.push_back(shown(sheet, x, y));

  TransformSettings altered = turned;
  altered.scaleX = 1.7f;
  altered.scaleY = 0.6f;
  altered.rotation = 33;
  // Eight numbers, an x and y offset for each corner, clockwise from the top left. Here the bottom
  // right corner, at indices 4 and 5, moves by (9, 3).
  altered.corners = {4, -6, 0, 0, 9, 3, -2, 0};
  enginePlaceSelection(sheet, altered);
  enginePlaceSelection(sheet, turned);
  std::vector<std::uint32_t> reset;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) reset.push_back(shown(sheet, x, y));
  EXPECT_EQ(reset, direct);
}

// Two placements followed by one release must make one step. While the piece floats undo is
// already offered, although the layer hasn't been written yet.
TEST(Selection, PlacingIsOneStepThatUndoRestoresExactly) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 256, 192);
  const auto painted = snapshot(sheet->session());
  engineSelectLasso(sheet, {60, 30, 150, 50, 130, 140, 50, 120});
  TransformSettings t = identityTransform();
  t.scaleX = 1.3f;
  t.rotation = 20;
  t.moveX = 12.5f;
  enginePlaceSelection(sheet, t);
  t.corners = {5, 8, -3, 0, 0, 0, 0, 0};
  enginePlaceSelection(sheet, t);
  EXPECT_EQ(snapshot(sheet->session()), painted) << "nothing is written while the piece floats";
  // This read also clears the list, so the same check after the release proves that placing
  // reports tiles of its own.
  EXPECT_FALSE(dirtyTiles(sheet).empty()) << "but the canvas is told what it shows now";
  EXPECT_TRUE(engineCanUndo(sheet));

  engineReleaseSelection(sheet);
  const auto placed = snapshot(sheet->session());
  EXPECT_NE(placed, painted);
  EXPECT_FALSE(dirtyTiles(sheet).empty());
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(snapshot(sheet->session()), painted);
  ASSERT_TRUE(engineRedo(sheet));
  EXPECT_EQ(snapshot(sheet->session()), placed);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_FALSE(engineCanUndo(sheet)) << "the placing was a single step";
}

// Undo with a floating piece cancels the move instead of going back in the history. The selection
// returns to where it was taken, no longer floating, and there is nothing further to undo.
TEST(Selection, UndoWhileAPieceFloatsPutsItBack) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 100, 100);
  engineSelectRect(sheet, 10, 10, 50, 50);
  enginePlaceSelection(sheet, moved(60, 0));
  EXPECT_EQ(shown(sheet, 20, 20), 0u);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(shown(sheet, 20, 20), pixelOf(current(sheet), 20, 20));
  // Without this line the comparison above would also pass if both pixels were transparent.
  EXPECT_NE(shown(sheet, 20, 20), 0u);
  const std::optional<SelectionPath> outline = engineSelectionOutline(sheet);
  ASSERT_TRUE(outline);
  EXPECT_FALSE(outline->flag2);
  EXPECT_EQ(outline->points, (std::vector<float>{10, 10, 50, 10, 50, 50, 10, 50})) << "the selection as taken";
  EXPECT_FALSE(engineCanUndo(sheet));
}

// Adding a layer makes another layer current, so the piece has to be written to its own layer
// beforehand. Otherwise it could end up on the new one.
TEST(Selection, EditsOfTheDrawingPlaceAFloatingPieceFirst) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 100, 100);
  engineSelectRect(sheet, 10, 10, 50, 50);
  enginePlaceSelection(sheet, moved(100, 20));
  // Read while the piece floats, when the layer still stores the pixel at its old place. The move
  // by (100, 20) takes it from (30, 30) to (130, 50).
  const std::uint32_t piece = pixelOf(current(sheet), 30, 30);
  engineAddLayer(sheet, "Encrage");
  const Layer& first = *sheet->session().layers().front();
  EXPECT_EQ(pixelOf(first, 130, 50), piece) << "placed on the layer it was lifted from";
  EXPECT_EQ(pixelOf(first, 30, 30), 0u);
  EXPECT_FALSE(engineSelectionOutline(sheet)->flag2);
  EXPECT_EQ(engineSelectionOutline(sheet)->points, (std::vector<float>{110, 30, 150, 30, 150, 70, 110, 70}));
}

// Each case gets its own sheet, so one action can't hide what another changed. A refusal must come
// before any effect: the pixels, the floating state and the changed tiles are all compared.
TEST(Selection, ALockedLayerRefusesAndNothingChanges) {
  struct Case {
    const char* name;
    std::function<void(Sheet&)> act;
  };
  const Case cases[] = {
      {"place", [](Sheet& s) { enginePlaceSelection(s, moved(10, 0)); }},
      {"cut", [](Sheet& s) { engineCutSelection(s); }},
      {"delete", [](Sheet& s) { engineDeleteSelection(s); }},
      {"fill", [](Sheet& s) { engineFillSelection(s, std::int32_t(0xFF102030)); }},
      {"paste", [](Sheet& s) { enginePasteClipboard(s); }},
      {"crop", [](Sheet& s) { engineCropToSelection(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet = makeSheet();
    paintPattern(sheet, 0, 0, 256, 192);
    engineSelectRect(sheet, 10, 10, 50, 50);
    // Copying before the lock also fills the clipboard, so the paste case is refused because of
    // the lock and not for want of something to paste.
    ASSERT_TRUE(engineCopySelection(sheet)) << "copying reads the layer, which a lock allows";
    lockCurrentLayer(sheet);
    const auto before = snapshot(sheet->session());
    dirtyTiles(sheet);
    EXPECT_EQ(test::failureOf([&] { c.act(sheet); }), "layer is locked");
    EXPECT_EQ(snapshot(sheet->session()), before);
    EXPECT_FALSE(engineSelectionOutline(sheet)->flag2) << "nothing floats";
    EXPECT_TRUE(dirtyTiles(sheet).empty());
  }
}

// A bad shape is treated as selecting nothing: it replaces the earlier selection with none and
// doesn't throw. After that, the calls which need a selection return false, 0 or nothing.
TEST(Selection, BadInputGivesNoSelectionAndNeverFails) {
  struct Case {
    const char* name;
    std::function<void(Sheet&)> act;
  };
  const Case cases[] = {
      {"lasso of two points", [](Sheet& s) { engineSelectLasso(s, {10, 10, 80, 80}); }},
      {"lasso of five numbers", [](Sheet& s) { engineSelectLasso(s, {10, 10, 80, 80, 10}); }},
      {"lasso with a NaN", [](Sheet& s) { engineSelectLasso(s, {10, 10, 80, kNaN, 10, 80}); }},
      {"lasso on one line", [](Sheet& s) { engineSelectLasso(s, {10, 10, 20, 20, 40, 40, 80, 80}); }},
      {"empty lasso", [](Sheet& s) { engineSelectLasso(s, {}); }},
      {"rectangle of no size", [](Sheet& s) { engineSelectRect(s, 40, 40, 40, 40); }},
      {"rectangle of no height", [](Sheet& s) { engineSelectRect(s, 10, 40, 90, 40.2f); }},
      {"rectangle with infinity", [](Sheet& s) { engineSelectRect(s, 10, 10, kInfinity, 50); }},
      {"rectangle off the sheet", [](Sheet& s) { engineSelectRect(s, 300, 300, 400, 400); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet = makeSheet();
    paintPattern(sheet, 0, 0, 100, 100);
    engineSelectRect(sheet, 5, 5, 60, 60);  // a selection before: it goes too
    EXPECT_EQ(test::failureOf([&] { c.act(sheet); }), "(no failure)");
    EXPECT_FALSE(engineSelectionOutline(sheet));
    EXPECT_FALSE(engineSelectionCompanion(sheet));
    EXPECT_EQ(engineSelectionHandleAt(sheet, 30, 30), 0u);
    EXPECT_FALSE(engineSelectionContains(sheet, 30, 30));
    EXPECT_FALSE(engineCopySelection(sheet));
    EXPECT_FALSE(engineFillSelection(sheet, std::int32_t(0xFF000000)));
    EXPECT_FALSE(engineCropToSelection(sheet));
    // Without a selection a placement has nothing to lift, so the canvas must go on showing the
    // stored pixels.
    enginePlaceSelection(sheet, moved(5, 5));
    EXPECT_EQ(shown(sheet, 30, 30), pixelOf(current(sheet), 30, 30));
  }

  // Numbers that are not finite in a transform leave the placement as it is.
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 100, 100);
  engineSelectRect(sheet, 10, 10, 50, 50);
  TransformSettings broken = moved(kNaN, 3);
  enginePlaceSelection(sheet, broken);
  EXPECT_FALSE(engineSelectionOutline(sheet)->flag2);
  const TransformSettings start = moved(4, 0);
  // The arguments are the settings, the handle, the drag's start and end points, then the switches
  // for a constrained drag and for distorting. The end point's x is NaN here, and the settings
  // come back equal to those passed in.
  EXPECT_EQ(engineTransformSelection(sheet, start, 5, 50, 50, kNaN, 60, false, false), start);
  const TransformSettings same = engineTransformSelection(sheet, broken, 9, 20, 20, 30, 30, false, false);
  // NaN doesn't compare equal to itself, so the settings can't be compared as a whole and the
  // fields are checked one by one.
  EXPECT_TRUE(std::isnan(same.moveX)) << "handed back as it came";
  EXPECT_EQ(same.moveY, 3.0f);
}

TEST(Selection, HandlesAroundTheBoxTheKnobAndTheInside) {
  Sheet sheet = makeSheet();
  engineSelectRect(sheet, 40, 60, 140, 120);
  const std::optional<SelectionOutline> box = engineSelectionCompanion(sheet);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->points, (std::vector<float>{40, 60, 140, 60, 140, 120, 40, 120}));
  EXPECT_FLOAT_EQ(box->value2, 90);
  EXPECT_LT(box->value3, 60) << "the knob stands above the top edge";
  // Handles run clockwise from the top left corner: odd numbers up to 7 are corners, even numbers
  // up to 8 are side middles. 9 is the inside, 10 the knob and 0 no handle. The last two points
  // lie 60 to the right of the box and 20 below it.
  const struct {
    float x, y;
    std::uint32_t handle;
  } points[] = {{40, 60, 1},  {90, 60, 2},   {140, 60, 3}, {140, 90, 4}, {140, 120, 5}, {90, 120, 6},
                {40, 120, 7}, {40, 90, 8},   {90, 90, 9},  {box->value2, box->value3, 10},
                {200, 90, 0}, {90, 140, 0}};
  for (const auto& p : points) EXPECT_EQ(engineSelectionHandleAt(sheet, p.x, p.y), p.handle) << p.x << "," << p.y;
  EXPECT_TRUE(engineSelectionContains(sheet, 90, 90));
  EXPECT_FALSE(engineSelectionContains(sheet, 150, 90));
}

// The drags are only calculated, never placed: each call returns new settings and leaves the
// sheet's selection alone. Nearly all start from the identity, so no result depends on the drag
// before it.
TEST(Selection, HandleDragsScaleTurnMoveAndDistort) {
  Sheet sheet = makeSheet();
  engineSelectRect(sheet, 40, 60, 140, 120);  // 100 × 60, centre (90, 90)
  const TransformSettings none = identityTransform();
  // Works out where the corners of the selected box land under the given settings. Scales alone
  // wouldn't show whether the opposite corner or edge stayed in place.
  auto cornersOf = [&](const TransformSettings& t) {
    return PiecePlacement{{40, 60, 100, 60}, t}.corners();
  };

  // The bottom right corner dragged by (100, 30): twice as wide, one and a half as high, the top
  // left corner where it was.
  TransformSettings t = engineTransformSelection(sheet, none, 5, 140, 120, 240, 150, false, false);
  EXPECT_FLOAT_EQ(t.scaleX, 2.0f);
  EXPECT_FLOAT_EQ(t.scaleY, 1.5f);
  EXPECT_NEAR(cornersOf(t)[0].x, 40, 1e-4);
  EXPECT_NEAR(cornersOf(t)[0].y, 60, 1e-4);
  // With the proportions kept.
  t = engineTransformSelection(sheet, none, 5, 140, 120, 240, 150, true, false);
  EXPECT_FLOAT_EQ(t.scaleX, t.scaleY);
  EXPECT_GT(t.scaleX, 1.5f);
  // The left edge: the width alone changes and the right edge stays.
  t = engineTransformSelection(sheet, none, 8, 40, 90, 20, 95, false, false);
  EXPECT_FLOAT_EQ(t.scaleX, 1.2f);
  EXPECT_FLOAT_EQ(t.scaleY, 1.0f);
  EXPECT_NEAR(cornersOf(t)[1].x, 140, 1e-4);
  // Dragged across the box, a side stops at a pixel.
  t = engineTransformSelection(sheet, none, 4, 140, 90, -500, 90, false, false);
  EXPECT_NEAR(std::abs(cornersOf(t)[1].x - cornersOf(t)[0].x), 1.0, 1e-3);

  // The knob a quarter turn around the centre.
  const std::optional<SelectionOutline> box = engineSelectionCompanion(sheet);
  // The end point lies as far to the right of the centre as the knob stands above it. With y
  // pointing down, that is 90 degrees clockwise.
  t = engineTransformSelection(sheet, none, 10, box->value2, box->value3, 90 + (90 - box->value3), 90, false, false);
  EXPECT_NEAR(t.rotation, 90, 1e-3);
  // The free angle would be about 6.4 degrees. The check accepts any multiple of 15, including 0,
  // which is the nearest one here.
  t = engineTransformSelection(sheet, none, 10, 90, 0, 100, 1, true, false);
  EXPECT_EQ(std::fmod(t.rotation, 15.0f), 0.0f) << "on 15° steps";

  // The inside moves by the drag; a constrained move keeps to one axis.
  t = engineTransformSelection(sheet, none, 9, 90, 90, 97, 85, false, false);
  EXPECT_EQ(t.moveX, 7.0f);
  EXPECT_EQ(t.moveY, -5.0f);
  // The drag is 7 across and 5 up, so the longer direction is kept and the vertical part is
  // dropped.
  t = engineTransformSelection(sheet, none, 9, 90, 90, 97, 85, true, false);
  EXPECT_EQ(t.moveY, 0.0f);

  // Distorting, a corner moves alone; a middle handle still scales.
  t = engineTransformSelection(sheet, none, 3, 140, 60, 150, 50, false, true);
  // Handle 3 is the second corner, so its offset (10, -10) goes to indices 2 and 3 and the other
  // corners keep their zeros.
  EXPECT_EQ(t.corners, (std::vector<float>{0, 0, 10, -10, 0, 0, 0, 0}));
  EXPECT_NEAR(cornersOf(t)[1].x, 150, 1e-4);
  EXPECT_NEAR(cornersOf(t)[0].x, 40, 1e-4);
  // A corner pulled across the box would fold the piece: it stays.
  EXPECT_EQ(engineTransformSelection(sheet, none, 3, 140, 60, 20, 140, false, true), none);
  t = engineTransformSelection(sheet, none, 6, 90, 120, 90, 180, false, true);
  EXPECT_FLOAT_EQ(t.scaleY, 2.0f);
}

// The top left corner moves from (40, 40) to (20, 30) and the bottom right from (104, 104) to
// (134, 124), while the other two stay. That shape is no parallelogram, so no affine transform can
// produce it and the map must be projective.
TEST(Selection, TheFourCornersDistortThePieceAsAProjectiveMap) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 256, 192);
  engineSelectRect(sheet, 40, 40, 104, 104);
  TransformSettings t = identityTransform();
  t.corners = {-20, -10, 0, 0, 30, 20, 0, 0};
  const PiecePlacement placement{{40, 40, 64, 64}, t};
  // Maps from the piece's own coordinates, which start at (0, 0) and end at (64, 64), to positions
  // on the sheet.
  const QTransform map = placement.pieceToSheet();
  EXPECT_EQ(map.type(), QTransform::TxProject);
  const auto corners = placement.corners();
  const QPointF c0 = map.map(QPointF(0, 0)), c2 = map.map(QPointF(64, 64));
  EXPECT_NEAR(c0.x(), corners[0].x, 1e-6);
  EXPECT_NEAR(c0.x(), 20, 1e-6);
  EXPECT_NEAR(c0.y(), 30, 1e-6);
  EXPECT_NEAR(c2.x(), 134, 1e-6);
  EXPECT_NEAR(c2.y(), 124, 1e-6);
  // Straight lines stay straight: the middle of the diagonal lands on the diagonal.
  const QPointF mid = map.map(QPointF(32, 32));
  // The cross product of the two directions is zero when the points lie on one line. The middle
  // needn't land halfway, since a projective map keeps lines but not ratios along them.
  EXPECT_NEAR((mid.y() - c0.y()) * (c2.x() - c0.x()), (mid.x() - c0.x()) * (c2.y() - c0.y()), 1e-6);

  enginePlaceSelection(sheet, t);
  // The centre of the piece's pixel (10, 10), which is pixel (50, 50) of the sheet. The comparison
  // allows 24 levels a channel, because the shown pixel is blended from neighbours that differ in
  // colour.
  const QPointF p = map.map(QPointF(10.5, 10.5));
  const std::uint32_t expected = pixelOf(current(sheet), 50, 50);
  const std::uint32_t got = shown(sheet, int(p.x()), int(p.y()));
  for (int c = 0; c < 32; c += 8)
    EXPECT_NEAR(int((got >> c) & 0xFF), int((expected >> c) & 0xFF), 24) << "the piece follows its corners";
  EXPECT_EQ(shown(sheet, 45, 45) >> 24, 255u) << "inside the distorted piece";
  EXPECT_EQ(shown(sheet, 15, 35), pixelOf(current(sheet), 15, 35)) << "outside it the layer shows";
}

TEST(Selection, FillPaintsTheAntialiasedMaskOnly) {
  Sheet sheet = makeSheet();
  // Corners at fractions of a pixel make the edges cross pixels, which gives the partly covered
  // ones counted below.
  engineSelectLasso(sheet, {20.3f, 20.7f, 180.1f, 40.2f, 60.6f, 170.4f});
  ASSERT_TRUE(engineFillSelection(sheet, std::int32_t(0xFF3366CC)));
  EXPECT_EQ(pixelOf(current(sheet), 80, 70), rgba(0x33, 0x66, 0xCC, 255));
  EXPECT_EQ(pixelOf(current(sheet), 10, 10), 0u);
  EXPECT_EQ(pixelOf(current(sheet), 150, 150), 0u);
  int partial = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) {
      const std::uint32_t a = pixelOf(current(sheet), x, y) >> 24;
      partial += a > 0 && a < 255;
    }
  EXPECT_GT(partial, 100) << "the edge is antialiased";
  EXPECT_TRUE(engineUndo(sheet));
  // Nothing was painted before the fill, so undo has to bring back an empty snapshot.
  EXPECT_TRUE(snapshot(sheet->session()).empty());
  EXPECT_FALSE(engineFillSelection(sheet, 0x00FFFFFF)) << "a transparent colour fills nothing";
}

// The layer is empty, so nothing in the drawing itself would stop the fill. Only the selection can
// keep it from (61, 30), just past the right edge at 60.
TEST(Selection, MarksStayInsideTheSelection) {
  Sheet sheet = makeSheet();
  engineSelectRect(sheet, 20, 20, 60, 60);
  FillSettings fill = defaultFillSettings();
  fill.colour = std::int32_t(0xFF000000);
  ASSERT_TRUE(engineFill(sheet, 30, 30, fill));
  EXPECT_EQ(pixelOf(current(sheet), 30, 30) >> 24, 255u);
  EXPECT_EQ(pixelOf(current(sheet), 100, 100), 0u);
  EXPECT_EQ(pixelOf(current(sheet), 61, 30), 0u);
}

// Pixel (160, 60) was painted on both layers and lies right of the selection, so it shows that the
// crop also reaches the layer that isn't current. One pixel inside the selection is checked on
// each layer to see that it was kept.
TEST(Selection, CropClearsEveryLayerOutsideTheSelection) {
  Sheet sheet = makeSheet();
  paintPattern(sheet, 0, 0, 256, 192);
  engineAddLayer(sheet, "Encrage");
  paintPattern(sheet, 100, 0, 200, 100);
  const auto painted = snapshot(sheet->session());
  engineSelectRect(sheet, 50, 50, 150, 150);
  ASSERT_TRUE(engineCropToSelection(sheet));
  EXPECT_FALSE(engineSelectionOutline(sheet)) << "the selection goes with the crop";
  for (const auto& layer : sheet->session().layers()) {
    EXPECT_EQ(pixelOf(*layer, 20, 20), 0u);
    EXPECT_EQ(pixelOf(*layer, 160, 60), 0u);
  }
  EXPECT_NE(pixelOf(*sheet->session().layers()[0], 60, 140), 0u);
  EXPECT_NE(pixelOf(*sheet->session().layers()[1], 120, 60), 0u);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(snapshot(sheet->session()), painted) << "one step, restored byte for byte";
}

TEST(Selection, TheClipboardIsTheProgramsAndPastesOnAnotherSheet) {
  // The clipboard is one instance for the whole process, so an earlier test may have left a piece
  // in it and the checks for an empty clipboard would fail.
  SelectionClipboard::instance().clear();
  Sheet a = makeSheet();
  Sheet b = makeSheet(128, 96);
  EXPECT_FALSE(engineCanPaste(b));
  EXPECT_FALSE(enginePasteClipboard(b)) << "nothing to paste";
  paintPattern(a, 0, 0, 256, 192);
  engineSelectRect(a, 200, 150, 240, 180);
  EXPECT_FALSE(engineCutSelection(makeSheet())) << "a sheet without a selection cuts nothing";
  ASSERT_TRUE(engineCopySelection(a));
  EXPECT_TRUE(engineCanPaste(b));
  ASSERT_TRUE(enginePasteClipboard(b));
  // Copied beyond the smaller sheet's edge: it comes to its middle.
  EXPECT_EQ(engineSelectionOutline(b)->points, (std::vector<float>{44, 33, 84, 33, 84, 63, 44, 63}));
  engineReleaseSelection(b);
  EXPECT_EQ(pixelOf(current(b), 44, 33), pixelOf(current(a), 200, 150));
  EXPECT_EQ(pixelOf(current(b), 83, 62), pixelOf(current(a), 239, 179));

  // A floating piece copies as it is placed.
  engineSelectRect(a, 0, 0, 10, 10);
  TransformSettings flipped = identityTransform();
  flipped.flipH = true;
  enginePlaceSelection(a, flipped);
  ASSERT_TRUE(engineCopySelection(a));
  engineSelectAll(b);
  engineClearSelection(b);
  ASSERT_TRUE(enginePasteClipboard(b));
  engineReleaseSelection(b);
  // Mirrored within ten columns, x becomes 9 - x. The piece on the first sheet still floats, so
  // that layer holds its unflipped pixels and column 9 gives the expected value.
  EXPECT_EQ(pixelOf(current(b), 0, 0), pixelOf(current(a), 9, 0));
}

// The resampling against plain bilinear sampling in double precision, laid over a grey tile:
// under a shift, a scale, a turn and a corner distortion, inside the piece and along its edges.
TEST(Selection, ResamplingMatchesPlainBilinearSampling) {
  // Colours are fractions of the pixel's alpha and never exceed it, as premultiplied pixels
  // require. The different moduli vary the channels independently, so swapped channels or rows
  // would be noticed.
  PiecePixels piece;
  piece.width = 37;
  piece.height = 29;
  for (int i = 0; i < piece.width * piece.height; ++i) {
    const std::uint8_t a = std::uint8_t(i * 37 % 256);
    piece.px.insert(piece.px.end(), {std::uint8_t(a * (i % 7) / 6), std::uint8_t(a * (i % 3) / 2),
                                     std::uint8_t(a * (i % 5) / 4), a});
  }
  QTransform distortion;
  ASSERT_TRUE(QTransform::quadToQuad(QPolygonF({{0, 0}, {37, 0}, {37, 29}, {0, 29}}),
                                     QPolygonF({{6, 3}, {50, 10}, {44, 55}, {2, 40}}), distortion));
  const struct {
    const char* name;
    QTransform map;
  } cases[] = {
      {"shift by a fraction", QTransform::fromTranslate(10.3, 7.6)},
      {"scale", QTransform::fromScale(1.7, 1.3) * QTransform::fromTranslate(3.2, 5.1)},
      {"turn", QTransform().rotate(33) * QTransform::fromTranslate(30, 4)},
      {"shrink", QTransform::fromScale(0.45, 0.6) * QTransform::fromTranslate(20, 20)},
      {"corner distortion", distortion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The painter walks over the tile's pixels and asks where each comes from in the piece, so it
    // takes the inverse map.
    const QTransform inverse = c.map.inverted();
    std::vector<std::uint8_t> tile(kTileBytes, 0);
    // The backdrop is partly transparent, with 100 in the first channel and in alpha. That tests
    // how the piece is laid over both colour and alpha, which an empty tile wouldn't do.
    for (int p = 0; p < kTileSize * kTileSize; ++p) tile[std::size_t(p) * 4 + 3] = tile[std::size_t(p) * 4] = 100;
    const std::vector<std::uint8_t> grey = tile;
    EXPECT_TRUE(paintPieceOverTile(piece, inverse, 0, 0, tile.data()));
    int worst = 0;
    for (int y = 0; y < kTileSize; ++y)
      for (int x = 0; x < kTileSize; ++x) {
        // Positions are mapped at pixel centres, then moved back by half to count from the centre
        // of the piece's first pixel. Under the shift by 10.3, column 20 gives 9.7: columns 9 and
        // 10 of the piece with weights 0.3 and 0.7.
        const QPointF q = inverse.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5);
        const int x0 = int(std::floor(q.x())), y0 = int(std::floor(q.y()));
        const double fx = q.x() - x0, fy = q.y() - y0;
        double s[4] = {0, 0, 0, 0};
        // The low bit of k picks the left or right neighbour, the next bit the upper or lower one.
        // The four weights add up to 1.
        for (int k = 0; k < 4; ++k) {
          const int px = x0 + (k & 1), py = y0 + (k >> 1);
          // A neighbour outside the piece adds nothing but its weight isn't shared out, so the
          // piece fades to transparent along its edges.
          if (px < 0 || py < 0 || px >= piece.width || py >= piece.height) continue;
          const double wk = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
          for (int ch = 0; ch < 4; ++ch) s[ch] += wk * piece.px[std::size_t(py * piece.width + px) * 4 + std::size_t(ch)];
        }
        for (int ch = 0; ch < 4; ++ch) {
          const double under = grey[std::size_t(y * kTileSize + x) * 4 + std::size_t(ch)];
          // Premultiplied source over backdrop: a sampled alpha of 155 over 100 gives 155 + 100 *
          // 100 / 255, about 194.
          const double expected = s[ch] + under * (255 - s[3]) / 255;
          const int got = tile[std::size_t(y * kTileSize + x) * 4 + std::size_t(ch)];
          worst = std::max(worst, int(std::abs(got - expected) + 0.5));
        }
      }
    // Three levels of 255 leave room for rounding in the painter. The worst channel of the whole
    // tile counts, so a fault confined to the edges isn't averaged away.
    EXPECT_LE(worst, 3);
  }
}

}  // namespace
}  // namespace quvrel::engine
