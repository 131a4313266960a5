/*
 * Checks the drawing guides, a straight ruler, an ellipse and perspective lines, from plain
 * geometry up to painted marks. A DrawingGuide holds the placed guide; a GuidedPath begins with
 * that guide and the first sample, then turns each further sample into points on the guide or
 * leaves it as it was. In a perspective the path holds points back until the stroke shows its
 * direction, so follow can return nothing and finish has to be called for the rest. MarkTools
 * joins guide and brush, and its tests measure how far painted pixels lie from the expected line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "brush/brush_catalogue.h"
#include "marks/drawing_guide.h"
#include "marks/mark_tools.h"
#include "test_surface.h"

namespace quvrel::engine {
namespace {

using test::TestSurface;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectNear(PointF got, PointF want, double tolerance = 1e-6) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
}

TEST(DrawingGuide, OutlinesOfEachKind) {
  struct Case {
    const char* name;
    std::function<void(DrawingGuide&)> place;
    std::vector<PointF> outline;  // on a 200 × 100 sheet
  };
  // A ruler is given by two points but runs on to the sheet's edges: (50, 0) and (60, 10) have
  // slope 1, so the line leaves a sheet 100 high at x = 150. A line that misses the sheet keeps
  // its two points. A ruler 0.2 px long or an ellipse 0.5 px high counts as nothing, and a
  // perspective has no outline.
  const std::vector<Case> cases = {
      {"horizontal ruler, edge to edge", [](DrawingGuide& g) { g.placeStraight({10, 50}, {20, 50}); },
       {{0, 50}, {200, 50}}},
      {"diagonal ruler, top edge to bottom edge", [](DrawingGuide& g) { g.placeStraight({50, 0}, {60, 10}); },
       {{50, 0}, {150, 100}}},
      {"ruler off the sheet: its two points", [](DrawingGuide& g) { g.placeStraight({-50, -10}, {-40, -30}); },
       {{-50, -10}, {-40, -30}}},
      {"ruler of no length", [](DrawingGuide& g) { g.placeStraight({30, 30}, {30.2, 30}); }, {}},
      {"ellipse a pixel thin", [](DrawingGuide& g) { g.placeEllipse({10, 10}, {90, 10.5}); }, {}},
      {"perspective", [](DrawingGuide& g) { g.setPerspective({10, 10, 190, 10}, false); }, {}},
      {"nothing", [](DrawingGuide&) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingGuide guide;
    c.place(guide);
    const std::vector<PointF> got = guide.outline(200, 100);
    // The sizes must agree before the loop, which indexes the expected outline by the actual one.
    ASSERT_EQ(got.size(), c.outline.size());
    for (std::size_t i = 0; i < got.size(); ++i) expectNear(got[i], c.outline[i]);
  }

  // An ellipse from the corners of its box: a closed line on the ellipse, either way dragged.
  DrawingGuide ellipse;
  // The box is dragged from the lower right to the upper left. Its centre is (90, 50) with radii
  // 50 and 30, so the outline starts at the rightmost point, (140, 50).
  ellipse.placeEllipse({140, 80}, {40, 20});
  const std::vector<PointF> line = ellipse.outline(200, 100);
  // One point more than there are segments, since the last repeats the first to close the line.
  ASSERT_EQ(line.size(), std::size_t(DrawingGuide::kEllipseSegments + 1));
  expectNear(line.front(), {140, 50});
  expectNear(line.back(), line.front());
  for (const PointF& p : line) EXPECT_NEAR(std::pow((p.x - 90) / 50, 2) + std::pow((p.y - 50) / 30, 2), 1.0, 1e-9);
}

TEST(DrawingGuide, VanishingPointsKeepOnlyWholeFinitePairs) {
  DrawingGuide guide;
  // The values are read in pairs: (1, 2), (NaN, 4), (5, 6) and a lone 7. A pair with one bad half
  // goes entirely, as does the unpaired end.
  guide.setPerspective({1, 2, kNaN, 4, 5, 6, 7}, true);
  EXPECT_EQ(guide.vanishingPointValues(), (std::vector<float>{1, 2, 5, 6}));
  EXPECT_TRUE(guide.verticals());
  // 100 values make 50 pairs, which are cut to the maximum.
  guide.setPerspective(std::vector<float>(100, 3.0f), false);
  EXPECT_EQ(guide.vanishingPoints().size(), DrawingGuide::kMaxVanishingPoints);
  // Placing a ruler ends the perspective.
  guide.placeStraight({0, 0}, {10, 0});
  EXPECT_TRUE(guide.vanishingPointValues().empty());
  EXPECT_FALSE(guide.verticals());
}

// Samples of one gesture through a guided path, as drawn: the start, then what follow() gave.
std::vector<StrokePoint> guided(const DrawingGuide& guide, const std::vector<StrokePoint>& samples) {
  GuidedPath path;
  // 20 is how near a ruler or ellipse the first sample has to lie to be caught. 8 is how far a
  // perspective stroke must travel before its line is chosen.
  path.begin(guide, samples.front(), 20, 8);
  std::vector<StrokePoint> drawn{path.start()};
  for (std::size_t i = 1; i < samples.size(); ++i)
    for (const StrokePoint& p : path.follow(samples[i])) drawn.push_back(p);
  // Points still held when the gesture ends come out here, so the result has one point for each
  // sample.
  for (const StrokePoint& p : path.finish()) drawn.push_back(p);
  return drawn;
}

TEST(GuidedPath, EachGuideTakesTheGestureItShould) {
  DrawingGuide straight;
  straight.placeStraight({0, 100}, {10, 100});
  DrawingGuide ellipse;
  ellipse.placeEllipse({0, 0}, {200, 100});  // centre (100, 50), radii 100 and 50
  DrawingGuide perspective;
  perspective.setPerspective({0, 0, 400, 0}, false);
  DrawingGuide verticals;
  verticals.setPerspective({0, 0}, true);
  DrawingGuide atStart;
  atStart.setPerspective({100, 100}, false);

  struct Case {
    const char* name;
    const DrawingGuide* guide;
    std::vector<StrokePoint> samples;
    bool onGuide;
    std::function<bool(const StrokePoint&)> fits;  // every drawn point, when on the guide
  };
  // The tolerances leave room for single precision in the stroke points.
  const auto onStraight = [](const StrokePoint& p) { return std::abs(p.y - 100) < 1e-3; };
  const auto onEllipse = [](const StrokePoint& p) {
    return std::abs(std::pow((p.x - 100) / 100, 2) + std::pow((p.y - 50) / 50, 2) - 1) < 1e-4;
  };
  // The lines from (200, 200) toward (0, 0) and toward (400, 0).
  const auto towardFirst = [](const StrokePoint& p) { return std::abs(p.x - p.y) < 1e-3; };
  const auto towardSecond = [](const StrokePoint& p) { return std::abs(p.x + p.y - 400) < 1e-3; };
  const auto upright = [](const StrokePoint& p) { return std::abs(p.x - 200) < 1e-3; };
  // The ruler lies at y = 100, so a start at 112 is within the reach of 20 and one at 125 is not.
  // The ellipse's centre is 50 px from its nearest edge. In the vertical case the pen moves (1,
  // 10), about 6 degrees from upright but 39 from the diagonal toward (0, 0). A start on the
  // vanishing point itself leaves no direction to follow.
  const std::vector<Case> cases = {
      {"starts near the ruler and wobbles: on it", &straight, {{20, 112, 1}, {60, 90, 1}, {100, 108, 1}, {140, 95, 1}},
       true, onStraight},
      {"starts too far from the ruler: free", &straight, {{20, 125, 1}, {60, 90, 1}, {100, 108, 1}}, false, {}},
      {"around the ellipse", &ellipse, {{195, 55, 1}, {180, 80, 1}, {150, 95, 1}, {100, 110, 1}}, true, onEllipse},
      {"starting at the ellipse's centre: far from it", &ellipse, {{100, 50, 1}, {130, 60, 1}}, false, {}},
      {"toward the first vanishing point", &perspective, {{200, 200, 1}, {197, 196, 1}, {180, 182, 1}, {150, 140, 1}},
       true, towardFirst},
      {"toward the second vanishing point", &perspective, {{200, 200, 1}, {203, 196, 1}, {220, 182, 1}, {260, 150, 1}},
       true, towardSecond},
      {"the vertical beats a vanishing point far off to the side", &verticals,
       {{200, 200, 1}, {201, 210, 1}, {205, 260, 1}}, true, upright},
      {"a vanishing point under the start gives no way", &atStart, {{100, 100, 1}, {120, 130, 1}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<StrokePoint> drawn = guided(*c.guide, c.samples);
    // Holding points back only delays them; none is lost or added.
    ASSERT_EQ(drawn.size(), c.samples.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // On a guide the start must fit too, so the very first dab is already moved onto the line.
      // Off a guide the samples come through exactly as given.
      if (c.onGuide) {
        EXPECT_TRUE(c.fits(drawn[i])) << i << ": " << drawn[i].x << ", " << drawn[i].y;
      } else {
        EXPECT_EQ(drawn[i].x, c.samples[i].x);
        EXPECT_EQ(drawn[i].y, c.samples[i].y);
      }
      EXPECT_EQ(drawn[i].pressure, c.samples[i].pressure);
    }
  }
}

TEST(GuidedPath, APerspectiveStrokeHoldsItsPointsUntilItsWayIsChosen) {
  DrawingGuide perspective;
  perspective.setPerspective({0, 0, 400, 0}, false);
  GuidedPath path;
  path.begin(perspective, {200, 200, 1}, 20, 8);
  // These two samples are 2.2 and 3.6 px from the start, short of the 8 px, so they are held and
  // nothing is drawn yet.
  EXPECT_TRUE(path.follow({201, 198, 0.5f}).empty());
  EXPECT_TRUE(path.follow({202, 197, 0.5f}).empty());
  EXPECT_FALSE(path.following());
  // This sample is 8.5 px away, which decides the way. The two held points come out together with
  // it, all moved onto the line x + y = 400 toward (400, 0).
  const std::vector<StrokePoint> released = path.follow({206, 194, 0.6f});
  ASSERT_EQ(released.size(), 3u);
  EXPECT_TRUE(path.following());
  for (const StrokePoint& p : released) EXPECT_NEAR(p.x + p.y, 400, 1e-3);

  // A touch that never went far enough ends as it was drawn.
  path.begin(perspective, {200, 200, 1}, 20, 8);
  EXPECT_TRUE(path.follow({203, 201, 1}).empty());
  // 3.2 px never decided a way, so finish gives the held point back unmoved.
  const std::vector<StrokePoint> rest = path.finish();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].x, 203);
  EXPECT_EQ(rest[0].y, 201);

  // A shape's drag: its end follows once it went far enough, and keeps that way.
  path.begin(perspective, {200, 200, 1}, 20, 8);
  EXPECT_EQ(path.end({203, 201, 1}).x, 203);
  // A drag goes through end() instead of follow(), one point in and one out. This move points to
  // (0, 0), whose line from the start is x = y.
  const StrokePoint end = path.end({150, 160, 1});
  EXPECT_NEAR(end.x, end.y, 1e-3);
  // The drag now points toward the second vanishing point, but the way is already chosen and x = y
  // still holds.
  EXPECT_NEAR(path.end({260, 150, 1}).x, path.end({260, 150, 1}).y, 1e-3);
}

// The painted pixels of a layer, each with its alpha above a faint threshold.
std::vector<std::pair<int, int>> inked(const TestSurface& layer) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x)
      if (layer.pixel(x, y)[3] > 8) out.emplace_back(x, y);
  return out;
}

// This pen's width does not vary with pressure, so a fixed distance from the line can be used as
// the limit.
MarkTools penTools(float size) {
  MarkTools tools;
  BrushSettings pen = *brushDefaults("stylo");
  pen.size = size;
  tools.setBrush(pen);
  return tools;
}

// A stroke from x = 20 to 230 wobbling ±12 px about y = 130.
void wobblyStroke(MarkTools& tools, TestSurface& layer) {
  // The stroke starts 6 px below a ruler at y = 128, near enough to be caught by it.
  ASSERT_TRUE(tools.beginStroke(layer, false, 20, 134, 1));
  for (int i = 1; i <= 70; ++i) tools.strokeTo(20 + 3.0f * i, 130 + 12 * std::sin(i * 0.7f), 1);
  tools.endStroke();
}

TEST(MarkTools, AStrokeAlongAStraightRulerComesOutStraight) {
  // A ruler on y = 128 drawn with a 4 px pen: every painted pixel lies within a few pixels of it.
  TestSurface layer(256, 256);
  MarkTools tools = penTools(4);
  // The guide is placed before the stroke begins, because the start decides whether the stroke
  // follows it.
  tools.guide().placeStraight({0, 128}, {256, 128});
  wobblyStroke(tools, layer);
  const auto pixels = inked(layer);
  ASSERT_FALSE(pixels.empty());
  int left = 256, right = 0;
  for (const auto& [x, y] : pixels) {
    // A 4 px pen covers 2 px to either side of the ruler; the rest of the limit is for soft edges.
    // Adding 0.5 measures from the pixel's centre.
    EXPECT_LE(std::abs(y + 0.5 - 128), 4.0) << x << ", " << y;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  // The guided line must still span the pen's whole run from 20 to 230, not stop short.
  EXPECT_LE(left, 20);
  EXPECT_GE(right, 228);

  // The same stroke without the ruler wobbles; with the ruler far off, too.
  for (bool farRuler : {false, true}) {
    SCOPED_TRACE(farRuler ? "ruler far off" : "no ruler");
    TestSurface free(256, 256);
    MarkTools plain = penTools(4);
    // This ruler is 94 px above the start of the stroke, too far to catch it.
    if (farRuler) plain.guide().placeStraight({0, 40}, {256, 40});
    wobblyStroke(plain, free);
    int spread = 0;
    for (const auto& [x, y] : inked(free)) spread = std::max(spread, std::abs(y - 130));
    EXPECT_GE(spread, 10);
  }

  // At a quarter zoom the ruler reaches four times as far in sheet pixels.
  TestSurface zoomedOut(256, 256);
  MarkTools far = penTools(4);
  far.guide().placeStraight({0, 40}, {256, 40});
  // The stroke begins 70 px below the ruler, which is 17.5 px on a screen at a quarter zoom.
  far.setGuideScale(4);
  ASSERT_TRUE(far.beginStroke(zoomedOut, false, 20, 110, 1));
  far.strokeTo(200, 100, 1);
  far.endStroke();
  for (const auto& [x, y] : inked(zoomedOut)) EXPECT_LE(std::abs(y + 0.5 - 40), 4.0);
}

TEST(MarkTools, WithTwoVanishingPointsAStrokeFollowsTheLineItStartsToward) {
  // Vanishing points at the top left and top right corners; strokes start at (128, 200).
  for (const bool towardRight : {false, true}) {
    SCOPED_TRACE(towardRight ? "toward the right point" : "toward the left point");
    TestSurface layer(256, 256);
    MarkTools tools = penTools(4);
    // Both points are 128 px across and 128 px up from the start, so the two guide lines leave it
    // at 45 degrees.
    tools.guide().setPerspective({0, 72, 256, 72}, false);
    ASSERT_TRUE(tools.beginStroke(layer, false, 128, 200, 1));
    const float side = towardRight ? 1.0f : -1.0f;
    // The pen drifts 2.6 px sideways for every 2 px up and sways by 5 px, so it only roughly
    // points along the line it should be put on.
    for (int i = 1; i <= 40; ++i) tools.strokeTo(128 + side * 2.6f * i + 5 * std::sin(i * 0.9f), 200 - 2.0f * i, 1);
    tools.endStroke();
    // The line from (128, 200) to (0, 72) or (256, 72): y − 200 = ∓(x − 128).
    const auto pixels = inked(layer);
    ASSERT_GT(pixels.size(), 100u);
    for (const auto& [x, y] : pixels) {
      // Zero on the wanted line: going left, pixel (100, 172) gives -27.5 + 27.5. Dividing by the
      // root of 2 turns the value into the distance at right angles to the line.
      const double off = (y + 0.5 - 200) + side * (x + 0.5 - 128);
      EXPECT_LE(std::abs(off) / std::sqrt(2.0), 4.0) << x << ", " << y;
    }
  }
}

TEST(MarkTools, ShapesAndStampsFollowTheGuideByTheirDrag) {
  TestSurface layer(256, 256);
  MarkTools tools = penTools(4);
  tools.guide().placeStraight({0, 128}, {256, 128});
  ASSERT_TRUE(tools.beginShape(layer, false, "ligne", defaultShapeSettings()));
  // The drag starts 10 px from the ruler, and that is what counts: both of its end points are
  // about 30 px away, yet the line must lie on the ruler.
  tools.shapeDrag(20, 138, 120, 160);
  tools.shapeDrag(20, 138, 230, 100);
  tools.endShape();
  const auto pixels = inked(layer);
  ASSERT_FALSE(pixels.empty());
  for (const auto& [x, y] : pixels) EXPECT_LE(std::abs(y + 0.5 - 128), 4.0) << x << ", " << y;

  // A chain of dots dragged near a perspective line lies along it.
  TestSurface chain(256, 256);
  MarkTools stamps;
  BrushSettings dots = *brushDefaults("tpChaine");
  dots.size = 6;
  stamps.setBrush(dots);
  stamps.guide().setPerspective({0, 72, 256, 72}, false);
  ASSERT_TRUE(stamps.beginStamp(chain, false));
  // The first drag has no length and so gives no direction yet. The next one heads up and to the
  // left, toward (0, 72).
  stamps.stampDrag(128, 200, 128, 200);
  stamps.stampDrag(128, 200, 60, 140);
  stamps.stampDrag(128, 200, 40, 126);
  stamps.endStamp();
  const auto beads = inked(chain);
  ASSERT_FALSE(beads.empty());
  // The limit is wider than for the pen because the dots are 6 px in size.
  for (const auto& [x, y] : beads) EXPECT_LE(std::abs((y + 0.5 - 200) - (x + 0.5 - 128)) / std::sqrt(2.0), 6.0);
}

}  // namespace
}  // namespace quvrel::engine
