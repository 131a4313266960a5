/*
 * Runs queued jobs in order of arrival on a fixed set of threads, with one mutex guarding the
 * queue, the stop flag and the thread list.
 */
#include "api/worker_pool.h"

#include <algorithm>

namespace quvrel::engine {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    // Taking the threads out lets a second shutdown, such as the destructor's, find none left. It
    // also lets the joins run without the mutex, which the workers need in order to see the flag
    // and leave.
    threads.swap(threads_);
  }
  wake_.notify_all();
  // A pool thread that calls shutdown itself cannot join itself, so it is detached.
  for (std::thread& t : threads)
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join(); else if (t.joinable()) t.detach();
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs unlocked, so other threads can queue and take jobs meanwhile. An exception that escaped
    // from a job would end the process.
    job();
  }
}

// With 8 cores this gives 7. An unknown count is reported as 0, which is raised to 2 and gives 1.
int previewWorkerCount() {
  // All but one core, the UI thread's, and no more than eight.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1);
}

WorkerPool& previewWorkers() {
  static auto* workers = new WorkerPool(static_cast<unsigned>(previewWorkerCount()));
  return *workers;
}

}  // namespace quvrel::engine
