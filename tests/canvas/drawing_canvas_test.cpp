/*
 * Drives the real DrawingCanvas widget with synthetic key, mouse, wheel, pen and touch events and
 * checks what reaches a FakeCanvasEditor, which records calls as text. State flows the other way
 * too: a test changes the fake's fields, announces it with notifyChanged or raiseCanvas, and looks
 * at the cursor, the repainted areas or a grabbed image. Some work happens after the current
 * frame, so such tests run the event loop with settle before checking. Two tests need no widget
 * and check the cursor and view filter functions directly.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "canvas/drawing_canvas.h"
#include "kit/appearance.h"
#include "canvas_events.h"
#include "fake_canvas_editor.h"

namespace quvrel::test {
namespace {

// Collects the areas of the canvas's paint events.
class PaintLog : public QObject {
 public:
  QList<QRect> areas;
  // Returning false lets the event go on, so the canvas still paints while it is watched. Areas
  // are in the canvas's own coordinates.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) areas << static_cast<QPaintEvent*>(e)->region().boundingRect();
    return false;
  }
};

QImage solidTile(QRgb colour, int side = 256) {
  QImage tile(side, side, QImage::Format_RGBA8888);
  // Filling with a QColor converts to the tile's format. A bare QRgb would be taken as a raw pixel
  // value, and red and blue would swap in RGBA8888.
  tile.fill(QColor::fromRgba(colour));
  return tile;
}

// Shows a 640 by 480 canvas with the sheet at zoom 0.5 and its corner at (40, 30). Sheet pixel x
// therefore lies at 40 + x / 2, which the pixel positions in the tests build on.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.view = viewAt(0.5, 40, 30);
    editor.sheet = QSize(1024, 768);
    canvas.resize(640, 480);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QCoreApplication::processEvents();
    // Forgets the calls made while the canvas was first shown, so a test sees just its own.
    editor.clear();
  }
  void settle() {
    // Handling one batch of events may queue another, such as a repaint after a reported size,
    // hence several rounds.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // Must stay above the canvas: members are destroyed in reverse order, so the editor outlives the
  // widget that uses it.
  FakeCanvasEditor editor;
  DrawingCanvas canvas{editor};
};

// Panning wins over tool and handle. Handles count from 1 at the top left, with odd numbers at
// corners and even ones at sides; 0 and -1 both mean none. Distorting turns corners into move but
// leaves the sides as resize, and 9 shows the grab hand.
TEST(CanvasCursor, ByToolHandleAndPanning) {
  struct Case {
    const char* tool;
    int handle;
    bool distort, panning;
    CanvasCursor expected;
  } cases[] = {
      {"pinceau", 0, false, true, CanvasCursor::grab},
      {"selRect", 1, false, true, CanvasCursor::grab},
      {"curseur", 0, false, false, CanvasCursor::basic},
      {"bulle", 0, false, false, CanvasCursor::basic},
      {"texte", 0, false, false, CanvasCursor::text},
      {"pinceau", 0, false, false, CanvasCursor::precise},
      {"selRect", -1, false, false, CanvasCursor::precise},
      {"selRect", 1, false, false, CanvasCursor::resizeUpLeftDownRight},
      {"selRect", 5, true, false, CanvasCursor::move},
      {"selRect", 2, true, false, CanvasCursor::resizeUpDown},
      {"selRect", 6, false, false, CanvasCursor::resizeUpDown},
      {"selLasso", 4, false, false, CanvasCursor::resizeLeftRight},
      {"selLasso", 8, true, false, CanvasCursor::resizeLeftRight},
      {"selRect", 9, true, false, CanvasCursor::grab},
      {"selRect", 3, false, false, CanvasCursor::resizeUpRightDownLeft},
      {"selRect", 7, true, false, CanvasCursor::move},
  };
  for (const Case& c : cases)
    EXPECT_EQ(canvasCursorFor(QString::fromLatin1(c.tool), c.handle, c.distort, c.panning), c.expected)
        << c.tool << " handle " << c.handle << (c.distort ? " distort" : "") << (c.panning ? " panning" : "");
}

TEST(CanvasViewFilters, ByName) {
  QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
  // Applies the named filter to one pixel, or returns nothing when the name stands for no filter.
  auto filtered = [&](const char* name, QRgb colour) -> std::optional<QRgb> {
    const std::optional<ViewFilter> f = viewFilterNamed(QString::fromLatin1(name));
    if (!f) return std::nullopt;
    pixel.fill(QColor::fromRgba(colour));
    applyViewFilter(pixel, *f, 1.0);
    // The pixel is stored premultiplied, so it is converted back before comparing with plain
    // colours.
    return qUnpremultiply(pixel.pixel(0, 0));
  };
  EXPECT_EQ(filtered("gris", 0xFFFF0000), qRgba(54, 54, 54, 255));
  // 0.468·128 + 1.573·128 + 0.159·128 − 153 = 128.6.
  EXPECT_EQ(filtered("valeurs", 0xFF808080), qRgba(129, 129, 129, 255));
  // The weights add up to 2.2, so 32 gives 70.4 - 153, below zero, and is held at 0.
  EXPECT_EQ(filtered("valeurs", 0xFF202020), qRgba(0, 0, 0, 255));
  EXPECT_EQ(filtered("daltonien", 0xFFFF0000), qRgba(159, 179, 0, 255));
  EXPECT_EQ(filtered("gris", 0x80FF0000) .value_or(0) >> 24, 0x80u) << "alpha unchanged";
  EXPECT_EQ(filtered("aucun", 0xFFFF0000), std::nullopt);
  EXPECT_EQ(filtered("sepia", 0xFFFF0000), std::nullopt);
  ASSERT_TRUE(viewFilterNamed("flou"));
  EXPECT_EQ(std::get<GaussianBlur>(*viewFilterNamed("flou")).sigma, 4.0);
  // The blur spreads a line over its neighbours.
  QImage dot(21, 21, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::transparent);
  // A black line one pixel wide in column 10. After the blur, column 13 must have gained some
  // alpha and the line itself must have lost some.
  for (int y = 0; y < 21; ++y) dot.setPixel(10, y, 0xFF000000);
  applyViewFilter(dot, *viewFilterNamed("flou"), 1.0);
  EXPECT_GT(qAlpha(dot.pixel(13, 10)), 0);
  EXPECT_LT(qAlpha(dot.pixel(10, 10)), 255);
}

// Checks the three ways a held space bar can go on or end: auto-repeat, a real release and a loss
// of focus.
TEST_F(CanvasTest, SpaceBarShowsGrabUntilReleasedOrFocusGoes) {
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::precise);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&canvas, &down);
  EXPECT_TRUE(down.isAccepted());
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::grab);
  EXPECT_EQ(canvas.cursor().shape(), Qt::OpenHandCursor);
  // The last argument marks the event as auto-repeat. Platforms may send such releases while the
  // key is held, and ending the grab on them would make the cursor flicker.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(&canvas, &repeatUp);
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::grab) << "an auto-repeat release keeps it";
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&canvas, &up);
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::precise);

  QApplication::sendEvent(&canvas, &down);
  // Once focus is gone the release goes to another widget, so the canvas has to end the grab here
  // or it would stay stuck.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&canvas, &out);
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::precise);
  // Other keys go on to the workspace's shortcuts.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(&canvas, &other);
  EXPECT_FALSE(other.isAccepted());
}

TEST_F(CanvasTest, HoveredHandleChoosesTheCursorAndLeavingClearsTheHover) {
  editor.tool = "selRect";
  editor.handle = 1;
  QTest::mouseMove(&canvas, QPoint(100, 100));
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::resizeUpLeftDownRight);
  editor.distort = true;
  // The pointer does not move between these steps, so the cursor has to be worked out again from
  // the editor's notice alone.
  editor.notifyChanged();
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::move);
  editor.handle = 0;
  editor.notifyChanged();
  EXPECT_EQ(canvas.currentCursor(), CanvasCursor::precise);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&canvas, &leave);
  EXPECT_EQ(editor.callsOf("hover").last(), "hover none");
}

TEST_F(CanvasTest, OneViewportUpdatePerNewSizeAfterTheFrame) {
  // A separate editor and canvas, because the fixture's pair already had its first size before the
  // test began.
  FakeCanvasEditor fresh;
  DrawingCanvas c(fresh);
  c.resize(300, 200);
  c.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  fresh.clear();
  c.resize(400, 300);
  EXPECT_TRUE(fresh.callsOf("viewport").isEmpty()) << "not before the frame";
  settle();
  // The same size again must not be reported, so three resizes give two viewport calls.
  c.resize(400, 300);
  settle();
  c.resize(500, 300);
  settle();
  EXPECT_EQ(fresh.callsOf("viewport"), (QStringList{"viewport 400x300", "viewport 500x300"}));
  EXPECT_EQ(fresh.callsOf("scheduleRefresh").size(), 2);
  EXPECT_TRUE(fresh.callsOf("fit").isEmpty()) << "fitted once, at the first size";
  EXPECT_EQ(c.lastLayoutSize(), QSizeF(500, 300));
}

TEST_F(CanvasTest, FirstDrawingAreaFitsTheSheet) {
  FakeCanvasEditor fresh;
  DrawingCanvas c(fresh);
  c.resize(300, 200);
  c.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  settle();
  // The viewport size comes before the fit, which depends on it. Calls after the first three are
  // left open.
  EXPECT_EQ(fresh.calls.mid(0, 3), (QStringList{"viewport 300x200", "fit", "scheduleRefresh"}));
}

// A notch is 120 angle units and counts as 100 pixels, so the factors are about 0.861 and 1.162.
// When a pixel delta is present it is used directly: 30 gives about 1.046.
TEST_F(CanvasTest, WheelZoomsAboutThePointer) {
  struct Case {
    QPoint angle, pixels;
    double factor;
  } cases[] = {
      {{0, -120}, {}, std::pow(1.0015, -100)},  // a notch towards the user: out
      {{0, 120}, {}, std::pow(1.0015, 100)},
      {{0, 120}, {0, 30}, std::pow(1.0015, 30)},  // a trackpad's pixels win
  };
  for (const Case& c : cases) {
    editor.clear();
    QWheelEvent e(QPointF(120, 80), canvas.mapToGlobal(QPointF(120, 80)), c.pixels, c.angle, Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &e);
    EXPECT_EQ(editor.calls, (QStringList{"zoom 120,80"}));
    EXPECT_DOUBLE_EQ(editor.lastZoomFactor, c.factor) << c.angle.y() << " / " << c.pixels.y();
  }
  // A sideways scroll zooms nothing.
  editor.clear();
  QWheelEvent side(QPointF(120, 80), canvas.mapToGlobal(QPointF(120, 80)), QPoint(), QPoint(120, 0), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&canvas, &side);
  // The vertical delta is zero here, and the editor must not even get a call with factor 1.
  EXPECT_TRUE(editor.calls.isEmpty());
}

// Plays a full stroke. The hovering move starts nothing, and the release adds a last update with
// pressure 0 before the stroke completes. Hover and tilt are asked for by name, as the compared
// list has no entries for them.
TEST_F(CanvasTest, PenEventsReachTheGestureWithTheirPressure) {
  sendPen(&canvas, QEvent::TabletMove, {50, 60}, 0.0, 1);  // hovering
  sendPen(&canvas, QEvent::TabletPress, {50, 60}, 0.25, 2, 30, 0);
  sendPen(&canvas, QEvent::TabletMove, {55, 60}, 0.5, 3);
  sendPen(&canvas, QEvent::TabletMove, {60, 60}, 1.0, 4);
  sendPen(&canvas, QEvent::TabletRelease, {60, 60}, 0.0, 5);
  EXPECT_EQ(editor.calls,
            (QStringList{"start 50,60 0.25", "update 55,60 0.5", "update 60,60 1", "update 60,60 0", "complete"}));
  EXPECT_EQ(editor.callsOf("hover").first(), "hover 50,60");
  // A 30° lean to the right reaches the engine as a third of the way to flat.
  const QStringList tilts = editor.callsOf("tilt");
  ASSERT_FALSE(tilts.isEmpty());
  // Takes the second word of the recorded tilt: 30 of 90 degrees is a third.
  EXPECT_NEAR(tilts.first().section(' ', 1, 1).toDouble(), 1.0 / 3, 1e-6);
  // The mouse events a platform makes of a pen are not a second pointer.
  EXPECT_TRUE(editor.callsOf("start").size() == 1);
}

// Both fingers go down and up without moving, in pen-only mode. Each statement is one touch event,
// sent when the temporary sequence is destroyed at its end, so the two presses arrive together.
TEST_F(CanvasTest, TwoFingerTapThroughTheWidgetUndoes) {
  editor.penOnlyValue = true;
  QPointingDevice* screen = QTest::createTouchDevice();
  QTest::touchEvent(&canvas, screen).press(0, QPoint(100, 100)).press(1, QPoint(160, 100));
  QTest::touchEvent(&canvas, screen).release(0, QPoint(100, 100)).release(1, QPoint(160, 100));
  EXPECT_EQ(editor.callsOf("undo").size(), 1) << editor.calls.join(" | ").toStdString();
}

TEST_F(CanvasTest, HoverRepaintsOnlyTheFeedback) {
  editor.tiles.insert(QPoint(0, 0), solidTile(0xFF3060A0));
  editor.tiles.insert(QPoint(1, 0), solidTile(0xFF3060A0));
  editor.raiseCanvas();
  // Paints at once, before the log is installed, so that the tiles' own first paint is not counted
  // as caused by the hover.
  canvas.repaint();
  PaintLog log;
  canvas.installEventFilter(&log);

  QTest::mouseMove(&canvas, QPoint(300, 200));
  settle();
  ASSERT_FALSE(log.areas.isEmpty());
  // Upper limit for the ring's repaint area: the cursor size plus 3 on both sides of the pointer,
  // and 4 more for rounding.
  const int ring = int(2 * (editor.cursorSize + 3)) + 4;
  for (const QRect& r : log.areas) {
    EXPECT_LE(r.width(), ring);
    EXPECT_LE(r.height(), ring);
  }
  // Moving on repaints where the ring was and where it is, nothing else.
  log.areas.clear();
  QTest::mouseMove(&canvas, QPoint(340, 200));
  settle();
  ASSERT_FALSE(log.areas.isEmpty());
  // The pointer moved 40 pixels, so one area joining the old and the new ring may be that much
  // wider.
  for (const QRect& r : log.areas) EXPECT_LE(r.width(), 40 + ring);

  // A tile that changes repaints where that tile lies on the canvas: 256 sheet pixels at zoom 0.5.
  log.areas.clear();
  editor.tiles.insert(QPoint(1, 0), solidTile(0xFF000000));
  editor.raiseCanvas();
  settle();
  ASSERT_FALSE(log.areas.isEmpty());
  QRect all;
  for (const QRect& r : log.areas) all |= r;
  // Tile (1, 0) starts at sheet pixel 256, which is 128 on the canvas, and its side is 128 there.
  // The width may exceed that by two rings, but a repaint of the whole canvas fails.
  EXPECT_TRUE(all.contains(QRect(40 + 128, 30, 128, 128)));
  EXPECT_LE(all.width(), 128 + 2 * ring);
  // And the image shows it.
  const QImage shown = canvas.grab().toImage();
  EXPECT_EQ(shown.pixelColor(40 + 128 + 64, 30 + 64), QColor(0, 0, 0));
  EXPECT_EQ(shown.pixelColor(40 + 64, 30 + 64), QColor(0x30, 0x60, 0xA0));
}

// The red tile comes out as the same grey 54 as in the single-pixel test, and switching to a name
// without a filter brings the red back.
TEST_F(CanvasTest, ViewFilterCoversTheWholeStack) {
  editor.tiles.insert(QPoint(0, 0), solidTile(0xFFFF0000));
  editor.raiseCanvas();
  editor.filter = "gris";
  editor.notifyChanged();
  settle();
  const QImage shown = canvas.grab().toImage();
  EXPECT_EQ(shown.pixelColor(40 + 64, 30 + 64), QColor(54, 54, 54));
  editor.filter = "aucun";
  editor.notifyChanged();
  settle();
  EXPECT_EQ(canvas.grab().toImage().pixelColor(40 + 64, 30 + 64), QColor(255, 0, 0));
}

TEST_F(CanvasTest, ANewAppearancePaintsTheDeskInTheNewPalette) {
  canvas.repaint();
  // The view's offset of (40, 30) keeps this point off the sheet, and it lies away from the desk's
  // first dot at (11, 11).
  const QPoint desk(4, 4);  // beside the sheet
  const QColor light = canvas.grab().toImage().pixelColor(desk);
  setAppearance({.dark = true});
  settle();
  const QColor dark = canvas.grab().toImage().pixelColor(desk);
  // The appearance applies to the whole program, so it is set back here. No fatal check stands
  // before this line, so later tests do not inherit the dark one.
  setAppearance({.dark = false});
  settle();
  EXPECT_NE(dark, light);
  EXPECT_LT(dark.lightness(), light.lightness());
  EXPECT_EQ(canvas.grab().toImage().pixelColor(desk), light);
}

}  // namespace
}  // namespace quvrel::test
