#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "editor/timer_source.h"

namespace quvrel::test {

// Timers that move only when the test says so: advance() fires what falls due, in order, and
// runFrame() runs the callbacks waiting for the next frame.
class ManualTimers final : public TimerSource {
 public:
  std::unique_ptr<EditorTimer> start(std::chrono::milliseconds interval, bool repeating,
                                     std::function<void()> fn) override;
  void afterFrame(std::function<void()> fn) override { frames_.push_back(std::move(fn)); }

  void advance(std::chrono::milliseconds duration);
  // Runs the callbacks that were waiting when it was called; answers how many ran.
  int runFrame();
  int waitingFrames() const { return int(frames_.size()); }
  int activeTimers() const;
  std::chrono::milliseconds now() const { return now_; }

 private:
  struct Entry {
    std::chrono::milliseconds due;
    std::chrono::milliseconds interval;
    bool repeating;
    std::function<void()> fn;
    bool alive = true;
  };
  class Handle;

  std::chrono::milliseconds now_{0};
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::function<void()>> frames_;
};

}  // namespace quvrel::test
