#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QCoroTimer>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <exception>
#include <functional>
#include <type_traits>

#include "base/errors.h"

namespace quvrel {

// Reports an error that escaped a task, a timer or a future nobody waits for. The error-capture
// code installs the handler; until then the error is printed.
using UncaughtHandler = std::function<void(std::exception_ptr error, const QString& source)>;
void setUncaughtHandler(UncaughtHandler handler);
void reportUncaught(std::exception_ptr error, const QString& source);

// Waits the given time on the event loop.
QCoro::Task<> delay(std::chrono::milliseconds duration);

// Waits until the event loop has handled what is pending, including repaints already asked for.
QCoro::Task<> nextFrame();

// Runs fn on the worker pool; the awaiting coroutine resumes on its own (UI) thread. What fn
// throws reaches the awaiting coroutine as it was thrown, not wrapped by the pool.
template <typename Fn>
auto onWorker(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn>> {
  // Held in a local: temporaries inside a co_await expression are destroyed twice by GCC 12.
  auto future = QtConcurrent::run(std::move(fn));
  try {
    co_return co_await future;
  } catch (...) {
    rethrowUnwrapped(std::current_exception());
  }
}

// Starts a task that nobody awaits; an error escaping it is reported as "zone".
void startDetached(QCoro::Task<> task);

// Starts the task the callable makes and keeps the callable alive until the task ends: a coroutine
// lambda's captures live in the lambda, not in the coroutine.
void startDetachedCall(std::function<QCoro::Task<>()> make);

// After each co_await a screen checks that it still exists before touching itself.
template <typename T>
bool stillExists(const QPointer<T>& object) {
  return !object.isNull();
}

}  // namespace quvrel
