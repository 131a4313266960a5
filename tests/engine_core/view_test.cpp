/*
 * Checks the mapping between sheet pixels and canvas pixels, first on SheetView alone and then
 * through the engine functions of a DrawingSession. Each test sets a viewport size before it
 * zooms, turns, mirrors or pans, since fitting and mirroring are measured against the viewport.
 * Results are compared by sending points through the mapping and back, or with numbers worked out
 * by hand from the viewport's centre.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/session_functions.h"
#include "core/sheet_view.h"

namespace quvrel::engine {
namespace {

void expectNear(PointF a, PointF b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(View, SheetToCanvasRoundTripsUnderZoomRotationAndMirror) {
  struct Case {
    const char* name;
    double zoom;
    double turnDegrees;
    bool mirror;
  };
  const Case cases[] = {
      {"plain", 1.0, 0.0, false}, {"zoomed in", 3.7, 0.0, false}, {"zoomed out", 0.13, 0.0, false},
      {"rotated", 1.4, 33.0, false}, {"mirrored", 0.8, 0.0, true}, {"rotated and mirrored", 2.2, -120.0, true},
  };
  for (const auto& c : cases) {
    SheetView v(2480, 3508);
    v.setViewportSize(1200, 800);
    v.fit();
    // zoomAt multiplies the present zoom, so dividing by v.zoom() lands on the wanted value
    // whatever fit() chose.
    v.zoomAt(300, 200, c.zoom / v.zoom());
    if (c.turnDegrees != 0.0) {
      // Two fingers turning about the viewport centre.
      const double r = c.turnDegrees * M_PI / 180.0;
      // The fingers stay 200 apart around (600, 400), so the gesture turns the view without
      // zooming or moving it.
      v.twoFinger({500, 400}, {700, 400}, {600 - 100 * std::cos(r), 400 - 100 * std::sin(r)},
                  {600 + 100 * std::cos(r), 400 + 100 * std::sin(r)});
      EXPECT_NEAR(v.rotationDegrees(), c.turnDegrees, 1e-6) << c.name;
    }
    if (c.mirror) v.toggleMirror();
    for (PointF p : {PointF{0, 0}, PointF{2480, 3508}, PointF{1234.5, 17.25}}) {
      expectNear(v.canvasToSheet(v.sheetToCanvas(p)), p, 1e-6, c.name);
    }
    const auto t = v.transform();
    const PointF q = v.sheetToCanvas({100, 50});
    EXPECT_NEAR(q.x, t[0] * 100 + t[2] * 50 + t[4], 1e-9) << c.name;
    EXPECT_NEAR(q.y, t[1] * 100 + t[3] * 50 + t[5], 1e-9) << c.name;
    // The determinant is the area scale, zoom squared; a mirror makes it negative, hence the fabs.
    EXPECT_NEAR(std::fabs(t[0] * t[3] - t[1] * t[2]), v.zoom() * v.zoom(), 1e-6) << c.name;
  }
}

TEST(View, ZoomKeepsTheFocalPointAndMirrorFlipsTheScreen) {
  SheetView v(1000, 1000);
  v.setViewportSize(800, 600);
  const PointF under = v.canvasToSheet({123, 456});
  v.zoomAt(123, 456, 1.25);
  EXPECT_NEAR(v.zoom(), 1.25, 1e-12);
  expectNear(v.canvasToSheet({123, 456}), under, 1e-9, "focus");
  v.zoomAt(123, 456, 0.8);
  EXPECT_NEAR(v.zoom(), 1.0, 1e-12);
  v.zoomAt(0, 0, 1e9);
  EXPECT_EQ(v.zoom(), SheetView::kMaxZoom);
  v.zoomAt(0, 0, -2.0);  // refused
  EXPECT_EQ(v.zoom(), SheetView::kMaxZoom);

  SheetView m(1000, 1000);
  m.setViewportSize(800, 600);
  const PointF left = m.sheetToCanvas({400, 500});
  m.toggleMirror();
  const PointF flipped = m.sheetToCanvas({400, 500});
  // The mirror axis is the viewport's vertical centre line, so x becomes 800 - x and y stays.
  EXPECT_NEAR(flipped.x, 800 - left.x, 1e-9);
  EXPECT_NEAR(flipped.y, left.y, 1e-9);
}

TEST(View, PanFollowsTheDragAndFitCentresTheWholeSheet) {
  SheetView v(2480, 3508);
  v.setViewportSize(1000, 700);
  v.fit();
  // Height is the tighter side: 700 / 3508 is about 0.20, against 1000 / 2480, about 0.40.
  EXPECT_NEAR(v.zoom(), SheetView::kFitShare * 700.0 / 3508.0, 1e-12);
  expectNear(v.sheetToCanvas({1240, 1754}), {500, 350}, 1e-9, "centred");
  const PointF before = v.sheetToCanvas({10, 10});
  v.panBy(30, -12);
  expectNear(v.sheetToCanvas({10, 10}), {before.x + 30, before.y - 12}, 1e-9, "pan");

  v.showSheetPoint(100, 200, 1000, 700);
  expectNear(v.sheetToCanvas({100, 200}), {500, 350}, 1e-9, "shown point");
}

TEST(View, OutlineGivesTheVisibleCornersInSheetPixels) {
  auto s = std::make_unique<DrawingSession>(2480, 3508, "Couleurs");
  engineSetViewportSize(*s, 1000, 800);
  engineShowSheetPoint(*s, 1240, 1754, 1000, 800);
  auto o = engineViewOutline(*s, 1000, 800);
  ASSERT_EQ(o.size(), 8u);
  // At zoom 1 the view reaches 500 and 400 pixels from its centre: 1240 - 500 = 740 and 1754 - 400
  // = 1354. Elements 4 and 5 are the opposite corner.
  EXPECT_FLOAT_EQ(o[0], 740);
  EXPECT_FLOAT_EQ(o[1], 1354);
  EXPECT_FLOAT_EQ(o[4], 1740);
  EXPECT_FLOAT_EQ(o[5], 2154);
  // A quarter turn makes a rotated outline.
  engineViewTwoFinger(*s, 400, 400, 600, 400, 500, 300, 500, 500);
  o = engineViewOutline(*s, 1000, 800);
  EXPECT_NE(o[0], 740);
  EXPECT_TRUE(engineViewOutline(*s, 0, 800).empty());

  const ViewState v = engineViewState(*s);
  // The finger line went from horizontal to vertical, and value2 reports that turn in degrees.
  EXPECT_NEAR(v.value2, 90.0f, 1e-3);
  EXPECT_FALSE(v.flag3);
  ASSERT_EQ(v.transform.size(), 6u);
  engineResetView(*s);
  EXPECT_EQ(engineViewState(*s).value2, 0.0f);
  EXPECT_FLOAT_EQ(engineViewState(*s).scale, v.scale) << "upright again at the same zoom";
}

}  // namespace
}  // namespace quvrel::engine
