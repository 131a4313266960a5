// The canvas over the editor and the real engine: what the pen does through the widget is what
// the engine's layers hold, and what the canvas then shows.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>
#include <QTransform>

#include <cmath>
#include <functional>

#include "await_task.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "canvas/drawing_canvas.h"
#include "canvas_events.h"
#include "core/atomic_file.h"
#include "core/app_preferences.h"
#include "core/journal.h"
#include "core_test_util.h"
#include "engine_editor_fixture.h"
#include "editor/editor_controller.h"
#include "editor/editor_startup.h"
#include "lettering/lettering_controller.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

class CanvasOverEngine : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    canvas = std::make_unique<DrawingCanvas>(*editor);
    canvas->resize(900, 700);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    settle();
    ASSERT_TRUE(editor->viewState());
  }

  void TearDown() override {
    canvas.reset();
    EngineEditorTest::TearDown();
  }

  static void settle(int ms = 250) { runEventsFor(ms); }

  QPointF onCanvas(QPointF sheet) const {
    const QList<float> t = editor->viewState()->transform;
    return {t[0] * sheet.x() + t[2] * sheet.y() + t[4], t[1] * sheet.x() + t[3] * sheet.y() + t[5]};
  }

  // A pen stroke through the widget between two sheet points, its pressure rising from low to high.
  void penStroke(QPointF from, QPointF to, quint64& clock, int steps = 30) {
    sendPen(canvas.get(), QEvent::TabletPress, onCanvas(from), 0.2, clock += 8);
    for (int i = 1; i <= steps; ++i)
      sendPen(canvas.get(), QEvent::TabletMove, onCanvas(from + (to - from) * (double(i) / steps)),
              0.2 + 0.8 * i / steps, clock += 8);
    sendPen(canvas.get(), QEvent::TabletRelease, onCanvas(to), 0.0, clock += 8);
  }

  // Every canvas tile of the engine's composite, fetched afresh batch after batch; a tile that comes
  // without pixels has nothing on it.
  template <typename Visit>
  void forEachCanvasTile(Visit visit) {
    engineMarkAllTilesDirty(editor->session());
    for (QList<Tile> batch = engineDirtyTiles(editor->session()); !batch.isEmpty();
         batch = engineDirtyTiles(editor->session()))
      for (const Tile& tile : batch) visit(tile);
  }

  static int alphaIn(const Tile& tile, int side, int x, int y) {
    return tile.pixels.isEmpty() ? 0
                                 : static_cast<unsigned char>(tile.pixels[((y % side) * side + x % side) * 4 + 3]);
  }

  // Alpha of the engine's composite at a sheet pixel.
  int alphaAt(QPoint sheet) {
    const int side = int(engineTileSize(editor->session()));
    int alpha = -1;
    forEachCanvasTile([&](const Tile& tile) {
      if (tile.x == sheet.x() / side && tile.y == sheet.y() / side) alpha = alphaIn(tile, side, sheet.x(), sheet.y());
    });
    return alpha;
  }

  // A horizontal pen stroke across the sheet at one pressure.
  void evenStroke(double y, double pressure, quint64& clock) {
    sendPen(canvas.get(), QEvent::TabletPress, onCanvas({900, y}), pressure, clock += 8);
    for (int i = 1; i <= 30; ++i)
      sendPen(canvas.get(), QEvent::TabletMove, onCanvas({900 + 20.0 * i, y}), pressure, clock += 8);
    sendPen(canvas.get(), QEvent::TabletRelease, onCanvas({1500, y}), 0.0, clock += 8);
    settle();
  }

  // The alpha of the composite summed down the sheet's column x, from y0 to y1.
  int inkDown(int x, int y0, int y1) {
    const int side = int(engineTileSize(editor->session()));
    int sum = 0;
    forEachCanvasTile([&](const Tile& tile) {
      if (tile.x != x / side) return;
      for (int y = std::max(y0, tile.y * side); y <= std::min(y1, (tile.y + 1) * side - 1); ++y)
        sum += alphaIn(tile, side, x, y);
    });
    return sum;
  }

  std::unique_ptr<DrawingCanvas> canvas;
};

