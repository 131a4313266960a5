/*
 * Feeds hand-made pointer samples into PointerRouting and checks, call by call, what it asks of a
 * fake canvas editor. Each fixture test builds samples with pen(), touch() or mouse(), sends them
 * down, move, up in rising time order, and compares the editor's recorded call strings with an
 * exact list. Time and focus are faked as well: sample times are plain numbers, and a test plays
 * the long press by calling longPressFired() itself. The tests at the top check the constants and
 * the pure geometry functions, whose limits the gesture tests further down approach from both
 * sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "canvas/drawing_canvas.h"
#include "canvas/pointer_routing.h"
#include "fake_canvas_editor.h"

namespace quvrel::test {
namespace {

// The timer never runs by itself. `timer` holds the requested milliseconds while a long press is
// pending and is empty once it is stopped, so a test can read the state and decide when to fire.
class FakeHost : public RoutingHost {
 public:
  std::optional<int> timer;
  bool focused = false;
  int focusRequests = 0;
  QSizeF size{1000, 700};

  void startLongPressTimer(int ms) override { timer = ms; }
  void stopLongPressTimer() override { timer.reset(); }
  bool hasFocus() const override { return focused; }
  // Grants the focus at once, so hasFocus() answers true from then on, and the count shows whether
  // routing asks again later in the same stroke.
  void requestFocus() override {
    ++focusRequests;
    focused = true;
  }
  QSizeF canvasSize() const override { return size; }
};

// Sample times are in microseconds, so `5 * ms` is 5000.
constexpr std::int64_t ms = 1000;

PointerSample pen(double x, double y, std::int64_t t, double pressure = 0.8, int buttons = primaryButton) {
  PointerSample s;
  s.kind = PointerKind::pen;
  s.pointer = -2;
  s.position = {x, y};
  s.timeUs = t;
  s.pressure = pressure;
  s.buttons = buttons;
  return s;
}

// Leaves the pressure alone, since routing reports 0.5 for fingers. The default radius 8 lies well
// under the palm limit of 26, so a touch is taken for a palm by its size only when a test asks for
// it.
PointerSample touch(int id, double x, double y, std::int64_t t, double radius = 8) {
  PointerSample s;
  s.kind = PointerKind::touch;
  s.pointer = id;
  s.position = {x, y};
  s.timeUs = t;
  s.radius = radius;
  return s;
}

// `delta` is passed separately because panning uses it rather than the difference of two
// positions. A test that pans has to supply it, or the recorded pan would be zero.
PointerSample mouse(double x, double y, int buttons, std::int64_t t = 0, QPointF delta = {}) {
  PointerSample s;
  s.kind = PointerKind::mouse;
  s.pointer = -1;
  s.position = {x, y};
  s.buttons = buttons;
  s.timeUs = t;
  s.delta = delta;
  return s;
}

class RoutingTest : public ::testing::Test {
 protected:
  FakeCanvasEditor editor;
  FakeHost host;
  // Must stay below `editor` and `host`: members are initialised in the order of their
  // declaration, and routing is built from both.
  PointerRouting routing{editor, host};

  // Two fingers down and up again within the given time and travel.
  void tapFingers(int count, std::int64_t start, std::int64_t duration, double travel = 0) {
    // The fingers land 40 px apart at the same moment, so three of them stand at x = 100, 140 and
    // 180. All are down before the first one moves and all have moved before the first one lifts,
    // which keeps the whole count together for the tap.
    for (int i = 0; i < count; ++i) routing.pointerDown(touch(i, 100 + 40 * i, 300, start));
    for (int i = 0; i < count; ++i) routing.pointerMove(touch(i, 100 + 40 * i + travel, 300, start + duration / 2));
    for (int i = 0; i < count; ++i) routing.pointerUp(touch(i, 100 + 40 * i + travel, 300, start + duration));
  }
};

// The values are compared exactly, as doubles so that integers and fractions fit one table.
// Changing a constant also shifts the boundary cases below, such as 420 against 421 ms or a radius
// of 26 against 27.
TEST(RoutingConstants, AsTheCanvasUsesThem) {
  struct Case {
    const char* name;
    double value;
    double expected;
  } cases[] = {
      {"palm after pen (us)", double(routing::kPalmAfterPenUs), 700'000},
      {"palm radius", routing::kPalmRadius, 26},
      {"long press (ms)", routing::kLongPressMs, 550},
      {"long press travel", routing::kLongPressTravel, 10},
      {"tap duration (us)", double(routing::kTapMaxUs), 420'000},
      {"tap travel", routing::kTapMaxTravel, 26},
      {"ring margin", routing::kRingMargin, 112},
      {"ring band inner", routing::kRingInner, 24},
      {"ring band outer", routing::kRingOuter, 128},
      {"ring choice", routing::kRingChoice, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}

// The centre is held 112 px inside each edge: a press at (995, 690) on 1000 by 700 gives 1000 −
// 112 = 888 and 700 − 112 = 588. On a 150 px canvas the upper limit would be 38, below the lower
// limit of 112, and the lower one has to win.
TEST(RoutingGeometry, RingCentreKeepsTheMarginInside) {
  struct Case {
    QPointF press;
    QSizeF canvas;
    QPointF centre;
  } cases[] = {
      {{500, 300}, {1000, 700}, {500, 300}},
      {{5, 5}, {1000, 700}, {112, 112}},
      {{995, 690}, {1000, 700}, {888, 588}},
      {{50, 50}, {0, 0}, {112, 112}},      // not laid out yet
      {{150, 150}, {150, 150}, {112, 112}},  // narrower than two margins: the margin wins
  };
  for (const Case& c : cases) EXPECT_EQ(quickRingCentre(c.press, c.canvas), c.centre) << c.press.x() << "," << c.press.y();
}

// Sectors are centred on their direction. With 8 entries each spans 45°, so right, at 90°, is
// entry 2. With 4 entries a point just left of the top lies at about 359.4°, or 3.99 sectors; that
// rounds to 4 and has to wrap to 0.
TEST(RoutingGeometry, RingSectorsStartAtTheTopAndTurnClockwise) {
  const QPointF o(200, 200);
  struct Case {
    QPointF point;
    int count;
    std::optional<int> entry;
  } cases[] = {
      {{200, 140}, 8, 0},            // straight up
      {{260, 200}, 8, 2},            // right
      {{200, 260}, 8, 4},            // down
      {{140, 200}, 8, 6},            // left
      {{200, 140}, 0, std::nullopt}, // no entries
      {{200, 177}, 8, std::nullopt}, // 23 from the centre: outside the band
      {{200, 176}, 8, 0},            // 24: inside, inclusive
      {{200, 72}, 8, 0},             // 128: inside, inclusive
      {{200, 71}, 8, std::nullopt},  // 129: outside
      {{201, 100}, 4, 0},            // just right of the top rounds to entry 0, not n
      {{199, 100}, 4, 0},            // just left of the top wraps to 0
      {{250, 150}, 4, 1},            // exactly between 0 and 1 (45°): halves go away from zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(ringSectorAt(o, c.point, c.count), c.entry) << c.point.x() << "," << c.point.y() << " of " << c.count;
}

// A pen's pressure is mapped from its own range to 0..1 and clamped, so 512 in 0..1024 gives 0.5.
// Mouse and touch give 0.5 whatever they report, and so does a pen whose range is empty or
// inverted, where dividing by the range would make no sense.
TEST(RoutingGeometry, PressureAndTiltAreNormalised) {
  struct Case {
    PointerKind kind;
    double pressure, min, max;
    double expected;
  } cases[] = {
      {PointerKind::mouse, 0.9, 0, 1, 0.5},
      {PointerKind::touch, 0.9, 0, 1, 0.5},
      {PointerKind::pen, 0.25, 0, 1, 0.25},
      {PointerKind::pen, 512, 0, 1024, 0.5},
      {PointerKind::pen, 1.4, 0, 1, 1.0},
      {PointerKind::pen, -0.1, 0, 1, 0.0},
      {PointerKind::pen, 0.3, 1, 1, 0.5},  // no range
      {PointerKind::pen, 0.3, 1, 0, 0.5},  // inverted range
  };
  for (const Case& c : cases) {
    PointerSample s;
    s.kind = c.kind;
    s.pressure = c.pressure;
    s.pressureMin = c.min;
    s.pressureMax = c.max;
    EXPECT_DOUBLE_EQ(normalisedPressure(s), c.expected) << c.pressure << " in " << c.min << ".." << c.max;
  }
  PointerSample s;
  s.kind = PointerKind::pen;
  // Tilt is scaled so that a quarter turn is 1: π/4 becomes 0.5, and 3.0 is beyond π/2 and is cut
  // to 1. The orientation passes through unchanged.
  s.tilt = std::numbers::pi / 4;
  s.orientation = -1.0;
  EXPECT_EQ(penTiltFor(s), std::make_pair(0.5f, -1.0f));
  s.tilt = 3.0;
  EXPECT_EQ(penTiltFor(s).first, 1.0f);
  // The sample still carries tilt 3.0 and orientation −1, so the zeros come from the kind alone.
  s.kind = PointerKind::mouse;
  EXPECT_EQ(penTiltFor(s), std::make_pair(0.0f, 0.0f));
  // A pen leaning 45° straight to the right, and one upright.
  const auto [lean, direction] = penLeanOf(45, 0);
  // penLeanOf takes degrees per axis and returns radians: the lean from upright, and a direction
  // in which 0 points to the right.
  EXPECT_NEAR(lean, std::numbers::pi / 4, 1e-9);
  EXPECT_NEAR(direction, 0, 1e-9);
  EXPECT_EQ(penLeanOf(0, 0).first, 0.0);
}

// The factor is 1.0015 to the power of minus the scroll, so scrolling down shrinks the view and
// scrolling up enlarges it. Equal steps up and down cancel out: 0.861 times 1.162 is about 1.
TEST(RoutingGeometry, WheelZoomFactor) {
  EXPECT_EQ(wheelZoomFactor(0), 1.0);
  EXPECT_EQ(wheelZoomFactor(-1), 1.0015);
  EXPECT_EQ(wheelZoomFactor(-2), 1.0015 * 1.0015);
  EXPECT_DOUBLE_EQ(wheelZoomFactor(-3), 1.0015 * 1.0015 * 1.0015);
  EXPECT_NEAR(wheelZoomFactor(100), 0.861, 0.0005);
  EXPECT_NEAR(wheelZoomFactor(-100), 1.162, 0.0005);
  // Qt counts a notch towards the user (scrolling down) as −120, and pixels the same way round.
  EXPECT_EQ(wheelScrollDown(QPoint(0, -120), QPoint()), 100.0);
  EXPECT_EQ(wheelScrollDown(QPoint(0, 120), QPoint()), -100.0);
  // When both deltas are given the pixels win: 7 px gives −7, not the −100 of a whole notch.
  EXPECT_EQ(wheelScrollDown(QPoint(0, 120), QPoint(0, 7)), -7.0);
  EXPECT_EQ(wheelZoomFactor(wheelScrollDown(QPoint(0, -120), QPoint())), std::pow(1.0015, -100));
}

// The release adds a last update with its own position and pressure before the stroke completes,
// so three samples give a start, two updates and a complete.
TEST_F(RoutingTest, PenStrokeRunsTheGestureWithTiltBeforeEachStep) {
  PointerSample a = pen(10, 20, 0, 0.2);
  a.tilt = std::numbers::pi / 2;
  routing.pointerDown(a);
  routing.pointerMove(pen(15, 20, 5 * ms, 0.6));
  routing.pointerUp(pen(20, 20, 10 * ms, 0.4));
  EXPECT_EQ(host.focusRequests, 1);
  EXPECT_EQ(editor.calls, (QStringList{"start 10,20 0.2", "update 15,20 0.6", "update 20,20 0.4", "complete"}));
  // `all` also holds the tilt calls, which `calls` leaves out. Each tilt must come immediately
  // before the step it belongs to, or a step would be drawn with the tilt of the previous sample.
  const QStringList all = editor.all;
  EXPECT_EQ(all.indexOf("tilt 1 0"), all.indexOf("start 10,20 0.2") - 1);
  EXPECT_EQ(all.indexOf("tilt 0 0"), all.indexOf("update 15,20 0.6") - 1);
  EXPECT_FALSE(routing.gesturePointer());
}

// The cancel sample lies at (12, 20), yet no update is recorded for it: its position is not drawn.
TEST_F(RoutingTest, CancelledPointerCancelsAndNeverCompletes) {
  routing.pointerDown(pen(10, 20, 0));
  routing.pointerCancel(pen(12, 20, 5 * ms));
  EXPECT_EQ(editor.calls, (QStringList{"start 10,20 0.8", "cancel"}));
}

TEST_F(RoutingTest, TouchSoonAfterThePenIsAPalmUntilItLifts) {
  routing.pointerDown(pen(10, 10, 0));
  routing.pointerUp(pen(10, 10, 100 * ms));
  editor.clear();
  // The pen's last event was its release at 100 ms, so this touch falls 1 ms short of the 700 ms
  // limit.
  routing.pointerDown(touch(1, 400, 400, 799 * ms));  // 699 ms after the pen's last event
  routing.pointerMove(touch(1, 420, 400, 2000 * ms));  // long after: still ignored
  routing.pointerUp(touch(1, 420, 400, 2100 * ms));
  EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(" | ").toStdString();
  // The rejection ends with the lift, so the same id can be used by a real finger afterwards.
  EXPECT_FALSE(routing.isRejected(1));
  // At 700 ms the touch is a finger again, and a wide contact is a palm whatever the time.
  routing.pointerDown(touch(2, 400, 400, 2800 * ms));
  routing.pointerUp(touch(2, 400, 400, 2810 * ms));
  // Both touches come long after the pen, so only the radius decides. The limit itself still
  // counts as a finger: 26 is accepted, 27 is not.
  routing.pointerDown(touch(3, 400, 400, 9000 * ms, 27));
  routing.pointerDown(touch(4, 400, 400, 9000 * ms, 26));
  EXPECT_TRUE(routing.isRejected(3));
  EXPECT_FALSE(routing.isRejected(4));
}

// The first finger's stroke is withdrawn, not completed, once the second lands. The two-finger
// call lists both old positions and then both new ones; the finger that did not move repeats its
// own. The lifts come at 600 ms and later, beyond the 420 ms of a tap, so no undo joins the list.
TEST_F(RoutingTest, SecondFingerCancelsTheStrokeAndBothMoveTheView) {
  routing.pointerDown(touch(1, 100, 100, 0));
  routing.pointerMove(touch(1, 110, 100, 10 * ms));
  routing.pointerDown(touch(2, 300, 100, 20 * ms));
  routing.pointerMove(touch(1, 120, 100, 30 * ms));
  routing.pointerUp(touch(1, 120, 100, 600 * ms));
  routing.pointerUp(touch(2, 300, 100, 610 * ms));
  EXPECT_EQ(editor.calls, (QStringList{"start 100,100 0.5", "update 110,100 0.5", "withdraw",
                                       "twoFinger 110,100 300,100 120,100 300,100"}));
  EXPECT_EQ(editor.callsOf("refreshView").size(), 1);
}

TEST_F(RoutingTest, MultiFingerTaps) {
  struct Case {
    const char* name;
    int fingers;
    std::int64_t duration;
    double travel;
    QStringList expected;
  } cases[] = {
      {"two fingers undo", 2, 200 * ms, 0, {"undo"}},
      {"three fingers redo", 3, 200 * ms, 0, {"redo"}},
      {"four fingers nothing", 4, 200 * ms, 0, {}},
      {"420 ms is still a tap", 2, 420 * ms, 0, {"undo"}},
      {"421 ms is not", 2, 421 * ms, 0, {}},
      {"26 px is still a tap", 2, 100 * ms, 26, {"undo"}},
      {"27 px is not", 2, 100 * ms, 27, {}},
  };
  // One routing object serves all the cases, so the clock keeps rising: each case starts ten
  // seconds after the one before and cannot run into it.
  std::int64_t t = 0;
  for (const Case& c : cases) {
    editor.clear();
    editor.penOnlyValue = true;  // no stroke from the first finger
    tapFingers(c.fingers, t, c.duration, c.travel);
    t += 10'000 * ms;
    QStringList taps;
    // Moving fingers may record other calls too, so only the tap results are picked out for the
    // comparison.
    for (const QString& line : editor.calls)
      if (line == "undo" || line == "redo") taps << line;
    EXPECT_EQ(taps, c.expected) << c.name;
  }
}

// Lifted at 50 ms without travel, these two fingers would be an undo. A cancel must not count as a
// lift.
TEST_F(RoutingTest, CancelledTouchIsNoTap) {
  editor.penOnlyValue = true;
  routing.pointerDown(touch(1, 100, 100, 0));
  routing.pointerDown(touch(2, 200, 100, 0));
  routing.pointerCancel(touch(1, 100, 100, 50 * ms));
  routing.pointerCancel(touch(2, 200, 100, 50 * ms));
  EXPECT_TRUE(editor.callsOf("undo").isEmpty());
}

// Without the pen the two contacts would pass as a two-finger tap: both are up by 120 ms and
// neither moves. The pen landing at 50 ms is what rules the tap out.
TEST_F(RoutingTest, RestingPalmThenPenFiresNoTap) {
  // Two contacts of a resting hand land, then the pen: lifting the hand quickly is no undo.
  routing.pointerDown(touch(1, 600, 500, 0));
  routing.pointerDown(touch(2, 640, 520, 10 * ms));
  routing.pointerDown(pen(300, 300, 50 * ms));
  routing.pointerMove(pen(310, 300, 60 * ms));
  routing.pointerUp(touch(1, 600, 500, 100 * ms));
  routing.pointerUp(touch(2, 640, 520, 120 * ms));
  routing.pointerUp(pen(320, 300, 200 * ms));
  EXPECT_TRUE(editor.callsOf("undo").isEmpty()) << editor.calls.join(" | ").toStdString();
  EXPECT_TRUE(editor.callsOf("redo").isEmpty());
  // The pen drew its stroke; the touch stroke of the first contact was taken back when the second
  // contact came.
  EXPECT_EQ(editor.calls.filter("complete").size(), 1);
  EXPECT_EQ(editor.calls.filter("withdraw").size(), 1);
  // And the next real two-finger tap undoes again.
  editor.clear();
  // At 5000 ms the pen's last event, at 200 ms, is far more than 700 ms old, so these fingers are
  // not taken for palms. Id 1 was one of the resting contacts and has to work again.
  tapFingers(2, 5000 * ms, 100 * ms);
  EXPECT_EQ(editor.callsOf("undo").size(), 1);
}

// The finger's stroke is withdrawn before the pen's starts, so the two never overlap. The finger's
// move at 60 ms leaves no trace, as it is rejected while the pen draws.
TEST_F(RoutingTest, PenOverATouchStrokeCancelsItAndRejectsTheFinger) {
  routing.pointerDown(touch(1, 100, 100, 0));
  routing.pointerDown(pen(300, 300, 50 * ms));
  routing.pointerMove(touch(1, 130, 100, 60 * ms));
  EXPECT_EQ(editor.calls, (QStringList{"start 100,100 0.5", "withdraw", "start 300,300 0.8"}));
  EXPECT_TRUE(routing.isRejected(1));
  EXPECT_EQ(routing.gesturePointer(), -2);
}

// The finger has moved 5 px, within the 10 px allowed, when the test fires the timer. The press at
// (50, 650) is too near the corner for the ring, so the centre moves to (112, 588).
TEST_F(RoutingTest, FingerLongPressOpensTheRingAndCancelsItsStroke) {
  routing.pointerDown(touch(1, 50, 650, 0));
  ASSERT_EQ(host.timer, 550);
  routing.pointerMove(touch(1, 55, 650, 100 * ms));
  routing.longPressFired();
  EXPECT_EQ(editor.calls, (QStringList{"start 50,650 0.5", "update 55,650 0.5", "withdraw", "openRing 112,588"}));
  EXPECT_EQ(routing.ringPointer(), 1);
  EXPECT_FALSE(host.timer);
}

TEST_F(RoutingTest, PenLongPressKeepsTheMarkItDrew) {
  routing.pointerDown(pen(400, 300, 0));
  routing.pointerMove(pen(403, 301, 100 * ms));
  routing.longPressFired();
  routing.pointerMove(pen(404, 301, 700 * ms));
  // The ring opens at the press point (400, 300), not at the last position (403, 301). The pen's
  // stroke ends with a complete where a finger's is withdrawn, and the move after the ring opened
  // adds no update.
  EXPECT_EQ(editor.calls, (QStringList{"start 400,300 0.8", "update 403,301 0.8", "complete", "openRing 400,300"}));
  EXPECT_TRUE(editor.callsOf("cancel").isEmpty());
  EXPECT_TRUE(editor.callsOf("withdraw").isEmpty());
  // The barrel button does the same: the ring opens and the stroke ends as drawn.
  routing.pointerUp(pen(404, 301, 800 * ms));
  routing.pointerDown(mouse(10, 10, primaryButton, 900 * ms));  // closes the ring
  routing.pointerUp(mouse(10, 10, 0, 910 * ms));
  editor.clear();
  routing.pointerDown(pen(400, 300, 2000 * ms));
  routing.pointerMove(pen(420, 300, 2010 * ms, 0.8, primaryButton));
  // The same pen is pressed a second time with one more button while its stroke runs. The 20 px
  // move before it had already gone past the long press travel, so the ring comes from the button,
  // and it opens where the pen is now.
  routing.pointerDown(pen(420, 300, 2020 * ms, 0.8, primaryButton | secondaryButton));
  EXPECT_EQ(editor.calls, (QStringList{"start 400,300 0.8", "update 420,300 0.8", "complete", "openRing 420,300"}));
}

// Travel is measured from the press, not from the previous move: at x = 311 the last step was 1 px
// but the total is 11. Losing the long press does not touch the stroke, so the updates go on.
TEST_F(RoutingTest, TravelBeyondTenPixelsCancelsTheLongPress) {
  routing.pointerDown(touch(1, 300, 300, 0));
  routing.pointerMove(touch(1, 310, 300, 10 * ms));
  EXPECT_TRUE(host.timer) << "10 px keeps it";
  routing.pointerMove(touch(1, 311, 300, 20 * ms));
  EXPECT_FALSE(host.timer);
  routing.longPressFired();  // a late tick changes nothing
  routing.pointerMove(touch(1, 320, 300, 30 * ms));
  EXPECT_EQ(editor.calls, (QStringList{"start 300,300 0.5", "update 310,300 0.5", "update 311,300 0.5",
                                       "update 320,300 0.5"}));
}

TEST_F(RoutingTest, RingChoiceOnRelease) {
  int ran = 0;
  auto entry = [](const char* label, std::function<void()> action, bool enabled) {
    QuickRingEntry e;
    e.label = QString::fromLatin1(label);
    e.action = std::move(action);
    e.enabled = enabled;
    return e;
  };
  // Four entries make sectors of 90°: "a" at the top, "b" to the right, "c" below and "d" to the
  // left. The actions add 1 and 10, so `ran` tells which of them was called.
  editor.ringEntries = {entry("a", [&] { ++ran; }, true), entry("b", [&] { ran += 10; }, false),
                        entry("c", {}, true), entry("d", {}, true)};
  // A right click opens the ring at once; a drag to the right highlights entry 1, which is disabled.
  routing.pointerDown(mouse(500, 300, secondaryButton));
  routing.pointerMove(mouse(560, 300, secondaryButton));
  routing.pointerUp(mouse(560, 300, 0));
  EXPECT_TRUE(editor.ringOpen);
  EXPECT_EQ(ran, 0);
  // A second right press opens it afresh; an entry highlighted, then released within 24 px of the
  // centre: nothing runs and the ring stays open with its highlight.
  routing.pointerDown(mouse(500, 300, secondaryButton));
  EXPECT_TRUE(editor.ringOpen);
  EXPECT_FALSE(editor.ringHighlight);
  routing.pointerMove(mouse(500, 250, secondaryButton));
  // The highlight still says entry 0 from the move 50 px up, but the release is 10 px from the
  // centre. The place of the release decides, not the highlight alone.
  routing.pointerUp(mouse(500, 290, 0));
  EXPECT_TRUE(editor.ringOpen);
  EXPECT_EQ(editor.ringHighlight, 0);
  EXPECT_EQ(ran, 0);
  // The next plain press closes it and draws nothing.
  editor.clear();
  routing.pointerDown(mouse(10, 10, primaryButton));
  // The press that closes the ring is used up by it: no start is recorded.
  EXPECT_EQ(editor.calls, (QStringList{"closeRing"}));
  // A release over an enabled entry, far enough out, closes the ring and runs it.
  routing.pointerUp(mouse(10, 10, 0));
  routing.pointerDown(mouse(500, 300, secondaryButton));
  routing.pointerMove(mouse(500, 240, secondaryButton));
  routing.pointerUp(mouse(500, 240, 0));
  EXPECT_FALSE(editor.ringOpen);
  EXPECT_EQ(ran, 1);
}

// The button or the space key at the press decides that the drag pans. Each move sends its delta
// and one view refresh, and no stroke starts in either drag.
TEST_F(RoutingTest, MiddleDragAndSpaceDragPanWithoutDrawing) {
  routing.pointerDown(mouse(100, 100, middleButton));
  routing.pointerMove(mouse(110, 105, middleButton, 0, {10, 5}));
  routing.pointerUp(mouse(110, 105, 0));
  EXPECT_FALSE(routing.mousePanning());
  routing.setSpaceHeld(true);
  routing.pointerDown(mouse(100, 100, primaryButton));
  EXPECT_TRUE(routing.mousePanning());
  routing.pointerMove(mouse(97, 100, primaryButton, 0, {-3, 0}));
  routing.pointerUp(mouse(97, 100, 0));
  EXPECT_EQ(editor.calls, (QStringList{"pan 10,5", "pan -3,0"}));
  EXPECT_EQ(editor.callsOf("refreshView").size(), 2);
}

// One gesture runs at a time. The pen's stroke is completed, not cancelled, before the mouse's
// starts, so what was drawn is kept.
TEST_F(RoutingTest, MousePressDuringAPenGestureCompletesThePenFirst) {
  routing.pointerDown(pen(10, 10, 0));
  routing.pointerDown(mouse(50, 50, primaryButton, 10 * ms));
  EXPECT_EQ(editor.calls, (QStringList{"start 10,10 0.8", "complete", "start 50,50 0.5"}));
  EXPECT_EQ(routing.gesturePointer(), -1);
}

// The editor may refuse a start. After that the moves and the release are swallowed, with no
// update and no complete for a stroke that does not exist.
TEST_F(RoutingTest, RefusedStartTakesNoMoves) {
  editor.startResult = false;
  routing.pointerDown(mouse(10, 10, primaryButton));
  routing.pointerMove(mouse(20, 10, primaryButton));
  routing.pointerUp(mouse(20, 10, 0));
  EXPECT_EQ(editor.calls, (QStringList{"start 10,10 0.5"}));
}

// The finger travels 30 px and still does nothing at all: it neither draws nor moves the view.
TEST_F(RoutingTest, PenOnlyKeepsASingleFingerFromDrawing) {
  editor.penOnlyValue = true;
  routing.pointerDown(touch(1, 10, 10, 0));
  routing.pointerMove(touch(1, 40, 10, 10 * ms));
  routing.pointerUp(touch(1, 40, 10, 20 * ms));
  EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(" | ").toStdString();
}

TEST_F(RoutingTest, HoverAndLeave) {
  routing.pointerHover(mouse(5, 6, 0));
  routing.pointerLeft();
  EXPECT_EQ(editor.callsOf("hover"), (QStringList{"hover 5,6", "hover none"}));
  // Touches never hover.
  routing.pointerHover(touch(1, 5, 6, 0));
  // Still the two calls from the mouse, so the touch added none.
  EXPECT_EQ(editor.callsOf("hover").size(), 2);
}

}  // namespace
}  // namespace quvrel::test
