#pragma once

#include "base/errors.h"

namespace quvrel::bridge {

// A reply shorter than the type it should hold.
class RangeError : public AppError {
 public:
  using AppError::AppError;
  QString textForm() const override { return QStringLiteral("RangeError: ") + message(); }
};

// A bad value handed to the bridge (a negative reply length, a failed export lookup).
class ArgumentError : public AppError {
 public:
  using AppError::AppError;
  QString textForm() const override { return QStringLiteral("ArgumentError: ") + message(); }
};

// A list that changed its length while it was being written.
class ConcurrentModificationError : public AppError {
 public:
  using AppError::AppError;
  QString textForm() const override { return QStringLiteral("ConcurrentModificationError: ") + message(); }
};

// A reply the call cannot accept: an error reply to a call without an error type, the end of a
// stream, or an unknown action. Its text is the message itself.
class ReplyError : public AppError {
 public:
  using AppError::AppError;
};

}  // namespace quvrel::bridge
