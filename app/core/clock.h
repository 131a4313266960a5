#pragma once

#include <QDateTime>

#include <chrono>

namespace quvrel {

// The one source of wall-clock time: journal stamps, dated file names and time checks read it,
// so tests can set the time. Microseconds since the Unix epoch, UTC.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::microseconds now() const = 0;

  QDateTime nowUtc() const;
  QDateTime nowLocal() const;
};

class SystemClock final : public Clock {
 public:
  std::chrono::microseconds now() const override;
};

// A clock that moves only when told.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::microseconds start = std::chrono::microseconds{0}) : now_(start) {}
  std::chrono::microseconds now() const override { return now_; }
  void set(std::chrono::microseconds t) { now_ = t; }
  void advance(std::chrono::microseconds d) { now_ += d; }

 private:
  std::chrono::microseconds now_;
};

// The application's clock; the system clock unless replaced. The caller keeps ownership of a
// replacement and restores the previous one (see ScopedClock).
const Clock& appClock();
void setAppClock(const Clock* clock);

class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};

}  // namespace quvrel
