#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

namespace quvrel {

// Base of the application's exceptions. textForm() is what error reporting and the classifiers
// read; what() gives the same text in UTF-8.
class AppError : public std::exception {
 public:
  explicit AppError(QString message);
  const QString& message() const { return message_; }
  virtual QString textForm() const { return message_; }
  const char* what() const noexcept override;
  // Where the error was made, innermost frame first; empty where the platform cannot tell.
  QString stackTrace() const;

 private:
  QString message_;
  mutable QByteArray what_;
  std::vector<void*> frames_;
};

// Wraps the message in its type word: "Word(message)".
class WrappedError : public AppError {
 public:
  WrappedError(const char* typeWord, QString message) : AppError(std::move(message)), typeWord_(typeWord) {}
  QString textForm() const override;
  const char* typeWord() const { return typeWord_; }

 private:
  const char* typeWord_;
};

// An error the engine reported for a call: "EngineError(message)".
class EngineError : public WrappedError {
 public:
  explicit EngineError(QString message) : WrappedError("EngineError", std::move(message)) {}
};

// The engine aborted a call, or a call failed on the application side before its reply.
class EnginePanic : public WrappedError {
 public:
  explicit EnginePanic(QString message) : WrappedError("EnginePanic", std::move(message)) {}
};

// A handle was used after it was disposed.
class HandleDisposedError : public WrappedError {
 public:
  explicit HandleDisposedError(QString message) : WrappedError("HandleDisposedError", std::move(message)) {}
};

// An object used in a state that does not allow the call (the bridge before init, for example).
class StateError : public WrappedError {
 public:
  explicit StateError(QString message) : WrappedError("StateError", std::move(message)) {}
};

// A parse error: "FormatException: message" and " (at position)" when it carries one.
class FormatException : public AppError {
 public:
  explicit FormatException(QString message, std::optional<qint64> position = std::nullopt)
      : AppError(std::move(message)), position_(position) {}
  QString textForm() const override;
  std::optional<qint64> position() const { return position_; }

 private:
  std::optional<qint64> position_;
};

// A file could not be read, written, renamed or removed.
class FileSystemError : public AppError {
 public:
  using AppError::AppError;
  QString textForm() const override { return QStringLiteral("FileSystemException: ") + message(); }
};

// The error itself when it comes wrapped from a worker thread: a worker's future carries every
// exception that is not a QException inside a QUnhandledException.
std::exception_ptr unwrapWorkerError(std::exception_ptr error);
// Rethrows the error, unwrapped.
[[noreturn]] void rethrowUnwrapped(std::exception_ptr error);

// The stack where the error was made, when it carries one; else "".
QString errorStackTrace(const std::exception_ptr& error);

// The ordinary text form of any caught error.
QString errorText(const std::exception_ptr& error);
QString errorText(const std::exception& error);

}  // namespace quvrel
