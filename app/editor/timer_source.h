#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quvrel {

// A running timer; it stops when the object goes.
class EditorTimer {
 public:
  virtual ~EditorTimer() = default;
  virtual bool isActive() const = 0;
  virtual std::chrono::milliseconds interval() const = 0;
};

// Where the editor's timers and after-frame callbacks come from: Qt's timers and event loop in the
// application, a hand-driven source in tests, so that debounces and periods are checked without
// waiting on the wall clock.
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  // Runs fn once after the interval, or every interval when repeating, until the timer goes.
  virtual std::unique_ptr<EditorTimer> start(std::chrono::milliseconds interval, bool repeating,
                                             std::function<void()> fn) = 0;
  // Runs fn once, after the frame being prepared has been handled.
  virtual void afterFrame(std::function<void()> fn) = 0;
};

// The application's source: Qt's unless replaced (the caller keeps ownership of a replacement).
TimerSource& appTimers();
void setAppTimers(TimerSource* source);

class ScopedTimers {
 public:
  explicit ScopedTimers(TimerSource& source);
  ~ScopedTimers();
  ScopedTimers(const ScopedTimers&) = delete;
  ScopedTimers& operator=(const ScopedTimers&) = delete;

 private:
  TimerSource* previous_;
};

}  // namespace quvrel
