/*
 * Runs queued jobs on one worker thread, with one mutex guarding the job list and both flags.
 */
#include "core/serial_queue.h"

namespace quvrel {

SerialQueue::SerialQueue() : worker_([this] { loop(); }) {}

// Jobs already queued still run before the join returns, because the loop ends only once the list
// is empty.
SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void SerialQueue::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SerialQueue::waitForIdle() {
  std::unique_lock lock(mutex_);
  // An empty list is not enough: the job running now has already left it.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialQueue::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
    }
    // Run without the lock, so that others can queue jobs meanwhile.
    job();
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

}  // namespace quvrel
