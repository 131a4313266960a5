// The cast screen on a big cast, over the real engine: 300 entries (or the number given) with four 3000 × 2000 reference
// sheets each, every entry with a face, saved and reopened from its file. Prints the time to the
// screen's first frame, how long the faces in view take to come in and all of them while the list
// is scrolled to its end, and the longest the UI thread was held by one event meanwhile. Beside it,
// in the same run, the engine's sheet intake (147: RGBA in, PNG stored) against QImage writing the
// same PNG, in turns on the same pictures. Anything over a frame (16 ms) is flagged.
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

#include "album_fixture.h"
#include "bench_support.h"
#include "bridge/engine_calls.h"
#include "core/ui_text.h"
#include "pages/cast_entry_list.h"
#include "pages/cast_screen.h"
#include "project/story_cast.h"
#include "timed_application.h"

namespace quvrel::bench {
namespace {

constexpr int kSheetsEach = 4, kWidth = 3000, kHeight = 2000;
constexpr int kTimedSheets = 12;  // timed one after the other on each side
constexpr int kInFlight = 6;      // the rest go in a few at a time
constexpr double kFrameMs = 16.0;

const char* flag(double ms) { return ms > kFrameMs ? "  WARNING: over 16 ms" : ""; }

// A reference sheet as artists draw them: a paper tone, a figure of inked strokes and flat colour
// patches, a few notes; each seed draws another one.
QImage drawSheet(int seed) {
  QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
  image.fill(QColor(250, 247, 240));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRandomGenerator random(quint32(seed) * 7919u + 13u);
  for (int i = 0; i < 12; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(random.bounded(360), 40 + random.bounded(100), 180 + random.bounded(70)));
    p.drawEllipse(QPointF(300 + random.bounded(2400), 300 + random.bounded(1400)), 80 + random.bounded(260),
                  80 + random.bounded(260));
  }
  for (int i = 0; i < 220; ++i) {
    p.setPen(QPen(QColor(30, 24, 20), 2 + random.bounded(7), Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(QPointF(random.bounded(kWidth), random.bounded(kHeight)));
    path.cubicTo(QPointF(random.bounded(kWidth), random.bounded(kHeight)),
                 QPointF(random.bounded(kWidth), random.bounded(kHeight)),
                 QPointF(random.bounded(kWidth), random.bounded(kHeight)));
    p.drawPath(path);
  }
  QFont font(QStringLiteral("Geist"));
  font.setPixelSize(64);
  p.setFont(font);
  p.setPen(QColor(60, 50, 40));
  p.drawText(QRectF(80, 60, 2000, 100), Qt::AlignLeft, QStringLiteral("sheet %1").arg(seed));
  return image;
}

QByteArray rgbaOf(const QImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.constBits()), qsizetype(image.sizeInBytes()));
}

void runUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Side {
  Steps steps;
  qint64 bytes = 0;
};

int run(TimedApplication& app, int kEntries) {
  if (!startEngineLibrary()) {
    std::printf("the engine library did not start\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Cast.qvx"));
  ProjectHandle project = createAlbum(path, 2);

  // Eight sheets drawn once; each stored sheet is one of them with its own number painted on.
  std::vector<QImage> bases;
  for (int i = 0; i < 8; ++i) bases.push_back(drawSheet(i));
  const auto sheetPicture = [&](int n) {
    QImage image = bases[size_t(n % 8)].copy();
    QPainter p(&image);
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(90);
    p.setFont(font);
    p.setPen(QColor(160, 40, 30));
    p.drawText(QRectF(kWidth - 700, kHeight - 180, 640, 140), Qt::AlignRight, QString::number(n));
    return image;
  };

  std::vector<quint64> ids;
  for (int e = 0; e < kEntries; ++e)
    ids.push_back(engineAddCastEntry(project, e % 3 == 2 ? QStringLiteral("place") : QStringLiteral("character"),
                                     QStringLiteral("Entry %1").arg(e + 1), QString()));

  // The first sheets are timed one at a time, the engine and QImage in turns on the same picture
  // (each going first every other time); the engine's own encoding is also timed on this thread,
  // to tell the call's cost from the encoding's.
  Side engine, writer, encoder;
  const int total = kEntries * kSheetsEach;
  for (int n = 0; n < kTimedSheets; ++n) {
    const QImage image = sheetPicture(n);
    const QByteArray rgba = rgbaOf(image);
    const auto throughEngine = [&] {
      QElapsedTimer t;
      t.start();
      waitOn(engineAddCastPicture(project, ids[size_t(n / kSheetsEach)], kWidth, kHeight, rgba));
      engine.steps.nanos.push_back(t.nsecsElapsed());
    };
    const auto throughQImage = [&] {
      QByteArray png;
      QElapsedTimer t;
      t.start();
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      QImage(reinterpret_cast<const uchar*>(rgba.constData()), kWidth, kHeight, kWidth * 4, QImage::Format_RGBA8888)
          .save(&buffer, "PNG");
      writer.steps.nanos.push_back(t.nsecsElapsed());
      writer.bytes += png.size();
    };
    if (n % 2) {
      throughQImage();
      throughEngine();
    } else {
      throughEngine();
      throughQImage();
    }
    const std::vector<std::uint8_t> pixels(rgba.begin(), rgba.end());
    QElapsedTimer t;
    t.start();
    encoder.bytes += qint64(engine::castSheetPng(kWidth, kHeight, pixels).size());
    encoder.steps.nanos.push_back(t.nsecsElapsed());
  }
  for (int n = 0; n < kTimedSheets; ++n) {
    const CastEntry entry = engineCastList(project).at(n / kSheetsEach);
    const std::optional<QByteArray> stored =
        waitOn(engineCastSheet(project, entry.id, qint32(entry.pictures.at(n % kSheetsEach))));
    engine.bytes += stored ? stored->size() : 0;
  }
  std::printf("sheet intake, %d sheets of %d x %d, one at a time, in turns:\n", kTimedSheets, kWidth, kHeight);
  std::printf("  engine 147 (RGBA in, PNG kept): median %.1f ms, worst %.1f ms, %.0f KB a sheet\n", engine.steps.median(),
              engine.steps.worst(), double(engine.bytes) / kTimedSheets / 1024);
  std::printf("  QImage writing the same PNG:    median %.1f ms, worst %.1f ms, %.0f KB a sheet\n", writer.steps.median(),
              writer.steps.worst(), double(writer.bytes) / kTimedSheets / 1024);
  std::printf("  the engine's encoding alone, on this thread: median %.1f ms, worst %.1f ms\n", encoder.steps.median(),
              encoder.steps.worst());
  std::printf("  engine / QImage: %.2f%s\n", engine.steps.median() / writer.steps.median(),
              engine.steps.median() > 1.2 * writer.steps.median() ? "  WARNING: the engine is over 1.2 x QImage" : "");

  // The rest of the cast, a few sheets in flight.
  QElapsedTimer filling;
  filling.start();
  int inFlight = 0, next = kTimedSheets;
  std::vector<QCoro::Task<>> running;
  const auto addOne = [&](int n) -> QCoro::Task<> {
    const QByteArray rgba = rgbaOf(sheetPicture(n));
    auto adding = engineAddCastPicture(project, ids[size_t(n / kSheetsEach)], kWidth, kHeight, rgba);
    co_await std::move(adding);
    --inFlight;
  };
  while (next < total || inFlight > 0) {
    while (inFlight < kInFlight && next < total) {
      ++inFlight;
      running.push_back(addOne(next++));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  running.clear();
  for (int e = 0; e < kEntries; ++e)
    engineUpdateCastEntry(project, ids[size_t(e)], std::nullopt, std::nullopt, std::nullopt, qint32(e % kSheetsEach));
  waitOn(engineSaveProject(project));
  const double fillMs = double(filling.elapsed());
  project.dispose();
  project = waitOn(engineOpenProject(path));
  std::printf("cast: %d entries, %d sheets in all, stored and saved in %.1f s (%.0f MB file), reopened\n", kEntries, total,
              fillMs / 1000, double(QFileInfo(path).size()) / 1e6);

  // Sheets read from the reopened file before anything else asked for them.
  Steps coldReads;
  {
    const QList<CastEntry> cast = engineCastList(project);
    for (int i = 0; i < 8; ++i) {
      const CastEntry& entry = cast.at(kEntries / 2 + i - 4 < 0 ? i : kEntries / 2 + i - 4);
      QElapsedTimer t;
      t.start();
      waitOn(engineCastSheet(project, entry.id, qint32(entry.pictures.at(3))));
      coldReads.nanos.push_back(t.nsecsElapsed());
    }
  }
  std::printf("  the engine's read of a sheet not read before (157): median %.1f ms, worst %.1f ms\n", coldReads.median(),
              coldReads.worst());

  // The screen.
  const UiText texts = UiText::load(QLocale(QLocale::English));
  QWidget window;
  window.resize(1600, 1000);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  // Shown and exposed before the screen comes, so that its first frame is really painted.
  runUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
  QCoreApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  CastScreen::Actions actions;
  actions.save = []() -> QCoro::Task<> { co_return; };
  auto* screen = new CastScreen(project, texts, actions);
  const double built = elapsedMs(clock);
  layout->addWidget(screen);
  screen->show();
  layout->activate();
  // The posted layout requests of the screen's own layouts, then the paint.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  window.repaint();
  const double firstFrame = elapsedMs(clock);
  app.held = {};
  app.longestEvent.clear();

  CastEntryList* list = screen->entryList();
  auto* scroll = qobject_cast<QScrollArea*>(list->parentWidget()->parentWidget());
  const int firstRows =
      std::min(kEntries, (scroll->viewport()->height() + kCastRowHeight - 1) / kCastRowHeight);
  runUntil([&] { return screen->facesShown() >= firstRows; }, 60000);
  const double inView = elapsedMs(clock);
  const Held openingHeld = app.held;
  const QString openingEvent = app.longestEvent;

  // Scrolled a page at a time, as soon as the faces in view are in, to the end of the list.
  QScrollBar* bar = scroll->verticalScrollBar();
  int pages = 0;
  while (screen->facesShown() < kEntries && clock.elapsed() < 300000) {
    // The rows the view reaches, the last one perhaps in part.
    const int wanted =
        std::min(kEntries, (bar->value() + scroll->viewport()->height() + kCastRowHeight - 1) / kCastRowHeight);
    runUntil([&] { return screen->facesShown() >= wanted; }, 20000);
    if (bar->value() >= bar->maximum()) {
      runUntil([&] { return screen->facesShown() >= kEntries; }, 20000);
      break;
    }
    bar->setValue(bar->value() + bar->pageStep());
    ++pages;
    QCoreApplication::processEvents();
  }
  const double allFaces = elapsedMs(clock);
  if (const QString shot = qEnvironmentVariable("QUVREL_BENCH_SHOT"); !shot.isEmpty()) window.grab().save(shot);

  // What one face costs: the engine's read of the sheet, and its decoding and reduction, which the
  // screen does on a worker and would hold the UI thread for if done there.
  const QList<CastEntry> cast = engineCastList(project);
  Steps reads;
  std::optional<QByteArray> bytes;
  for (int i = 0; i < 8; ++i) {
    QElapsedTimer t;
    t.start();
    bytes = waitOn(engineCastSheet(project, cast.at(i).id, qint32(cast.at(i).pictures.at(1))));
    reads.nanos.push_back(t.nsecsElapsed());
  }
  QElapsedTimer one;
  one.start();
  QImage decoded = QImage::fromData(*bytes, "PNG").scaled(46, 46, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const double decodeOne = elapsedMs(one);

  std::printf("cast screen, %d x %d window, %d rows in view:\n", window.width(), window.height(), firstRows);
  std::printf("  built in %.1f ms; first frame after %.1f ms%s\n", built, firstFrame, flag(firstFrame));
  std::printf("  faces in view after %.0f ms; longest UI-thread event meanwhile %.2f ms (CPU %.2f ms)%s\n", inView,
              openingHeld.wallMs, openingHeld.cpuMs, flag(openingHeld.wallMs));
  std::printf("  all %d faces after %.0f ms, scrolled %d pages; longest UI-thread event %.2f ms (CPU %.2f ms)%s\n",
              screen->facesShown(), allFaces, pages, app.held.wallMs, app.held.cpuMs, flag(app.held.wallMs));
  if (qEnvironmentVariableIsSet("QUVREL_BENCH_DETAIL"))
    std::printf("  longest events: %s / %s\n", qPrintable(openingEvent), qPrintable(app.longestEvent));
  std::printf("  one face: the engine's read of its sheet (157) median %.1f ms; decoded and reduced on the calling "
              "thread %.1f ms (%d x %d kept)\n",
              reads.median(), decodeOne, decoded.width(), decoded.height());
  delete screen;
  project.dispose();
  return 0;
}

}  // namespace
}  // namespace quvrel::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  quvrel::bench::TimedApplication app(argc, argv);
  // The number of entries may be given (300 by default), for a quicker look.
  const int entries = argc > 1 ? std::max(4, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
  return quvrel::bench::run(app, entries);
}
