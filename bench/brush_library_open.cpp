// Figures of the brush library's first opening, offscreen over the real engine library: the
// longest time the UI thread is held while the panel opens and its cards' samples fill in (a
// 1 ms timer notes every gap between its ticks), and the time until every sample shows. For
// reference, the same samples (same brushes, colour and size) rendered and decoded one after
// another on the UI thread, as a library that renders them where it paints would.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "base/errors.h"
#include "bench_editor.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "tools/brush_library.h"
#include "tools/brush_library_panel.h"
#include "tools/library_samples.h"

using namespace quvrel;

namespace {

constexpr double kFrameMs = 16;

// The longest gap between two ticks of a 1 ms timer, while it runs.
class HoldProbe {
 public:
  HoldProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void start() {
    longest_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  double stop() {
    timer_.stop();
    return bench::ms(longest_);
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::BenchEditorHome home;
  if (!home.started()) {
    std::fprintf(stderr, "the engine library did not start\n");
    return 1;
  }
  std::unique_ptr<EditorController> editor = home.startEditor();
  // The imported sets of the brushes folder, when the engine lists them.
  int imported = 0;
  bool listed = false;
  QString failure;
  auto list = [&]() -> QCoro::Task<> {
    try {
      auto loading = loadImportedBrushSets();
      co_await std::move(loading);
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    listed = true;
  };
  QCoro::Task<> listing = list();
  QElapsedTimer waited;
  waited.start();
  while (!listed && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  for (const ImportedBrushSet& set : BrushLibrary::instance().sets()) imported += int(set.brushes.size());
  if (!failure.isEmpty() || !listed)
    std::printf("imported sets: none (%s)\n", listed ? qPrintable(failure) : "the engine did not answer");

  QWidget window;
  window.resize(420, 1000);
  auto* panel = new BrushLibraryPanel(*editor, ImportedBrushCalls::engine(), &window);
  panel->setGeometry(0, 0, BrushLibraryPanel::kWidth, 960);
  std::vector<LibrarySamples::Request> requests;
  for (const BrushCard* card : panel->builtInCards())
    if (card->showsSample()) requests.push_back({card->id(), editor->colour()});
  for (const BrushCard* card : panel->imported()->cards()) requests.push_back({card->id(), editor->colour()});

  LibrarySamples& samples = editor->librarySamples();
  HoldProbe probe;
  probe.start();
  QElapsedTimer opening;
  opening.start();
  window.show();
  const double showMs = bench::ms(opening.nsecsElapsed());
  double firstMs = -1;
  while (opening.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (firstMs < 0)
      for (const BrushCard* card : panel->builtInCards())
        if (!card->sample().isNull()) {
          firstMs = bench::ms(opening.nsecsElapsed());
          break;
        }
    if (samples.pending() == 0 && samples.renderingCount() == 0 && opening.elapsed() > 50) break;
  }
  const double allMs = bench::ms(opening.nsecsElapsed());
  const double heldMs = probe.stop();
  int shown = 0, givenUp = 0;
  for (const LibrarySamples::Request& r : requests) {
    if (samples.image(r.key())) ++shown;
    if (samples.givenUp(r.key())) ++givenUp;
  }

  // The reference: every sample on the UI thread, one after another, under the same probe.
  probe.start();
  QElapsedTimer serial;
  serial.start();
  qint64 longestOne = 0;
  int rendered = 0;
  for (const LibrarySamples::Request& r : requests) {
    QElapsedTimer one;
    one.start();
    try {
      const QImage image = imageFromRaw(engineRenderBrushSample(r.id, LibrarySamples::kWidth, LibrarySamples::kHeight,
                                                                 qint32(r.colour), -1, -1, -1));
      if (!image.isNull()) ++rendered;
    } catch (const std::exception&) {
    }
    longestOne = std::max(longestOne, one.nsecsElapsed());
  }
  const double serialMs = bench::ms(serial.nsecsElapsed());
  QCoreApplication::processEvents();
  const double serialHeldMs = probe.stop();

  std::printf("Brush library, first opening: %d built-in brushes, %d imported, samples of %d x %d px, %d at a time\n",
              int(requests.size()) - imported, imported, LibrarySamples::kWidth, LibrarySamples::kHeight,
              LibrarySamples::kParallel);
  std::printf("| what | figure |\n|---|---|\n");
  std::printf("| showing the panel (the show call) | %.1f ms |\n", showMs);
  std::printf("| longest UI-thread hold while it opens and fills | %.1f ms |\n", heldMs);
  std::printf("| first sample shown | %.1f ms |\n", firstMs);
  std::printf("| every sample shown (%d shown, %d given up) | %.1f ms |\n", shown, givenUp, allMs);
  std::printf("| the same %d samples one after another on the UI thread | %.1f ms (longest one %.1f ms, UI thread held %.1f ms) |\n",
              rendered, serialMs, bench::ms(longestOne), serialHeldMs);
  if (heldMs > kFrameMs)
    std::printf("warning: the UI thread was held %.1f ms while the library opened, over a frame (%.0f ms)\n", heldMs,
                kFrameMs);
  panel->hide();
  editor->dispose();
  return 0;
}
