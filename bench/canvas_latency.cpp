// Latency of the canvas: from a pen event reaching the drawing canvas to the end of the repaint
// that shows its mark, through the whole road (routing, editor, engine stroke, tile fetch and
// decode, repaint). Replays one pen stroke at 200 Hz on the default sheet, at fit zoom and at
// 400 %, and prints the median and worst latency and the tiles fetched per frame; then the same
// with the minimap and the board preview open over the canvas, both following the stroke
// (QUVREL_BENCH_SHOT names a PNG file for the workspace as the strokes left it). Last, 200
// characters typed into a bubble through its text field, each timed from the key event to the end
// of the repaint that shows it and its caret.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "bench_editor.h"
#include "bridge/engine_calls.h"
#include "canvas/board_preview_editor.h"
#include "canvas/board_preview_window.h"
#include "canvas/drawing_canvas.h"
#include "canvas/minimap_window.h"
#include "editor/editor_controller.h"
#include "lettering/bubble_text_field.h"
#include "lettering/lettering_controller.h"

using namespace quvrel;

namespace {

constexpr int kSamples = 1000;        // 5 s of pen at 200 Hz
constexpr int kSampleMs = 5;

// One pen event on its way to the screen: when it reached the canvas, the tile under it, the
// version of that tile asked for before it, and the tile's image once its fetch had begun.
struct Pending {
  qint64 sentNs = 0;
  QPoint tile;
  std::optional<quint64> versionBefore;
  std::optional<qint64> imageAtFetch;
  qint64 fetchNs = 0;
  std::size_t serial = 0;
  quint64 newestBefore = 0;
  bool noDab = false;
};

// The canvas, with the end of each repaint reported.
class TimedCanvas : public DrawingCanvas {
 public:
  using DrawingCanvas::DrawingCanvas;
  std::function<void()> painted;
  std::function<void()> paintStarted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (paintStarted) paintStarted();
    QElapsedTimer t;
    t.start();
    DrawingCanvas::paintEvent(event);
    paintMs.push_back(t.nsecsElapsed() / 1e6);
    if (painted) painted();
  }

 public:
  std::vector<double> paintMs;
};

const QPointingDevice* stylus() {
  static const QPointingDevice* d = new QPointingDevice(
      QStringLiteral("bench pen"), 4711, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  return d;
}

void sendPen(QWidget* w, QEvent::Type type, QPointF pos, double pressure, quint64 ms) {
  const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
  QTabletEvent e(type, stylus(), pos, w->mapToGlobal(pos), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                 type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
  e.setTimestamp(ms);
  QApplication::sendEvent(w, &e);
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(q * (v.size() - 1) + 0.5))];
}

struct RunFigures {
  double zoom = 0;
  std::vector<double> latencyMs;
  std::vector<double> tilesPerFrame;
  int frames = 0;
  int unseen = 0;      // events whose fetched tile never showed a new image
  int withoutDab = 0;  // events between two dabs of the brush: nothing new to show
  std::vector<double> toFetchMs;
};

