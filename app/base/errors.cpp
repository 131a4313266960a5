/*
 * Turns exceptions into text and strips the wrapper that Qt's worker pool puts around them.
 * errorText() and errorStackTrace() unwrap an exception_ptr and rethrow it, so that catch clauses
 * can sort it by type. AppError::what() is built from the virtual textForm(), so a subclass
 * changes both by overriding one.
 */
#include "base/errors.h"

#include "base/stack_trace.h"

#include <QException>

namespace quvrel {

// Only the return addresses are taken here; naming them waits until someone asks.
AppError::AppError(QString message) : message_(std::move(message)), frames_(captureStackFrames(1)) {}

QString AppError::stackTrace() const { return describeStackFrames(frames_); }

std::exception_ptr unwrapWorkerError(std::exception_ptr error) {
  // Each round peels off one wrapper, so nested ones are handled too; a null pointer, or a wrapper
  // with nothing inside, is returned as it stands.
  for (;;) {
    if (!error) return error;
    try {
      std::rethrow_exception(error);
    } catch (const QUnhandledException& wrapped) {
      if (!wrapped.exception()) return error;
      error = wrapped.exception();
    } catch (...) {
      return error;
    }
  }
}

void rethrowUnwrapped(std::exception_ptr error) { std::rethrow_exception(unwrapWorkerError(std::move(error))); }

QString errorStackTrace(const std::exception_ptr& error) {
  if (!error) return QString();
  try {
    rethrowUnwrapped(error);
  } catch (const AppError& e) {
    return e.stackTrace();
  } catch (...) {
    return QString();
  }
}

const char* AppError::what() const noexcept {
  // Kept in a member because the returned pointer must stay valid after the call; the next what()
  // on the same object replaces the bytes.
  what_ = textForm().toUtf8();
  return what_.constData();
}

QString WrappedError::textForm() const {
  return QString::fromLatin1(typeWord_) + QLatin1Char('(') + message() + QLatin1Char(')');
}

QString FormatException::textForm() const {
  QString text = QStringLiteral("FormatException: ") + message();
  if (position_) text += QStringLiteral(" (at %1)").arg(*position_);
  return text;
}

QString errorText(const std::exception& error) {
  if (auto* wrapped = dynamic_cast<const QUnhandledException*>(&error); wrapped && wrapped->exception())
    return errorText(wrapped->exception());
  if (auto* app = dynamic_cast<const AppError*>(&error)) return app->textForm();
  return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr& error) {
  if (!error) return QString();
  try {
    rethrowUnwrapped(error);
  } catch (const std::exception& e) {
    return errorText(e);
  } catch (const QString& text) {
    return text;
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace quvrel