TEST_F(CanvasOverEngine, PenStrokeThroughTheWidgetEndsInTheLayerAndOnScreen) {
  EXPECT_FALSE(editor->canUndo());
  quint64 clock = 1000;
  penStroke({900, 1300}, {1500, 1300}, clock);
  settle();

  EXPECT_GT(alphaAt({1200, 1300}), 100) << "the mark is in the layer";
  EXPECT_EQ(alphaAt({1200, 1500}), 0) << "and nowhere else";
  EXPECT_TRUE(editor->canUndo());
  EXPECT_TRUE(editor->hasUnsavedChanges());
  EXPECT_EQ(editor->gesture(), Gesture::none);

  // The canvas shows it: dark on the stroke, white paper beside it.
  const QImage shown = canvas->grab().toImage();
  if (qEnvironmentVariableIsSet("QUVREL_CANVAS_SHOT")) shown.save(qEnvironmentVariable("QUVREL_CANVAS_SHOT"));
  // At fit zoom the stroke is a line a pixel or two wide: its darkest pixel near the point.
  const QPoint on = onCanvas({1200, 1300}).toPoint();
  int darkest = 255;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) darkest = std::min(darkest, shown.pixelColor(on + QPoint(dx, dy)).lightness());
  EXPECT_LT(darkest, 128);
  EXPECT_EQ(shown.pixelColor(onCanvas({1200, 1500}).toPoint()), QColor(Qt::white));
}

TEST_F(CanvasOverEngine, PenHeldStillKeepsItsMarkWhenTheRingOpens) {
  quint64 clock = 1000;
  const QPointF start = onCanvas({1000, 1000});
  sendPen(canvas.get(), QEvent::TabletPress, start, 0.9, clock += 8);
  sendPen(canvas.get(), QEvent::TabletMove, onCanvas({1010, 1000}), 0.9, clock += 8);
  ASSERT_TRUE(processEventsUntil([&] { return editor->quickRingOpen(); }));
  EXPECT_EQ(editor->gesture(), Gesture::none);
  sendPen(canvas.get(), QEvent::TabletRelease, onCanvas({1010, 1000}), 0.0, clock += 8);
  settle();
  EXPECT_GT(alphaAt({1005, 1000}), 100);
  EXPECT_TRUE(editor->canUndo());
  EXPECT_TRUE(editor->quickRingOpen()) << "released at the centre: nothing chosen";
}

TEST_F(CanvasOverEngine, SecondFingerTakesBackWhatTheFirstDrew) {
  QPointingDevice* screen = QTest::createTouchDevice();
  const QPoint a = onCanvas({1000, 2000}).toPoint();
  QTest::touchEvent(canvas.get(), screen).press(0, a);
  for (int i = 1; i <= 6; ++i) QTest::touchEvent(canvas.get(), screen).move(0, a + QPoint(6 * i, 0));
  settle();
  const QPoint marked(1000 + int(18 / editor->viewState()->scale), 2000);
  ASSERT_GT(alphaAt(marked), 0) << "the finger drew";
  QTest::touchEvent(canvas.get(), screen).stationary(0).press(1, a + QPoint(0, 120));
  QTest::touchEvent(canvas.get(), screen).move(0, a + QPoint(36, 10)).move(1, a + QPoint(0, 130));
  QTest::touchEvent(canvas.get(), screen).release(0, a + QPoint(36, 10)).release(1, a + QPoint(0, 130));
  settle();
  EXPECT_EQ(alphaAt(marked), 0);
  EXPECT_FALSE(editor->canUndo());
  EXPECT_EQ(editor->gesture(), Gesture::none);
}

TEST_F(CanvasOverEngine, WheelZoomsTheEngineView) {
  const double before = editor->viewState()->scale;
  QWheelEvent e(QPointF(450, 350), canvas->mapToGlobal(QPointF(450, 350)), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas.get(), &e);
  EXPECT_NEAR(editor->viewState()->scale / before, std::pow(1.0015, -100), 1e-4);
}