RunFigures replay(EditorController& editor, TimedCanvas& canvas, double zoomFactor) {
  RunFigures figures;
  editor.fitView();
  if (zoomFactor != 1.0) {
    // From fit to 400 %, about the centre of the drawing area.
    const double to = 4.0 / editor.viewState()->scale;
    editor.zoomAt(QPointF(canvas.width() / 2.0, canvas.height() / 2.0), to);
  }
  figures.zoom = editor.viewState()->scale;
  // The tiles of the new view are fetched before the pen comes, so that every run starts alike.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const QList<float> t = editor.viewState()->transform;
  const int side = editor.canvasTileSize();
  auto sheetOf = [&](QPointF c) {
    const double det = t[0] * t[3] - t[1] * t[2];
    const double x = c.x() - t[4], y = c.y() - t[5];
    return QPointF((t[3] * x - t[2] * y) / det, (-t[1] * x + t[0] * y) / det);
  };
  auto tileOf = [&](QPointF c) {
    const QPointF s = sheetOf(c);
    return QPoint(int(std::floor(s.x() / side)), int(std::floor(s.y() / side)));
  };

  // A looping path over the sheet where it shows, 150 to 1200 pixels a second.
  const QRectF sheetOnCanvas =
      QTransform(t[0], t[1], t[2], t[3], t[4], t[5]).mapRect(QRectF(QPointF(0, 0), QSizeF(editor.canvasSize())));
  const QRectF area = sheetOnCanvas.intersected(QRectF(canvas.rect())).adjusted(40, 40, -40, -40);
  std::vector<QPointF> path;
  std::vector<double> pressure;
  QPointF p = area.center() - QPointF(area.width() / 4, 0);
  double heading = 0;
  for (int i = 0; i < kSamples; ++i) {
    const double speed = 150 + 1050 * (0.5 + 0.5 * std::sin(i * 0.013));
    heading += 0.035 * std::sin(i * 0.021);
    p += QPointF(std::cos(heading), std::sin(heading)) * speed * kSampleMs / 1000.0;
    if (!area.contains(p)) heading += M_PI / 2;
    p.setX(std::clamp(p.x(), area.left(), area.right()));
    p.setY(std::clamp(p.y(), area.top(), area.bottom()));
    path.push_back(p);
    pressure.push_back(0.35 + 0.6 * std::abs(std::sin(i * 0.01)));
  }

  std::deque<Pending> pending;
  QHash<QPoint, qint64> shownKeys;
  for (auto it = editor.tiles().images().cbegin(); it != editor.tiles().images().cend(); ++it)
    shownKeys.insert(it.key(), it->cacheKey());
  QElapsedTimer clock;
  clock.start();

  canvas.painted = [&] {
    const qint64 now = clock.nsecsElapsed();
    int changed = 0;
    for (auto it = editor.tiles().images().cbegin(); it != editor.tiles().images().cend(); ++it)
      if (shownKeys.value(it.key()) != it->cacheKey()) {
        ++changed;
        shownKeys.insert(it.key(), it->cacheKey());
      }
    if (changed > 0) {
      figures.tilesPerFrame.push_back(changed);
      ++figures.frames;
    }
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->imageAtFetch && !editor.tiles().image(it->tile).isNull() &&
          editor.tiles().image(it->tile).cacheKey() != *it->imageAtFetch) {
        figures.latencyMs.push_back((now - it->sentNs) / 1e6);
        figures.toFetchMs.push_back((it->fetchNs - it->sentNs) / 1e6);
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  };
  // The newest tile version the editor has asked for, over the tiles it holds.
  auto newestVersion = [&](QPoint around) {
    quint64 newest = 0;
    for (auto it = editor.tiles().images().cbegin(); it != editor.tiles().images().cend(); ++it)
      newest = std::max(newest, editor.tiles().version(it.key()).value_or(0));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        newest = std::max(newest, editor.tiles().version(around + QPoint(dx, dy)).value_or(0));
    return newest;
  };
  // Runs after the editor's after-frame fetch that took the event in: the tile its dabs changed,
  // or nothing when the event laid no new dab (the brush spaces its dabs).
  auto noteFetch = [&](std::size_t serial) {
    for (Pending& e : pending) {
      if (e.serial != serial) continue;
      // The tile under the event first, then its neighbours (a tile seen for the first time has
      // a version before it has an image).
      QPoint changedTile(-1, -1);
      for (int ring = 0; ring <= 1 && changedTile.x() < 0; ++ring)
        for (int dy = -ring; dy <= ring && changedTile.x() < 0; ++dy)
          for (int dx = -ring; dx <= ring && changedTile.x() < 0; ++dx) {
            const QPoint key = e.tile + QPoint(dx, dy);
            if (editor.tiles().version(key).value_or(0) > e.newestBefore) changedTile = key;
          }
      if (changedTile == QPoint(-1, -1)) {
        e.noDab = true;
        break;
      }
      e.tile = changedTile;
      e.imageAtFetch = editor.tiles().image(changedTile).cacheKey();
      e.fetchNs = clock.nsecsElapsed();
      break;
    }
    std::erase_if(pending, [&](const Pending& e) {
      if (e.noDab) ++figures.withoutDab;
      return e.noDab;
    });
  };

  int next = 0;
  const quint64 baseMs = 100000 + quint64(zoomFactor * 1000);
  QTimer pen;
  pen.setTimerType(Qt::PreciseTimer);
  pen.setInterval(kSampleMs);
  QObject::connect(&pen, &QTimer::timeout, [&] {
    if (next >= kSamples) {
      pen.stop();
      return;
    }
    Pending e;
    e.tile = tileOf(path[next]);
    e.versionBefore = editor.tiles().version(e.tile);
    e.newestBefore = newestVersion(e.tile);
    e.serial = std::size_t(next);
    e.sentNs = clock.nsecsElapsed();
    pending.push_back(e);
    sendPen(&canvas, next == 0 ? QEvent::TabletPress : QEvent::TabletMove, path[next], pressure[next],
            baseMs + quint64(next * kSampleMs));
    QTimer::singleShot(0, [&noteFetch, serial = std::size_t(next)] { noteFetch(serial); });
    ++next;
  });
  pen.start();
  QElapsedTimer wall;
  while (next < kSamples) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The last marks: a little longer, then whatever still waits never showed.
  wall.restart();
  while (!pending.empty() && wall.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  sendPen(&canvas, QEvent::TabletRelease, path.back(), 0, baseMs + quint64(kSamples * kSampleMs));
  QCoreApplication::processEvents();
  canvas.painted = {};
  figures.unseen = int(pending.size());
  return figures;
}

// The board preview over a page of six panels whose first is the sheet open in the editor: the
// benchmark's sheet is a free one, which has no page of its own.
class BenchBoard : public BoardPreviewEditor {
 public:
  explicit BenchBoard(EditorController& editor) : editor_(editor) {
    const QSize sheet = editor.canvasSize();
    page_.title = QStringLiteral("Page 1");
    page_.pageWidth = sheet.width() * 2 + 30;
    page_.pageHeight = sheet.height() * 3 + 40;
    page_.borderWidth = 4;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 2; ++column) {
        const double l = 10 + column * (sheet.width() + 10), t = 10 + row * (sheet.height() + 10);
        page_.panels.append(QPolygonF(QRectF(l, t, sheet.width(), sheet.height())));
        page_.bounds.append({l, t, double(sheet.width()), double(sheet.height())});
        QImage picture(120, 170, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(200, 190, 170));
        page_.pictures.append(picture);
      }
    page_.livePanelIndex = 0;
  }
  QSize canvasSize() const override { return editor_.canvasSize(); }
  int canvasTileSize() const override { return editor_.canvasTileSize(); }
  const QHash<QPoint, QImage>& canvasTileImages() const override { return editor_.canvasTileImages(); }
  void onRepaint(QObject* receiver, std::function<void()> callback) override {
    editor_.onRepaint(receiver, std::move(callback));
  }
  const UiText& texts() const override { return editor_.texts(); }
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    editor_.onChanged(receiver, std::move(callback));
  }
  int canvasRevision() const override { return editor_.canvasRevision(); }
  std::optional<BoardSheet> boardSheet() const override { return page_; }
  QPointF boardPreviewPlace() const override { return {80, 84}; }
  QSizeF boardPreviewSize() const override { return {240, 340}; }
  void moveBoardPreview(QPointF, QSizeF) override {}
  void resizeBoardPreview(QPointF) override {}
  void saveWindowLayout() override {}
  void toggleBoardPreview() override {}

 private:
  EditorController& editor_;
  BoardSheet page_;
};

