// The pages panel in its full view on a 41-page album (four panels a page, each with a picture):
// the time to its first frame and the longest stall of the UI thread while the 164 panel pictures
// arrive and are decoded off the thread. Beside it, in the same run, the same bytes decoded with
// QImage::fromData on the UI thread, one picture per turn of the event loop. A stall above 16 ms
// (one frame at 60 Hz) is flagged.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

#include "core/ui_text.h"
#include "pages/page_grid.h"
#include "pages/page_previews.h"
#include "pages/pages_editor.h"
#include "pages/pages_panel.h"

namespace quvrel::bench {
namespace {

constexpr int kPages = 41, kPanelsPerPage = 4;
constexpr double kFrameMs = 16.0;

// A panel's picture: a pencil-grey page of strokes, encoded as PNG the way the engine hands them.
QByteArray panelPicture(int seed) {
  QImage image(480, 340, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRandomGenerator random(quint32(seed) + 1);
  for (int i = 0; i < 140; ++i) {
    p.setPen(QPen(QColor::fromHsv(random.bounded(360), 60 + random.bounded(120), 40 + random.bounded(180)),
                  1 + random.bounded(6)));
    p.drawLine(random.bounded(480), random.bounded(340), random.bounded(480), random.bounded(340));
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

// The album the panel shows: A4 pages of four panels, the first page open; moving and opening
// do nothing here.
class BenchAlbum final : public PagesEditor {
 public:
  BenchAlbum() : previews_([this] { notify(); }) {
    texts_ = UiText::load(QLocale(QLocale::English));
    for (int i = 0; i < kPages; ++i) {
      PageInfo page;
      page.id = quint64(i + 1);
      page.cover = i == 0;
      for (int k = 0; k < kPanelsPerPage; ++k) {
        const float x = k % 2 ? 107.5f : 10, y = k / 2 ? 151 : 10;
        PanelInfo panel;
        panel.id = quint64(1000 + i * kPanelsPerPage + k);
        panel.outline = {{x, y}, {x + 92.5f, y}, {x + 92.5f, y + 136}, {x, y + 136}};
        page.panels.append(panel);
        bytes_.push_back(panelPicture(i * kPanelsPerPage + k));
      }
      pages_.append(page);
    }
  }

  void useLoader() {
    previews_.setLoader([this](quint64 id) -> QCoro::Task<std::optional<QByteArray>> {
      // A copy: the task would move from an element of the list it is given.
      QByteArray bytes = bytes_[size_t(id - 1000)];
      co_return bytes;
    });
  }
  const std::vector<QByteArray>& bytes() const { return bytes_; }

  const UiText& texts() const override { return texts_; }
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    listeners_.emplace_back(QPointer<QObject>(receiver), std::move(callback));
  }
  void notify() {
    for (const auto& [receiver, callback] : listeners_)
      if (receiver) callback();
  }
  const QList<PageInfo>& albumPages() const override { return pages_; }
  std::optional<OpenPagePlace> openPagePlace() const override { return OpenPagePlace{1, QSizeF(210, 297), 1.2}; }
  bool canOpenPages() const override { return true; }
  void openAlbumPage(const PageInfo&) override {}
  bool canMovePages() const override { return true; }
  void movePage(const PageInfo&, int) override {}
  PagePreviews& pagePreviews() override { return previews_; }
  const PageGridDrag& pageDrag() const override { return drag_; }
  void setPagePress(std::optional<quint64>, QPointF) override {}
  void clearPagePress() override {}
  void startPageDrag(quint64, QPointF, std::optional<int>) override {}
  void updatePageDrag(QPointF, std::optional<int>) override {}
  std::optional<int> endPageDrag() override { return std::nullopt; }
  bool pagesPanelOpen() const override { return true; }
  void togglePagesPanel() override {}
  PagesView pagesView() const override { return PagesView::full; }
  void setPagesView(PagesView) override {}
  QPointF pagesWindowOffset() const override { return {110, 150}; }
  QSizeF pagesWindowSize() const override { return {640, 420}; }
  void movePagesWindow(QPointF, QSizeF) override {}
  void resizePagesWindow(QPointF) override {}
  void saveWindowLayout() override {}

 private:
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners_;
  UiText texts_;
  QList<PageInfo> pages_;
  std::vector<QByteArray> bytes_;
  PagePreviews previews_;
  PageGridDrag drag_;
};

// Records the longest gap between turns of the event loop, with a timer that fires every turn.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0) longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void start() {
    clock_.start();
    last_ = -1;
    longest_ = 0;
    timer_.start();
  }
  void stop() { timer_.stop(); }
  double longestMs() const { return double(longest_) / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longest_ = 0;
};

void runUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

const char* flag(double ms) { return ms > kFrameMs ? "  WARNING: over 16 ms" : ""; }

int run() {
  BenchAlbum album;
  qint64 encoded = 0;
  for (const QByteArray& b : album.bytes()) encoded += b.size();
  std::printf("album: %d pages, %d panel pictures of 480 x 340 px, %.1f KB of PNG in all\n", kPages,
              int(album.bytes().size()), double(encoded) / 1024);

  // Run 1: the pages panel, full view, pictures decoded off the UI thread.
  QWidget area;
  area.resize(1920, 1080);
  area.show();
  QCoreApplication::processEvents();
  album.useLoader();
  StallMeter meter;
  QElapsedTimer clock;
  clock.start();
  auto* panel = new PagesPanel(album, &area);
  panel->show();
  const double built = double(clock.nsecsElapsed()) / 1e6;
  area.repaint();
  const double firstFrame = double(clock.nsecsElapsed()) / 1e6;
  // The first frame pays once for the fonts and the shadows' caches; a second one shows the steady cost.
  QElapsedTimer again;
  again.start();
  area.repaint();
  const double secondFrame = double(again.nsecsElapsed()) / 1e6;
  meter.start();
  const size_t pictures = album.bytes().size();
  runUntil([&] { return album.pagePreviews().pictures().size() == pictures; }, 60000);
  QCoreApplication::processEvents();
  meter.stop();
  const double allArrived = double(clock.nsecsElapsed()) / 1e6;
  const double panelStall = meter.longestMs();
  std::printf("pages panel (full view, %d tiles): built in %.2f ms, first frame after %.2f ms (a second "
              "frame %.2f ms); all %zu pictures shown after %.1f ms; longest UI-thread stall %.2f ms%s\n",
              int(panel->grid()->tiles().size()), built, firstFrame, secondFrame, album.pagePreviews().pictures().size(), allArrived,
              panelStall, flag(panelStall));

  // Run 2: the same bytes through QImage::fromData on the UI thread, one picture per turn.
  size_t next = 0;
  double longestDecode = 0;
  QTimer decoder;
  decoder.setInterval(0);
  QObject::connect(&decoder, &QTimer::timeout, [&] {
    if (next >= pictures) return;
    QElapsedTimer one;
    one.start();
    const QImage image = QImage::fromData(album.bytes()[next++], "PNG");
    longestDecode = std::max(longestDecode, double(one.nsecsElapsed()) / 1e6);
    if (image.isNull()) std::printf("a picture did not decode\n");
  });
  clock.restart();
  meter.start();
  decoder.start();
  runUntil([&] { return next >= pictures; }, 60000);
  decoder.stop();
  meter.stop();
  const double fromDataAll = double(clock.nsecsElapsed()) / 1e6;
  const double fromDataStall = meter.longestMs();
  std::printf("QImage::fromData on the UI thread (%zu pictures): all decoded after %.1f ms; longest decode %.2f ms; "
              "longest UI-thread stall %.2f ms%s\n",
              next, fromDataAll, longestDecode, fromDataStall, flag(fromDataStall));
  return 0;
}

}  // namespace
}  // namespace quvrel::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return quvrel::bench::run();
}
