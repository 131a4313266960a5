#pragma once

#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace quvrel {

// A single-shot event-loop timer whose due time is measured on the application clock, so that a
// test's manual clock decides when it fires. The event-loop timer only wakes it up; fireDue()
// runs every timer that the clock says is due (the clock's owner calls it after moving time).
class ClockTimer : public QObject {
  Q_OBJECT
 public:
  explicit ClockTimer(QObject* parent = nullptr);
  ~ClockTimer() override;

  void start(std::chrono::milliseconds duration, std::function<void()> callback);
  void stop();
  bool isActive() const { return active_; }

  static void fireDue();

 private:
  void wake();
  QTimer timer_;
  std::chrono::microseconds due_{0};
  std::function<void()> callback_;
  bool active_ = false;
};

// Waits the duration as the application clock counts it: a test's manual clock decides when the
// wait ends (with ClockTimer::fireDue after moving the clock).
QCoro::Task<> clockDelay(std::chrono::milliseconds duration);

}  // namespace quvrel
