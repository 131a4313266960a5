/*
 * Runs a callback once the application clock reaches a due time. Started timers sit in one
 * process-wide list, and wake() is reached in two ways: from the event-loop timer's timeout, and
 * from fireDue(), which goes through that list. wake() reads the clock again and either fires or
 * sleeps for the rest. clockDelay() builds a coroutine wait on the same timer.
 */
#include "kit/clock_timer.h"

#include <QCoreApplication>
#include <QPointer>

#include <coroutine>

#include <algorithm>
#include <vector>

#include "core/clock.h"

namespace quvrel {

namespace {
std::vector<ClockTimer*>& activeTimers() {
  static std::vector<ClockTimer*> timers;
  return timers;
}
void forget(ClockTimer* t) {
  auto& v = activeTimers();
  v.erase(std::remove(v.begin(), v.end(), t), v.end());
}
}  // namespace

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ClockTimer::wake);
}

ClockTimer::~ClockTimer() { forget(this); }

void ClockTimer::start(std::chrono::milliseconds duration, std::function<void()> callback) {
  callback_ = std::move(callback);
  due_ = appClock().now() + std::chrono::duration_cast<std::chrono::microseconds>(duration);
  // Restarting a running timer changes its due time and callback but must not add a second entry
  // to the list.
  if (!active_) activeTimers().push_back(this);
  active_ = true;
  timer_.start(std::max<qint64>(0, duration.count()));
}

void ClockTimer::stop() {
  active_ = false;
  timer_.stop();
  forget(this);
}

void ClockTimer::wake() {
  if (!active_) return;
  const auto now = appClock().now();
  if (now >= due_) {
    // Stopped before the call, so that a callback which starts the timer again is not undone
    // afterwards.
    stop();
    // A copy is called, because the callback may replace callback_ through start() or destroy the
    // timer.
    if (auto fn = callback_) fn();
    return;
  }
  // Woken early (the clock is not the system clock): sleep for what the clock says is left.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due_ - now).count();
  // The cast drops fractions, so 400 µs left would give 0; at least 1 ms avoids waking in a tight
  // loop.
  timer_.start(int(std::max<qint64>(1, left)));
}

void ClockTimer::fireDue() {
  const auto now = appClock().now();
  // A callback can start, stop or delete timers, which changes the list. The due ones are
  // therefore collected first, and each is checked again before it is woken.
  std::vector<QPointer<ClockTimer>> due;
  for (ClockTimer* t : activeTimers())
    if (t->due_ <= now) due.emplace_back(t);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->due_ < b->due_; });
  for (const QPointer<ClockTimer>& t : due)
    if (t && t->active_ && t->due_ <= now) t->wake();
}

QCoro::Task<> clockDelay(std::chrono::milliseconds duration) {
  struct Awaiter {
    ClockTimer& timer;
    std::chrono::milliseconds duration;
    bool await_ready() const noexcept { return false; }
    // The timer lives in the waiting coroutine's frame, so resuming straight from the callback
    // could destroy it while its wake() is still running.
    void await_suspend(std::coroutine_handle<> waiting) {
      // Resumed from the event loop, never inside the timer's own wake-up.
      timer.start(duration, [waiting] {
        QMetaObject::invokeMethod(qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
      });
    }
    void await_resume() const noexcept {}
  };
  ClockTimer timer;
  Awaiter awaiter{timer, duration};  // named: GCC 12 destroys a temporary awaiter with members twice
  co_await awaiter;
}

}  // namespace quvrel
