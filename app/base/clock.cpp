/*
 * Supplies the time and the timers behind appClock() and appTimers(), either from the system and
 * Qt or from a ManualClock moved by hand. ScopedClock swaps two globals, the clock pointer and the
 * timer source, and puts the former values back, so nested scopes must end in reverse order. A
 * ManualClock timer is an entry shared by the clock's list and the returned handle, and its alive
 * flag decides whether advance() may still run it.
 */
#include "base/clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <coroutine>

namespace quvrel {

namespace {

class QtTimer final : public Timer {
 public:
  QtTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> fn) : timer_(new QTimer) {
    timer_->setSingleShot(!repeating);
    timer_->setInterval(interval);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fn));
    timer_->start();
  }
  // The timer may go from inside its own callback: Qt's timer is released once that has returned.
  ~QtTimer() override {
    timer_->stop();
    timer_->deleteLater();
  }
  bool isActive() const override { return timer_->isActive(); }
  std::chrono::milliseconds interval() const override { return timer_->intervalAsDuration(); }

 private:
  QTimer* timer_;
};

class QtTimerSource final : public TimerSource {
 public:
  std::unique_ptr<Timer> start(std::chrono::milliseconds interval, bool repeating,
                               std::function<void()> fn) override {
    return std::make_unique<QtTimer>(interval, repeating, std::move(fn));
  }
  // A zero timer runs once the events already queued, repaints included, have been handled.
  void afterFrame(std::function<void()> fn) override { QTimer::singleShot(0, std::move(fn)); }
};

const SystemClock kSystemClock;
std::atomic<const Clock*> gClock{&kSystemClock};

QtTimerSource& qtTimers() {
  static QtTimerSource source;
  return source;
}
// Null stands for the Qt source, which qtTimers() builds on first use.
TimerSource* gTimers = nullptr;

}  // namespace

QDateTime Clock::nowUtc() const {
  const auto us = now().count();
  // Integer division drops the part below a millisecond: 1234567 us becomes 1234 ms.
  QDateTime t = QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC);
  return t;
}

QDateTime Clock::nowLocal() const { return nowUtc().toLocalTime(); }

std::chrono::microseconds SystemClock::now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

struct ManualClock::Entry {
  std::chrono::microseconds due;
  std::chrono::milliseconds interval;
  bool repeating;
  std::function<void()> fn;
  bool alive = true;
};

class ManualClock::Handle final : public Timer {
 public:
  explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  // Only marks the entry and leaves the clock's list alone, so a callback can drop timers while
  // advance() is running.
  ~Handle() override { entry_->alive = false; }
  bool isActive() const override { return entry_->alive; }
  std::chrono::milliseconds interval() const override { return entry_->interval; }

 private:
  std::shared_ptr<Entry> entry_;
};

ManualClock::~ManualClock() {
  // A handle may outlive the clock; it shares the entry and from here on reports itself inactive.
  for (const auto& entry : entries_) entry->alive = false;
}

std::unique_ptr<Timer> ManualClock::start(std::chrono::milliseconds interval, bool repeating,
                                          std::function<void()> fn) {
  auto entry = std::make_shared<Entry>(Entry{now_ + interval, interval, repeating, std::move(fn)});
  entries_.push_back(entry);
  return std::make_unique<Handle>(entry);
}

void ManualClock::advance(std::chrono::microseconds d) {
  // With now_ at 0 and a repeating 400 ms timer, advancing by 1000 ms runs it at 400 and 800,
  // leaves it due at 1200 and ends with now_ at 1000.
  const auto target = now_ + d;
  for (;;) {
    // Swept and searched afresh on every round, because the callback may have added or dropped
    // entries and invalidated the iterators. Among equal due times min_element picks the first, so
    // the timer started earlier runs first.
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    auto next = std::min_element(entries_.begin(), entries_.end(),
                                 [](const auto& a, const auto& b) { return a->due < b->due; });
    if (next == entries_.end() || (*next)->due > target) break;
    std::shared_ptr<Entry> entry = *next;
    // After set() has jumped past a due time, the max keeps the clock from moving backwards.
    now_ = std::max(now_, entry->due);
    // The entry is updated before its callback runs, so a single-shot timer already reads as
    // inactive inside it. The 1 ms floor lets a repeating timer with a zero interval pass the
    // target instead of looping here forever.
    if (entry->repeating)
      entry->due += std::max(entry->interval, std::chrono::milliseconds(1));
    else
      entry->alive = false;
    // The callback may drop or replace this very timer; the entry stays alive for the call.
    auto fn = entry->fn;
    fn();
  }
  now_ = target;
}

int ManualClock::runFrame() {
  std::vector<std::function<void()>> waiting;
  // Swapped out first, so a callback that asks for another frame is queued for the next runFrame()
  // and does not grow the vector being walked.
  waiting.swap(frames_);
  for (auto& fn : waiting) fn();
  return int(waiting.size());
}

int ManualClock::activeTimers() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

const Clock& appClock() { return *gClock.load(); }
TimerSource& appTimers() { return gTimers ? *gTimers : qtTimers(); }

ScopedClock::ScopedClock(const Clock& clock) : previousClock_(&appClock()), previousTimers_(gTimers) {
  gClock.store(&clock);
}

// The delegated constructor has saved the old gTimers by the time the body overwrites it.
ScopedClock::ScopedClock(ManualClock& clock) : ScopedClock(static_cast<const Clock&>(clock)) { gTimers = &clock; }

ScopedClock::~ScopedClock() {
  gClock.store(previousClock_);
  gTimers = previousTimers_;
}

void SingleShotTimer::start(std::chrono::milliseconds duration, std::function<void()> callback) {
  timer_ = appTimers().start(duration, false, std::move(callback));
}

QCoro::Task<> clockDelay(std::chrono::milliseconds duration) {
  struct Awaiter {
    SingleShotTimer& timer;
    std::chrono::milliseconds duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
      // Resumed from the event loop, never inside the timer's own callback.
      timer.start(duration, [waiting] {
        // Resuming directly could run the coroutine to its end and destroy its timer while that
        // timer's callback is still on the stack.
        QMetaObject::invokeMethod(qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
      });
    }
    void await_resume() const noexcept {}
  };
  SingleShotTimer timer;
  Awaiter awaiter{timer, duration};  // named: GCC 12 destroys a temporary awaiter with members twice
  co_await awaiter;
}

}  // namespace quvrel
