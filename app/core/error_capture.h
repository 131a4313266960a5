#pragma once

#include <QApplication>
#include <QFuture>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

#include "base/async.h"

class QEvent;
class QObject;

namespace quvrel {

// An exception that escaped an event handler (painting, layout, input), as the toolkit reports it.
struct ToolkitErrorReport {
  QString exception;  // the exception's text
  QString context;    // where it happened, e.g. "while delivering Paint to QWidget \"canvas\""
  QString stack;
};

using ToolkitErrorHook = std::function<void(const ToolkitErrorReport&)>;

// The hook that event dispatch calls; by default it prints the report to the console.
ToolkitErrorHook toolkitErrorHook();
void setToolkitErrorHook(ToolkitErrorHook hook);
void printToolkitErrorReport(const ToolkitErrorReport& report);

// Delivers an event as QApplication::notify does; an exception escaping the receiver goes to the
// toolkit hook instead of unwinding through the event loop, and the event counts as not handled.
// Timer events and queued calls are asynchronous work: what escapes them is reported as "zone".
bool deliverGuarded(QObject* receiver, QEvent* event, const std::function<bool()>& deliver);
// Called inside a catch block: reports the exception in flight that escaped the event's receiver.
bool reportEscapedEventException(QObject* receiver, QEvent* event);

// The application object: an exception escaping any event's receiver is reported, not fatal.
class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// Installs the toolkit hook (after the one in place, which is still called first), the platform
// hook and the handler of errors escaping tasks, timers and futures ("zone").
void installErrorHandlers();

// Print "Uncaught: " with the error and stack, then journal under "zone" / "platform".
void onZoneError(const std::exception_ptr& error, const QString& stack);
// Returns true: the error is handled and goes no further.
bool onPlatformError(const std::exception_ptr& error, const QString& stack);

// Where platform callbacks (window management, drops, file dialogs) hand their failures.
bool reportPlatformError(const std::exception_ptr& error);

// Lets a future run on with nobody waiting for it: a failure is reported as "zone".
template <typename T>
void detachFuture(QFuture<T> future) {
  future.onFailed([]() -> T {
    reportUncaught(std::current_exception(), QStringLiteral("zone"));
    if constexpr (!std::is_void_v<T>) return T{};
  });
}

// Runs a platform callback; an exception escaping it is reported as "platform".
template <typename Fn>
void runPlatformCallback(Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    reportPlatformError(std::current_exception());
  }
}

}  // namespace quvrel
