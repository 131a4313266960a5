// The application of a benchmark that times every event the event loop delivers: how long the
// UI thread was held by one event, in wall time and in the thread's own CPU time.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>

#include <time.h>

namespace quvrel::bench {

// The CPU time the calling thread has used, in ms: beside the wall time of an event, it tells the
// work that held the UI thread from the time the loaded machine gave to other programs.
inline double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The longest the UI thread was held by one event: wall time, and its own CPU time in the event
// that used the most of it.
struct Held {
  double wallMs = 0;
  double cpuMs = 0;
  void add(double wall, double cpu) { wallMs = std::max(wallMs, wall), cpuMs = std::max(cpuMs, cpu); }
  void add(const Held& other) { add(other.wallMs, other.cpuMs); }
};

// The application, timing each event it delivers from the event loop: how long the UI thread
// was held by one event (a tile batch, a decode that landed, a repaint, a thumbnail).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  Held held;
  QString longestEvent;  // which receiver and event type, for QUVREL_BENCH_DETAIL
  int events = 0;         // delivered from the event loop

  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    // Taken before delivery: a deferred delete ends its receiver.
    const char* className = receiver->metaObject()->className();
    const int type = int(event->type());
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    ++events;
    if (elapsedMs(t) > held.wallMs)
      longestEvent = QStringLiteral("%1 event %2").arg(QString::fromLatin1(className)).arg(type);
    held.add(elapsedMs(t), threadCpuMs() - cpu);
    return handled;
  }

 private:
  int depth_ = 0;
};

}  // namespace quvrel::bench