// The hand's firmness reaches the engine at once: the next stroke at the same pen pressure lays
// less ink, and after a restart (the preferences read again, a new editor) it still does.
TEST_F(CanvasOverEngine, FirmnessShapesTheNextPressureStrokeAndComesBackAfterARestart) {
  quint64 clock = 1000;
  evenStroke(1000, 0.5, clock);
  const int plain = inkDown(1200, 940, 1060);
  ASSERT_GT(plain, 0);

  editor->commitHandSettings({.firmness = 4});
  evenStroke(1400, 0.5, clock);
  const int firm = inkDown(1200, 1340, 1460);
  EXPECT_GT(firm, 0);
  EXPECT_LT(firm, plain * 2 / 3) << "plain " << plain << ", firm " << firm;

  waitForQueuedWrites();
  const QString folder = QFileInfo(preferences->filePath()).absolutePath();
  canvas.reset();
  editor->dispose();
  editor.reset();
  AppPreferences::setInstance(nullptr);
  preferences = std::make_unique<AppPreferences>(folder);
  awaitTask(preferences->load());
  AppPreferences::setInstance(preferences.get());
  EXPECT_DOUBLE_EQ(preferences->values().handFirmness, 4);
  editor = buildStartupEditor(UiText());
  canvas = std::make_unique<DrawingCanvas>(*editor);
  canvas->resize(900, 700);
  canvas->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
  settle();
  evenStroke(1000, 0.5, clock);
  EXPECT_NEAR(inkDown(1200, 940, 1060), firm, firm / 10 + 1) << "the restarted editor sends the stored firmness";
}

// A pen stroke through the widget along sheet points, at one pressure.
void strokeThrough(QWidget* canvas, const std::function<QPointF(QPointF)>& onCanvas, const QList<QPointF>& points,
                   quint64& clock) {
  sendPen(canvas, QEvent::TabletPress, onCanvas(points.first()), 0.8, clock += 8);
  for (qsizetype i = 1; i < points.size(); ++i) sendPen(canvas, QEvent::TabletMove, onCanvas(points[i]), 0.8, clock += 8);
  sendPen(canvas, QEvent::TabletRelease, onCanvas(points.last()), 0.0, clock += 8);
}

TEST_F(CanvasOverEngine, AStrokeAlongARulerPlacedByADragComesOutStraight) {
  const auto toCanvas = [this](QPointF p) { return onCanvas(p); };
  editor->setRulerMode(QStringLiteral("droite"));
  ASSERT_TRUE(editor->rulerAwaitingPlacement());
  quint64 clock = 1000;
  strokeThrough(canvas.get(), toCanvas, {{400, 1000}, {800, 1000}, {1600, 1000}, {2000, 1000}}, clock);
  settle();
  EXPECT_FALSE(editor->rulerAwaitingPlacement());
  EXPECT_FALSE(editor->canUndo()) << "placing the ruler draws nothing";
  // The outline runs across the sheet on the ruler, in canvas pixels.
  const QList<float> outline = editor->guides().rulerPoints();
  ASSERT_EQ(outline.size(), 4);
  EXPECT_NEAR(outline[0], onCanvas({0, 1000}).x(), 0.5);
  EXPECT_NEAR(outline[1], onCanvas({0, 1000}).y(), 0.5);
  EXPECT_NEAR(outline[2], onCanvas({2480, 1000}).x(), 0.5);

  // A stroke begun near it wobbles 60 sheet pixels either way and is laid on it.
  QList<QPointF> wobbly;
  for (int i = 0; i <= 40; ++i) wobbly << QPointF(500 + 35 * i, 1020 + 60 * std::sin(i * 0.7));
  strokeThrough(canvas.get(), toCanvas, wobbly, clock);
  settle();
  for (const int x : {700, 1200, 1800}) {
    SCOPED_TRACE(x);
    EXPECT_GT(inkDown(x, 980, 1020), 0);
    EXPECT_EQ(inkDown(x, 900, 975), 0);
    EXPECT_EQ(inkDown(x, 1025, 1100), 0);
  }

  // Off again: the same stroke wobbles.
  editor->setRulerMode(QStringLiteral("aucune"));
  for (QPointF& p : wobbly) p.ry() += 800;
  strokeThrough(canvas.get(), toCanvas, wobbly, clock);
  settle();
  // At the crests of the wobble, 60 pixels off its middle.
  EXPECT_GT(inkDown(570, 1860, 1900), 0);
  EXPECT_GT(inkDown(745, 1740, 1780), 0);
}

