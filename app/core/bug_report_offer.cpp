/*
 * Decides when unsent errors are sent or offered, reaching the rest of the application through
 * hooks alone. The wait after errors and the retry share one timer, and both lead to offer, where
 * busy_ keeps two passes from overlapping.
 */
#include "core/bug_report_offer.h"

#include <QPointer>

#include "base/async.h"

namespace quvrel {

BugReportOffer::BugReportOffer(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)), timer_() {}

void BugReportOffer::errorsChanged() {
  QPointer<BugReportOffer> self(this);
  timer_.start(kAfterErrors, [self] {
    if (self) startDetached(self->offer());
  });
}

QCoro::Task<> BugReportOffer::offer() {
  QPointer<BugReportOffer> self(this);
  if (busy_ || !hooks_.mounted() || !hooks_.textsLoaded()) co_return;
  const QString preference = hooks_.preference();
  if (preference == QStringLiteral("never")) co_return;
  if (!hooks_.screenReady() || hooks_.routesOpen()) {
    // A delay already running will call offer anyway, so it is not pushed back.
    if (!timer_.isActive())
      timer_.start(kRetry, [self] {
        if (self) startDetached(self->offer());
      });
    co_return;
  }
  busy_ = true;
  try {
    auto asking = hooks_.hasUnsentErrors();
    const bool unsent = co_await std::move(asking);
    if (!self) co_return;
    if (unsent && hooks_.mounted()) {
      if (preference == QStringLiteral("always")) {
        if (hooks_.sendReport) {
          auto sending = hooks_.sendReport();
          co_await std::move(sending);
        }
      } else if (hooks_.screenReady() && !hooks_.routesOpen() && hooks_.showDialog) {
        auto showing = hooks_.showDialog();
        co_await std::move(showing);
      }
    }
  } catch (...) {
    // Without this reset a single failure would make later offers return at once.
    if (self) busy_ = false;
    throw;
  }
  if (self) busy_ = false;
}

}  // namespace quvrel
