#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

#include "base/clock.h"
#include "base/enum_names.h"

namespace quvrel {

// The level of a journal entry a bug report carries, and how sending a report ended.
QUVREL_ENUM(BugLevel, "BugLevel", error, warn, info)
QUVREL_ENUM(BugSend, "BugSend", sent, empty, emailInvalid, tooMany, unreachable, failed)

// Offers to send the journal's unsent errors: after the first frame, and again 2 seconds after
// the last of a burst of new errors. With "bugReports" at "always" the report is sent without
// asking, at "never" nothing happens, at "ask" the bug-report dialog is shown when nothing else
// is open above the window's screen (otherwise it tries again 3 seconds later).
class BugReportOffer : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<bool()> mounted;
    std::function<bool()> textsLoaded;
    std::function<QString()> preference;  // "bugReports": "ask", "always" or "never"
    std::function<bool()> screenReady;    // the window's screen exists
    std::function<bool()> routesOpen;     // a dialog or another page is open above it
    std::function<QCoro::Task<bool>()> hasUnsentErrors;
    std::function<QCoro::Task<>()> sendReport;  // builds the report of the unsent entries and sends it
    std::function<QCoro::Task<>()> showDialog;  // the bug-report dialog, include-all off
  };
  static constexpr std::chrono::milliseconds kAfterErrors{2000};
  static constexpr std::chrono::milliseconds kRetry{3000};

  explicit BugReportOffer(Hooks hooks, QObject* parent = nullptr);

  QCoro::Task<> offer();
  // The journal's error counter changed: the offer runs 2 seconds after the last change.
  void errorsChanged();

  bool busy() const { return busy_; }
  bool waiting() const { return timer_.isActive(); }
  void cancel() { timer_.stop(); }

 private:
  Hooks hooks_;
  bool busy_ = false;
  SingleShotTimer timer_;  // one pending delay, shared by the retry and the wait after errors
};

}  // namespace quvrel
