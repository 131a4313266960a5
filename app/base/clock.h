#pragma once

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quvrel {

// The one source of time: journal stamps, dated file names, time checks, and every timer and
// after-frame callback of the application. Wall-clock time is in microseconds since the Unix
// epoch, UTC. The system's clock and Qt's timers run the application; a test installs a
// ManualClock in their place, which moves only when told.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::microseconds now() const = 0;

  QDateTime nowUtc() const;
  QDateTime nowLocal() const;
};

class SystemClock final : public Clock {
 public:
  std::chrono::microseconds now() const override;
};

// A running timer; it stops when the object goes.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool isActive() const = 0;
  virtual std::chrono::milliseconds interval() const = 0;
};

// Where timers and after-frame callbacks come from.
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  // Runs fn once after the interval, or every interval when repeating, until the timer goes.
  virtual std::unique_ptr<Timer> start(std::chrono::milliseconds interval, bool repeating,
                                       std::function<void()> fn) = 0;
  // Runs fn once, after the frame being prepared has been handled.
  virtual void afterFrame(std::function<void()> fn) = 0;
};

// A clock that moves only when told, and the timers that run on it: advance() runs, in due order,
// every timer that falls due on the way (each at its own due time) and stops at the end; set()
// moves the time without running any. runFrame() runs the callbacks waiting for the next frame.
// Its timers stop when it goes.
class ManualClock final : public Clock, public TimerSource {
 public:
  explicit ManualClock(std::chrono::microseconds start = std::chrono::microseconds{0}) : now_(start) {}
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::chrono::microseconds now() const override { return now_; }
  void set(std::chrono::microseconds t) { now_ = t; }
  void advance(std::chrono::microseconds d);

  std::unique_ptr<Timer> start(std::chrono::milliseconds interval, bool repeating,
                               std::function<void()> fn) override;
  void afterFrame(std::function<void()> fn) override { frames_.push_back(std::move(fn)); }
  // Runs the callbacks that were waiting when it was called; answers how many ran.
  int runFrame();
  int waitingFrames() const { return int(frames_.size()); }
  int activeTimers() const;

 private:
  struct Entry;
  class Handle;
  std::chrono::microseconds now_;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::function<void()>> frames_;
};

// The application's clock and timers: the system's and Qt's unless a ScopedClock replaced them.
const Clock& appClock();
TimerSource& appTimers();

// Puts a clock in place for the life of the object; a manual clock brings its timers too. The
// caller keeps ownership.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock);
  explicit ScopedClock(ManualClock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previousClock_;
  TimerSource* previousTimers_;
};

// One pending call of the application's timers, held as a member: start() replaces the pending
// wait, the callback may start it again, and it stops when the holder goes.
class SingleShotTimer {
 public:
  void start(std::chrono::milliseconds duration, std::function<void()> callback);
  void stop() { timer_.reset(); }
  bool isActive() const { return timer_ && timer_->isActive(); }

 private:
  std::unique_ptr<Timer> timer_;
};

// Waits the duration on the application's timers; resumes from the event loop.
QCoro::Task<> clockDelay(std::chrono::milliseconds duration);

}  // namespace quvrel
