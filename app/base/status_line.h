#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"

namespace quvrel {

// The status line under the canvas: a text shown for four seconds; a new text restarts the wait.
// The holder is told of every change.
class StatusLine {
 public:
  static constexpr std::chrono::milliseconds kDuration{4000};

  explicit StatusLine(std::function<void()> changed) : changed_(std::move(changed)) {}

  const std::optional<QString>& text() const { return text_; }
  void show(const QString& text);
  // The text stays as it is and is no longer cleared.
  void stop() { timer_.stop(); }

 private:
  std::function<void()> changed_;
  std::optional<QString> text_;
  SingleShotTimer timer_;
};

}  // namespace quvrel
