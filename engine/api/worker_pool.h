#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quvrel::engine {

// Threads that run the engine's asynchronous calls. shutdown() drops what has not started and
// joins the threads; jobs submitted afterwards are dropped.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  bool submit(std::function<void()> job);
  void shutdown();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

// The threads that render previews (a layer's adjustment), apart from those of the asynchronous
// calls so that a long export never holds a slider's result back. Never destroyed: shut down
// with the others when the library is unloaded.
WorkerPool& previewWorkers();
int previewWorkerCount();

}  // namespace quvrel::engine
