/*
 * Gives tasks that nobody awaits a place for their errors to go, and offers two event-loop waits.
 * A detached task is wrapped in guarded(), whose catch-all passes the exception to
 * reportUncaught(), which calls the installed handler or prints to stderr. The handler is one
 * process-wide slot, read and written under a mutex.
 */
#include "base/async.h"

#include <QTimer>

#include <cstdio>
#include <mutex>

#include "base/errors.h"

namespace quvrel {

namespace {
std::mutex gHandlerMutex;
UncaughtHandler& handlerSlot() {
  static UncaughtHandler handler;
  return handler;
}
}  // namespace

void setUncaughtHandler(UncaughtHandler handler) {
  std::lock_guard lock(gHandlerMutex);
  handlerSlot() = std::move(handler);
}

void reportUncaught(std::exception_ptr error, const QString& source) {
  UncaughtHandler handler;
  {
    std::lock_guard lock(gHandlerMutex);
    // Copied under the lock but called after it is released, so a handler may itself call
    // setUncaughtHandler() without deadlocking.
    handler = handlerSlot();
  }
  if (handler) {
    handler(error, source);
    return;
  }
  std::fprintf(stderr, "Uncaught: %s\n", errorText(error).toLocal8Bit().constData());
}

QCoro::Task<> delay(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

QCoro::Task<> nextFrame() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

namespace {
QCoro::Task<> guarded(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUncaught(std::current_exception(), QStringLiteral("zone"));
  }
}
}  // namespace

namespace {
// The by-value parameter sits in this coroutine's frame, so it outlives the awaited task.
QCoro::Task<> callKept(std::function<QCoro::Task<>()> make) {
  auto task = make();
  co_await std::move(task);
}
}  // namespace

void startDetachedCall(std::function<QCoro::Task<>()> make) {
  if (make) startDetached(callKept(std::move(make)));
}

void startDetached(QCoro::Task<> task) {
  // The wrapper coroutine starts eagerly and lives on until the inner task completes.
  auto wrapper = guarded(std::move(task));
  Q_UNUSED(wrapper);
}

}  // namespace quvrel
