/*
 * Starts the editor's timers and after-frame callbacks through a source that can be swapped.
 * Callers go through appTimers(), which gives the Qt source while current is null; setAppTimers()
 * and ScopedTimers only change that pointer, so timers already started keep running on the source
 * that made them.
 */
#include "editor/timer_source.h"

#include <QObject>
#include <QTimer>

namespace quvrel {

namespace {

class QtEditorTimer final : public EditorTimer {
 public:
  QtEditorTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> fn) {
    timer_.setSingleShot(!repeating);
    timer_.setInterval(interval);
    timer_.setTimerType(Qt::PreciseTimer);
    // The timer is also the context object, so the callback runs in its thread and the connection
    // ends with it.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fn));
    timer_.start();
  }
  bool isActive() const override { return timer_.isActive(); }
  std::chrono::milliseconds interval() const override { return timer_.intervalAsDuration(); }

 private:
  QTimer timer_;
};

class QtTimerSource final : public TimerSource {
 public:
  std::unique_ptr<EditorTimer> start(std::chrono::milliseconds interval, bool repeating,
                                     std::function<void()> fn) override {
    return std::make_unique<QtEditorTimer>(interval, repeating, std::move(fn));
  }
  // A zero timer runs once the events already queued, repaints included, have been handled.
  void afterFrame(std::function<void()> fn) override { QTimer::singleShot(0, std::move(fn)); }
};

QtTimerSource& qtTimers() {
  static QtTimerSource source;
  return source;
}

TimerSource* current = nullptr;

}  // namespace

TimerSource& appTimers() { return current ? *current : qtTimers(); }
void setAppTimers(TimerSource* source) { current = source; }

// Scopes must end in reverse order of creation, since each puts back the pointer it found.
ScopedTimers::ScopedTimers(TimerSource& source) : previous_(current) { current = &source; }
ScopedTimers::~ScopedTimers() { current = previous_; }

}  // namespace quvrel
