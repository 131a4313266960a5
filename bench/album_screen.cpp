// The album screen on a painted album of 41 pages and 241 panels, offscreen in a 1600 × 1000
// window: the time from building the screen to its first frame, the longest single event the
// UI thread handles while every panel's picture arrives (fetched from the engine and decoded on
// the workers), and, in the same run, the time to decode the same picture bytes with
// QImage::fromData on one thread. Warns when the UI thread is held over a frame (16 ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "album_fixture.h"
#include "bench_editor.h"
#include "core/document_controller.h"
#include "core/fonts.h"
#include "home/album_screen.h"
#include "timed_application.h"

using namespace quvrel;

namespace {

constexpr double kFrameMs = 16.0;

double msOf(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Notes the end of the first paint of a widget.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::TimedApplication app(argc, argv);
  bench::BenchEditorHome home;
  registerBundledFonts();  // as the application does at its start
  if (!home.started()) {
    std::fprintf(stderr, "the engine library did not start\n");
    return 1;
  }
  QElapsedTimer building;
  building.start();
  bench::PaintedAlbum album = bench::buildPaintedAlbum(home.filePath(QStringLiteral("Album.qvx")));
  std::printf("album: %d pages (the cover included), %d painted panels, built in %.0f ms\n", album.pages, album.panels,
              msOf(building));

  DocumentController document;
  document.setTexts(UiText::load(QLocale(QLocale::English)));
  bench::waitOn(document.setProject(album.project));
  if (document.screen() != Screen::album) {
    std::fprintf(stderr, "the album did not open on its album screen\n");
    return 1;
  }

  QWidget window;
  window.setObjectName(QStringLiteral("benchWindow"));
  window.resize(1600, 1000);
  window.show();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  app.held = {};
  app.events = 0;
  QElapsedTimer firstFrame;
  firstFrame.start();
  auto* screen = new AlbumScreen(document, AlbumActions{}, &window);
  FirstPaint painted;
  screen->grid()->installEventFilter(&painted);
  screen->resize(window.size());
  screen->show();
  // What the application does in one go when the album comes up: the description read, the tiles
  // and the header made; the layout and the paint are events of their own.
  const double buildCall = msOf(firstFrame);
  while (!painted.painted && msOf(firstFrame) < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents);
  const double toFirstFrame = msOf(firstFrame);

  // Every picture arrives; the loop waits for events rather than spinning.
  QElapsedTimer arriving;
  arriving.start();
  QTimer wake;
  wake.start(5);
  while (screen->thumbnailsPending() > 0 && msOf(arriving) < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double allIn = msOf(firstFrame);
  const double longest = app.held.wallMs;
  const double longestCpu = app.held.cpuMs;
  const QString longestWhat = app.longestEvent;
  const int events = app.events;
  const int pictures = int(screen->grid()->thumbnails().size());

  // The same bytes decoded on this one thread.
  std::vector<QByteArray> bytes;
  for (const PageInfo& page : engineProjectInfo(album.project).pages)
    for (const PanelInfo& panel : page.panels)
      if (auto png = bench::waitOn(engineProjectThumbnail(album.project, panel.id))) bytes.push_back(*png);
  qint64 totalBytes = 0;
  QElapsedTimer decoding;
  decoding.start();
  int decoded = 0;
  for (const QByteArray& b : bytes) {
    totalBytes += b.size();
    if (!QImage::fromData(b, "PNG").isNull()) ++decoded;
  }
  const double decodeMs = msOf(decoding);

  std::printf("| what | figure |\n|---|---|\n");
  std::printf("| the screen built (one call: description, tiles, header) | %.1f ms |\n", buildCall);
  std::printf("| first frame of the album screen (built, laid out, painted) | %.1f ms |\n", toFirstFrame);
  std::printf("| every picture in (%d of %d panels) | %.0f ms after the screen was built |\n", pictures, album.panels, allIn);
  std::printf("| longest UI-thread event meanwhile (of %d) | %.2f ms, CPU %.2f ms (%s) |\n", events, longest, longestCpu,
              qPrintable(longestWhat));
  std::printf("| QImage::fromData of the same %d pictures (%.1f MB), one thread | %.1f ms (%.2f ms each) |\n", decoded,
              double(totalBytes) / 1e6, decodeMs, decoded ? decodeMs / decoded : 0.0);
  if (longest > kFrameMs || buildCall > kFrameMs)
    std::printf("warning: the UI thread was held over %.0f ms (building %.1f ms, longest event %.1f ms)\n", kFrameMs,
                buildCall, longest);
  delete screen;
  album.project.dispose();
  return 0;
}
