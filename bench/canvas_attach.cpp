// How long the UI thread waits when the editor attaches a large sheet and while the artist zooms
// it: the attach call itself, then the longest single event the UI thread handles (a tile batch,
// a decode that landed, a repaint, the thumbnails) until the canvas has every tile it shows, then
// the longest during wheel zooms in and out (each zoom call counted as an event too). A 16000 x 16000 sheet, fresh (every tile empty) and with a dot in
// every canvas tile (every tile has pixels), in a 1280 x 800 canvas; offscreen. The default sheet
// with a dot in every tile is measured first, for comparison: what any repaint of the canvas costs.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "bench_editor.h"
#include "timed_application.h"
#include "bridge/engine_calls.h"
#include "canvas/drawing_canvas.h"
#include "editor/editor_controller.h"

using namespace quvrel;
using quvrel::bench::Held;
using quvrel::bench::TimedApplication;
using quvrel::bench::threadCpuMs;

namespace {

constexpr double kLimitMs = 16.0;

double msOf(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Runs the event loop until `done` holds (or `limitMs` passes); answers the longest event, and
// when the editor's tiles last changed (a batch came, a decode or its reduced copies landed).
Held longestEvent(const std::function<bool()>& done, double limitMs, const EditorController* editor = nullptr,
                  double* tilesInMs = nullptr) {
  auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
  app->held = {};
  app->longestEvent.clear();
  QElapsedTimer total;
  total.start();
  auto tilesNow = [editor] {
    return editor ? std::tuple(editor->tiles().versionCount(), editor->tiles().images().size(),
                               editor->tiles().reductions().size())
                  : std::tuple(0, qsizetype(0), qsizetype(0));
  };
  auto tiles = tilesNow();
  double lastChange = 0;
  // Waits for events rather than spinning, so the loop itself does not load the machine.
  QTimer wake;
  wake.start(5);
  while (!done() && msOf(total) < limitMs) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (tilesNow() != tiles) tiles = tilesNow(), lastChange = msOf(total);
  }
  if (tilesInMs) *tilesInMs = lastChange;
  if (qEnvironmentVariableIsSet("QUVREL_BENCH_DETAIL"))
    std::printf("  longest: %.2f ms (CPU %.2f ms), %s\n", app->held.wallMs, app->held.cpuMs,
                qPrintable(app->longestEvent));
  return app->held;
}

// Quiet: no tile fetch waiting and nothing new for a while (decodes and thumbnails done).
std::function<bool()> settled(EditorController& editor) {
  auto quietSince = std::make_shared<QElapsedTimer>();
  auto lastRevision = std::make_shared<int>(-1);
  return [&editor, quietSince, lastRevision] {
    if (editor.refreshScheduled() || editor.canvasRevision() != *lastRevision) {
      *lastRevision = editor.canvasRevision();
      quietSince->start();
      return false;
    }
    return quietSince->isValid() && quietSince->elapsed() > 400;
  };
}

// A dot of ink in every canvas tile, drawn through the engine's own strokes.
void dotEveryTile(const DrawingSession& sheet, int width, int height) {
  engineSetViewportSize(sheet, 1280, 800);
  engineFitView(sheet);
  BrushSettings brush;
  brush.brush = QStringLiteral("stylo");
  brush.size = 6;
  brush.opacity = 1;
  brush.colour = qint32(0xFF000000u);
  QCoro::waitFor(engineSetBrush(sheet, brush));
  const QList<float> t = engineViewState(sheet).transform;
  const int side = int(engineTileSize(sheet));
  for (int y = side / 2; y < height; y += side)
    for (int x = side / 2; x < width; x += side) {
      const float cx = t[0] * x + t[2] * y + t[4], cy = t[1] * x + t[3] * y + t[5];
      engineBeginStroke(sheet, cx, cy, 1.0);
      engineStrokeTo(sheet, cx + 0.05f, cy, 1.0);
      engineStopStroke(sheet);
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  bench::BenchEditorHome home;
  std::unique_ptr<EditorController> editor = home.startEditor();
  DrawingCanvas canvas(*editor);
  canvas.resize(1280, 800);
  canvas.show();
  longestEvent(settled(*editor), 5000);

  std::printf("Attaching a sheet in a 1280 x 800 canvas; the 16000 x 16000 figures must stay under %.0f ms\n",
              kLimitMs);
  std::printf("| sheet | attach call | longest wait until every shown tile is in (time to it) | longest wait while "
              "zooming | canvas tiles with pixels |\n");
  // Wall time, then the UI thread's own CPU time: on a loaded machine the first also holds the
  // time other programs had the processor.
  auto heldText = [](const Held& h) { return QStringLiteral("%1 ms (CPU %2 ms)").arg(h.wallMs, 0, 'f', 2).arg(h.cpuMs, 0, 'f', 2); };
  bool over = false;
  const struct {
    int width, height;
    bool dotted;
    bool held;  // to the limit
  } sheets[] = {{2480, 3508, true, false}, {16000, 16000, false, true}, {16000, 16000, true, true}};
  for (const auto& c : sheets) {
    const bool dotted = c.dotted;
    DrawingSession sheet = engineNewSheet(c.width, c.height, QStringLiteral("Couleurs"));
    if (dotted) dotEveryTile(sheet, c.width, c.height);

    QElapsedTimer clock;
    clock.start();
    double cpu = threadCpuMs();
    DrawingSession previous = editor->attachSession(sheet);
    Held attach;
    attach.add(msOf(clock), threadCpuMs() - cpu);
    previous.dispose();
    double inMs = 0;
    const Held fetch = longestEvent(settled(*editor), 120000, editor.get(), &inMs);

    // Wheel zooms about the canvas centre, as the wheel handler makes them, each followed by the
    // turns that fetch and show what it brought into view.
    Held zoom;
    const QPointF centre(640, 400);
    for (const double factor : {1.25, 1.25, 1.25, 1.25, 1.25, 1.25, 1.25, 1.25, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8}) {
      clock.restart();
      cpu = threadCpuMs();
      editor->zoomAt(centre, factor);
      zoom.add(msOf(clock), threadCpuMs() - cpu);
      zoom.add(longestEvent(settled(*editor), 60000));
    }
    const int withPixels = int(editor->tiles().images().size());
    std::printf("| %d x %d, %s | %s | %s (%.0f ms) | %s | %d of %d |\n", c.width, c.height,
                dotted ? "a dot in every tile" : "fresh", qPrintable(heldText(attach)), qPrintable(heldText(fetch)),
                inMs, qPrintable(heldText(zoom)), withPixels, editor->tiles().versionCount());
    over = over || (c.held && std::max({attach.wallMs, fetch.wallMs, zoom.wallMs}) > kLimitMs);
  }
  if (over) std::printf("WARNING: the UI thread waited longer than %.0f ms\n", kLimitMs);
  editor->dispose();
  return 0;
}
