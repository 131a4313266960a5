#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace quvrel {

// Runs jobs one after another on one worker thread, in the order they were queued, so that a
// read-modify-write of a file never interleaves with another one.
class SerialQueue {
 public:
  SerialQueue() : pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(1);
  }
  ~SerialQueue() { pool_->waitForDone(); }
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  template <typename Fn>
  auto run(Fn fn) {
    return QtConcurrent::run(pool_.get(), std::move(fn));
  }

  // Blocks until every queued job has run; for shutdown and tests.
  void waitForIdle() { pool_->waitForDone(); }

 private:
  std::unique_ptr<QThreadPool> pool_;
};

}  // namespace quvrel