constexpr int kTypedCharacters = 200;

// Types into a speech bubble in the middle of the canvas, one key event at a time through the
// bubble's text field, and times each from the event to the end of the repaint after it.
std::vector<double> typeIntoBubble(EditorController& editor, TimedCanvas& canvas, QWidget& host,
                                   std::vector<double>& handledMs) {
  std::vector<double> latencyMs;
  editor.fitView();
  editor.selectTool(QStringLiteral("bulle"));
  BubbleTextField field(editor.lettering(), &host);
  field.show();
  const QPointF c(canvas.width() / 2.0, canvas.height() / 2.0);
  const quint64 id = engineAddBubble(editor.session(), QStringLiteral("speech"), c.x() - 160, c.y() - 110, c.x() + 160,
                                     c.y() + 110);
  editor.refreshLayerState();
  editor.lettering().select(id);
  editor.lettering().beginTextEdit();
  const QString text = QStringLiteral("Ça alors, où étais-tu passé ? Je t’ai cherché là-bas, près de la fenêtre… ");
  QElapsedTimer clock;
  clock.start();
  bool painted = false;
  qint64 started = 0;
  std::vector<double> toStart;
  canvas.painted = [&] { painted = true; };
  canvas.paintStarted = [&] {
    if (!started) started = clock.nsecsElapsed();
  };
  for (int i = 0; i < kTypedCharacters; ++i) {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    const QString typed(text[i % text.size()]);
    painted = false;
    started = 0;
    const qint64 sent = clock.nsecsElapsed();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(&field, &release);
    handledMs.push_back((clock.nsecsElapsed() - sent) / 1e6);
    QElapsedTimer wait;
    wait.start();
    while (!painted && wait.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (painted) latencyMs.push_back((clock.nsecsElapsed() - sent) / 1e6);
    if (started) toStart.push_back((started - sent) / 1e6);
  }
  canvas.painted = nullptr;
  canvas.paintStarted = nullptr;
  if (qEnvironmentVariableIsSet("QUVREL_BENCH_DETAIL"))
    std::printf("to the repaint's start: median %.2f ms\n", percentile(toStart, 0.5));
  const std::optional<LetteringItem> item = engineLetteringItem(editor.session(), id);
  if (!item || item->text.size() != kTypedCharacters)
    std::printf("  (the bubble holds %lld characters, not %d)\n", item ? qlonglong(item->text.size()) : -1LL,
                kTypedCharacters);
  editor.lettering().endTextEditIfEditing();
  return latencyMs;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::BenchEditorHome home;
  std::unique_ptr<EditorController> editor = home.startEditor();
  // The workspace: the canvas fills it; the floating windows open over it for the second runs.
  QWidget host;
  host.resize(1280, 800);
  TimedCanvas canvas(*editor, &host);
  canvas.setGeometry(0, 0, 1280, 800);
  host.show();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  BenchBoard board(*editor);

  std::printf("Canvas latency, %d pen events at 200 Hz on the %d x %d sheet, canvas 1280 x 800\n", kSamples,
              editor->canvasSize().width(), editor->canvasSize().height());
  std::printf("| windows | view | median | 95 %% | worst | tiles per frame (median / most) | frames | events with a new dab |\n");
  double medians[2][2] = {};
  int mapPaints = 0, boardPaints = 0;
  for (int open = 0; open < 2; ++open) {
    std::unique_ptr<MinimapWindow> minimap;
    std::unique_ptr<BoardPreviewWindow> preview;
    struct PaintCount : QObject {
      int* count;
      explicit PaintCount(int* c) : count(c) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++*count;
        return false;
      }
    };
    PaintCount mapCount(&mapPaints), boardCount(&boardPaints);
    if (open) {
      minimap = std::make_unique<MinimapWindow>(*editor, nullptr, &host);
      minimap->setGeometry(QRect(QPoint(1280 - 12 - minimap->sizeHint().width(), 800 - 12 - minimap->sizeHint().height()),
                                 minimap->sizeHint()));
      minimap->map()->installEventFilter(&mapCount);
      minimap->show();
      preview = std::make_unique<BoardPreviewWindow>(board, &host);
      preview->view()->installEventFilter(&boardCount);
      preview->show();
      settle.restart();
      while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      mapPaints = boardPaints = 0;
    }
    for (int z = 0; z < 2; ++z) {
      const double zoom = z == 0 ? 1.0 : 4.0;
      canvas.paintMs.clear();
      const RunFigures f = replay(*editor, canvas, zoom);
      medians[open][z] = percentile(f.latencyMs, 0.5);
      if (qEnvironmentVariableIsSet("QUVREL_BENCH_DETAIL"))
        std::printf("paint: median %.2f, 95 %% %.2f, worst %.2f ms over %zu paints; latency 99 %% %.2f\n",
                    percentile(canvas.paintMs, 0.5), percentile(canvas.paintMs, 0.95),
                    *std::max_element(canvas.paintMs.begin(), canvas.paintMs.end()), canvas.paintMs.size(),
                    percentile(f.latencyMs, 0.99));
      if (qEnvironmentVariableIsSet("QUVREL_BENCH_DETAIL"))
        std::printf("to the fetch: median %.2f, 95 %% %.2f, worst %.2f\n", percentile(f.toFetchMs, 0.5),
                    percentile(f.toFetchMs, 0.95), percentile(f.toFetchMs, 1.0));
      std::printf("| %s | %s (zoom %.2f) | %.2f ms | %.2f ms | %.2f ms | %.0f / %.0f | %d | %d of %d |\n",
                  open ? "minimap and board preview" : "none", zoom == 1.0 ? "fit" : "400 %", f.zoom,
                  percentile(f.latencyMs, 0.5), percentile(f.latencyMs, 0.95),
                  f.latencyMs.empty() ? 0.0 : *std::max_element(f.latencyMs.begin(), f.latencyMs.end()),
                  percentile(f.tilesPerFrame, 0.5),
                  f.tilesPerFrame.empty() ? 0.0 : *std::max_element(f.tilesPerFrame.begin(), f.tilesPerFrame.end()),
                  f.frames, int(f.latencyMs.size()), kSamples);
      if (f.unseen > 0) std::printf("  (%d events whose new dabs never showed)\n", f.unseen);
    }
    if (open && qEnvironmentVariableIsSet("QUVREL_BENCH_SHOT")) host.grab().save(qEnvironmentVariable("QUVREL_BENCH_SHOT"));
    if (open) {
      std::printf("while open: the minimap painted %d times, the board preview %d times\n", mapPaints, boardPaints);
    }
  }
  for (int z = 0; z < 2; ++z) {
    const double added = medians[1][z] - medians[0][z];
    std::printf("%s: the windows add %+.2f ms to the median%s\n", z == 0 ? "fit" : "400 %", added,
                added > 1.0 ? " -- WARNING: more than 1 ms" : " (within 1 ms)");
  }

  std::vector<double> handled;
  canvas.paintMs.clear();
  const std::vector<double> typing = typeIntoBubble(*editor, canvas, host, handled);
  std::printf("Typing into a bubble, %d characters through its text field, key event to repainted caret:\n",
              kTypedCharacters);
  const double typingMedian = percentile(typing, 0.5);
  std::printf("| keys shown | median | 95 %% | worst |\n| %zu of %d | %.2f ms | %.2f ms | %.2f ms |\n", typing.size(),
              kTypedCharacters, typingMedian, percentile(typing, 0.95),
              typing.empty() ? 0.0 : *std::max_element(typing.begin(), typing.end()));
  std::printf("the key handled (the engine's text, layout and picture, the items read again): median %.2f ms, "
              "worst %.2f ms\n",
              percentile(handled, 0.5), handled.empty() ? 0.0 : *std::max_element(handled.begin(), handled.end()));
  if (qEnvironmentVariableIsSet("QUVREL_BENCH_DETAIL"))
    std::printf("typing paints: median %.2f ms, worst %.2f ms over %zu paints\n", percentile(canvas.paintMs, 0.5),
                canvas.paintMs.empty() ? 0.0 : *std::max_element(canvas.paintMs.begin(), canvas.paintMs.end()),
                canvas.paintMs.size());
  if (typingMedian > 8.0) std::printf("WARNING: the median keystroke takes more than 8 ms to show\n");
  editor->dispose();
  return 0;
}
