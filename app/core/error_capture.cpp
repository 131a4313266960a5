/*
 * Catches exceptions that would otherwise unwind through the event loop and sends them to standard
 * error and the journal. Event delivery runs inside a try block; what escapes becomes a report for
 * the toolkit hook, except for timers and queued calls, which go out as uncaught "zone" errors.
 * Platform callbacks have a hook of their own. Both hooks sit in static slots behind one mutex and
 * are copied out before being called. Until installErrorHandlers() has run, toolkit and platform
 * failures are printed but not journalled from here.
 */
#include "core/error_capture.h"

#include <QEvent>
#include <QMetaEnum>
#include <QMutex>

#include <cstdio>

#include "base/async.h"
#include "base/errors.h"
#include "core/journal.h"
#include "base/stack_trace.h"

namespace quvrel {

namespace {

// Guards both hookSlot() and platformSlot(). It is not recursive, so no hook may be called while
// it is held: a hook that reads or replaces a hook would deadlock.
QMutex gHookMutex;
// Returns a reference to the shared slot, so callers hold gHookMutex while they use it. Being a
// local static, it is initialised on first use, whatever the order of static initialisation
// elsewhere.
ToolkitErrorHook& hookSlot() {
  static ToolkitErrorHook hook = printToolkitErrorReport;
  return hook;
}

void printUncaught(const QString& text, const QString& stack) {
  const QString line = QStringLiteral("Uncaught: ") + text + QLatin1Char('\n') + stack;
  // The text goes in as an argument, not as the format, so a percent sign in an error message is
  // printed as it stands. The temporary byte array lives until the call ends.
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

QString eventTypeName(const QEvent* event) {
  const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
  const char* key = types.valueToKey(int(event->type()));
  // valueToKey() gives null for a value the enum does not name, such as an event type registered
  // at run time; type 1001 then appears as "1001".
  return key ? QString::fromLatin1(key) : QString::number(int(event->type()));
}

QString describeReceiver(const QObject* receiver) {
  if (!receiver) return QStringLiteral("no receiver");
  // A class without its own Q_OBJECT macro shows the name of its nearest base that has one.
  QString text = QString::fromLatin1(receiver->metaObject()->className());
  if (!receiver->objectName().isEmpty()) text += QStringLiteral(" \"") + receiver->objectName() + QLatin1Char('"');
  return text;
}

// The stack where the error was made when it carries one, else the stack of the report.
QString stackFor(const std::exception_ptr& error) {
  QString stack = errorStackTrace(error);
  return stack.isEmpty() ? captureStackTrace(2) : stack;
}

}  // namespace

ToolkitErrorHook toolkitErrorHook() {
  // The return value is copied while the lock is held, so the caller can run its copy after the
  // lock is gone, even if another thread replaces the hook meanwhile.
  QMutexLocker lock(&gHookMutex);
  return hookSlot();
}

void setToolkitErrorHook(ToolkitErrorHook hook) {
  QMutexLocker lock(&gHookMutex);
  hookSlot() = std::move(hook);
}

void printToolkitErrorReport(const ToolkitErrorReport& report) {
  QString text = QStringLiteral("Exception caught by the toolkit ") + report.context + QStringLiteral(":\n") +
                 report.exception;
  if (!report.stack.isEmpty()) text += QLatin1Char('\n') + report.stack;
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

// Relies on std::current_exception(), so it has to run while the exception is being handled. Both
// arguments may be null; the context text then says "an event" or "no receiver".
bool reportEscapedEventException(QObject* receiver, QEvent* event) {
  // Timers and queued calls are asynchronous code, not the toolkit's own handlers.
  if (event && (event->type() == QEvent::Timer || event->type() == QEvent::MetaCall)) {
    reportUncaught(std::current_exception(), QStringLiteral("zone"));
    return false;
  }
  ToolkitErrorReport report;
  report.exception = Journal::errorTextOf(std::current_exception());
  report.context = QStringLiteral("while delivering ") + (event ? eventTypeName(event) : QStringLiteral("an event")) +
                   QStringLiteral(" to ") + describeReceiver(receiver);
  report.stack = stackFor(std::current_exception());
  // An empty hook is allowed and means that the report is dropped.
  if (ToolkitErrorHook hook = toolkitErrorHook()) {
    // A throwing hook must not undo the guard: its exception would leave through notify() into the
    // event loop.
    try {
      hook(report);
    } catch (...) {
      std::fprintf(stderr, "toolkit error hook failed\n");
    }
  }
  return false;
}

// Gives back what deliver returns, or false after an exception. GuardedApplication::notify() has
// its own try block instead of calling this, since wrapping its call in a std::function might
// allocate.
bool deliverGuarded(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (...) {
    return reportEscapedEventException(receiver, event);
  }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  // Every event passes here: no allocation on the way through.
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    return reportEscapedEventException(receiver, event);
  }
}

void onZoneError(const std::exception_ptr& error, const QString& stack) {
  const QString text = Journal::errorTextOf(error);
  printUncaught(text, stack);
  Journal::instance().log(text, QStringLiteral("zone"), JournalOptions().withStack(stack));
}

bool onPlatformError(const std::exception_ptr& error, const QString& stack) {
  const QString text = Journal::errorTextOf(error);
  printUncaught(text, stack);
  Journal::instance().log(text, QStringLiteral("platform"), JournalOptions().withStack(stack));
  return true;
}

namespace {
std::function<bool(const std::exception_ptr&, const QString&)>& platformSlot() {
  static std::function<bool(const std::exception_ptr&, const QString&)> hook;
  return hook;
}
}  // namespace

// Returns the hook's verdict, which is true once onPlatformError is installed. With no hook the
// error is only printed and the result is false, meaning not handled.
bool reportPlatformError(const std::exception_ptr& error) {
  const QString stack = stackFor(error);
  std::function<bool(const std::exception_ptr&, const QString&)> hook;
  {
    QMutexLocker lock(&gHookMutex);
    hook = platformSlot();
  }
  if (hook) return hook(error, stack);
  printUncaught(Journal::errorTextOf(error), stack);
  return false;
}

void installErrorHandlers() {
  // The hook in place is captured by value and becomes part of the new one. Call this once: a
  // second call would wrap the first wrapper and journal each toolkit error twice.
  ToolkitErrorHook previous = toolkitErrorHook();
  setToolkitErrorHook([previous](const ToolkitErrorReport& report) {
    if (previous) previous(report);
    Journal::instance().log(report.exception, QStringLiteral("toolkit"),
                            JournalOptions().withContext(report.context).withStack(report.stack));
  });
  {
    QMutexLocker lock(&gHookMutex);
    platformSlot() = onPlatformError;
  }
  setUncaughtHandler([](std::exception_ptr error, const QString& source) {
    const QString stack = stackFor(error);
    // Only the exact source "platform" takes the platform route; any other source is journalled as
    // "zone".
    if (source == QLatin1String("platform"))
      onPlatformError(error, stack);
    else
      onZoneError(error, stack);
  });
}

}  // namespace quvrel
