/*
 * Supplies the time through one replaceable, process-wide clock, whose pointer is read atomically
 * at each call.
 */
#include "core/clock.h"

#include <atomic>

namespace quvrel {

namespace {
const SystemClock kSystemClock;
std::atomic<const Clock*> gClock{&kSystemClock};
}  // namespace

QDateTime Clock::nowUtc() const {
  // Qt's time holds milliseconds, so the rest is cut off: 1,234,567 microseconds become 1,234 ms.
  const auto us = now().count();
  QDateTime t = QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC);
  return t;
}

QDateTime Clock::nowLocal() const { return nowUtc().toLocalTime(); }

std::chrono::microseconds SystemClock::now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

const Clock& appClock() { return *gClock.load(); }
// Null brings the system clock back.
void setAppClock(const Clock* clock) { gClock.store(clock ? clock : &kSystemClock); }

// Nested scopes must end in reverse order to restore properly.
ScopedClock::ScopedClock(const Clock& clock) : previous_(&appClock()) { setAppClock(&clock); }
ScopedClock::~ScopedClock() { setAppClock(previous_); }

}  // namespace quvrel