TEST_F(CanvasOverEngine, VanishingPointsStayOnTheSheetAndStrokesRunTowardThem) {
  editor->applyPerspectivePreset(2);
  const QList<QPointF> points = editor->vanishingPoints();
  ASSERT_EQ(points.size(), 2);
  // The view zooms in twice and pans: the points keep their sheet pixels and are picked there.
  editor->zoomAt(QPointF(450, 350), 2);
  editor->viewPan(60, -40);
  editor->refreshView();
  settle();
  EXPECT_EQ(editor->vanishingPoints(), points);
  EXPECT_EQ(editor->vanishingPointAt(onCanvas(points[1])), 1);
  EXPECT_EQ(editor->vanishingPointAt(onCanvas(points[0])), 0);

  // A stroke that sets off toward the right point runs on the line from its start to it.
  const QList<float> t6 = editor->viewState()->transform;
  const QTransform view(t6[0], t6[1], t6[2], t6[3], t6[4], t6[5]);
  const QPointF start = view.inverted().map(QPointF(450, 450)), toward = points[1] - start;
  const QPointF across = QPointF(-toward.y(), toward.x()) / std::hypot(toward.x(), toward.y());
  QList<QPointF> wobbly;
  for (int i = 0; i <= 25; ++i) wobbly << start + toward * (0.016 * i) + across * (12 * std::sin(i * 0.9));
  quint64 clock = 1000;
  strokeThrough(canvas.get(), [this](QPointF p) { return onCanvas(p); }, wobbly, clock);
  settle();
  for (const double t : {0.1, 0.2, 0.3}) {
    SCOPED_TRACE(t);
    const QPoint on = (start + toward * t).toPoint();
    EXPECT_GT(alphaAt(on), 0);
    EXPECT_EQ(alphaAt((start + toward * t + across * 40).toPoint()), 0);
    EXPECT_EQ(alphaAt((start + toward * t - across * 40).toPoint()), 0);
  }
}

// A bubble made through the engine shows on the canvas where it is, and follows its drag and undo.
TEST_F(CanvasOverEngine, ABubbleShowsWhereItIsAndFollowsItsDragAndUndo) {
  constexpr quint32 kFill = 0xFF3E7A52u;
  auto shownAt = [&](QPointF sheet) {
    settle(100);
    return canvas->grab().toImage().pixelColor(onCanvas(sheet).toPoint());
  };
  const QPointF a = onCanvas({900, 900}), b = onCanvas({1500, 1300});
  const quint64 id = engineAddBubble(editor->session(), QStringLiteral("caption"), a.x(), a.y(), b.x(), b.y());
  ASSERT_NE(id, 0u);
  LetteringItem item = *engineLetteringItem(editor->session(), id);
  item.fillColour = qint32(kFill);
  engineUpdateLetteringItem(editor->session(), item);
  editor->refreshLayerState();
  ASSERT_TRUE(editor->lettering().pictures().contains(id));
  EXPECT_EQ(shownAt({1000, 1250}), QColor(kFill)) << "inside the caption, clear of its words";
  EXPECT_EQ(shownAt({700, 1250}), QColor(Qt::white)) << "the sheet beside it";

  const QPointF from = onCanvas({1200, 1100}), to = onCanvas({1200, 1700});
  ASSERT_TRUE(engineBeginBubbleDrag(editor->session(), id, QStringLiteral("move"), from.x(), from.y()));
  engineDragBubble(editor->session(), to.x(), to.y(), false);
  engineEndBubbleDrag(editor->session());
  editor->refreshLayerState();
  EXPECT_EQ(shownAt({1000, 1850}), QColor(kFill)) << "moved down by 600";
  EXPECT_EQ(shownAt({1000, 1000}), QColor(Qt::white)) << "gone from where it was";

  editor->undo();
  EXPECT_EQ(shownAt({1000, 1250}), QColor(kFill));
  EXPECT_EQ(shownAt({1000, 1850}), QColor(Qt::white));
  editor->undo();
  editor->undo();
  EXPECT_TRUE(editor->lettering().items().isEmpty());
  EXPECT_EQ(shownAt({1000, 1250}), QColor(Qt::white));
}

}  // namespace
}  // namespace quvrel::test
