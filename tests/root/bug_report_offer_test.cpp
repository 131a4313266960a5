/*
 * Drives BugReportOffer through a full set of hooks that read from and count into an Offered
 * record, so a test sees what was sent or shown by looking at two counters. The fixture installs a
 * manual clock, which makes the delays of the offer exact to the millisecond. The preference test
 * awaits offer() directly, while the other two move the clock and check just before and just at
 * the due time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/bug_report_offer.h"
#include "root_support.h"

namespace quvrel {
namespace {

using namespace std::chrono_literals;

struct Offered {
  int sent = 0;
  int shown = 0;
  bool routesOpen = false;
  bool unsent = true;
  QString preference = QStringLiteral("ask");
};

// The lambdas keep a reference to o, so the record must outlive the offer that owns these hooks;
// the tests declare it first for that reason.
BugReportOffer::Hooks hooksFor(Offered& o) {
  BugReportOffer::Hooks h;
  h.mounted = [] { return true; };
  h.textsLoaded = [] { return true; };
  h.preference = [&o] { return o.preference; };
  h.screenReady = [] { return true; };
  h.routesOpen = [&o] { return o.routesOpen; };
  h.hasUnsentErrors = [&o]() -> QCoro::Task<bool> { co_return o.unsent; };
  h.sendReport = [&o]() -> QCoro::Task<> {
    ++o.sent;
    co_return;
  };
  h.showDialog = [&o]() -> QCoro::Task<> {
    ++o.shown;
    co_return;
  };
  return h;
}

class OfferTest : public ::testing::Test {
 protected:
  ManualClock clock{test::kStartTime};
  ScopedClock scopedClock{clock};
};

TEST_F(OfferTest, TheReportIsOfferedAsThePreferenceSays) {
  const struct {
    const char* name;
    QString preference;
    bool unsent;
    int sent, shown;
  } cases[] = {{"never, even with errors waiting", QStringLiteral("never"), true, 0, 0},
               {"always: sent without asking", QStringLiteral("always"), true, 1, 0},
               {"ask: the dialog", QStringLiteral("ask"), true, 0, 1},
               {"nothing waiting", QStringLiteral("always"), false, 0, 0}};
  for (const auto& c : cases) {
    Offered o;
    o.preference = c.preference;
    o.unsent = c.unsent;
    BugReportOffer offer(hooksFor(o));
    test::awaitTask(offer.offer());
    EXPECT_EQ(o.sent, c.sent) << c.name;
    EXPECT_EQ(o.shown, c.shown) << c.name;
    EXPECT_FALSE(offer.busy()) << c.name;
  }
}

// The calls fall at 0, 500 and 1000 ms, and each restarts the 2 s wait, so the report is due at
// 3000 ms. The check at 2999 ms would fail if the wait counted from the first or second error. The
// last 5 s show that the earlier calls left no timer behind.
TEST_F(OfferTest, ABurstOfErrorsIsReportedOnce2sAfterItsLast) {
  Offered o;
  o.preference = QStringLiteral("always");
  BugReportOffer offer(hooksFor(o));
  offer.errorsChanged();
  test::advance(clock, 500ms);
  offer.errorsChanged();
  test::advance(clock, 500ms);
  offer.errorsChanged();
  test::advance(clock, 1999ms);
  EXPECT_EQ(o.sent, 0);
  test::advance(clock, 1ms);
  EXPECT_EQ(o.sent, 1);
  test::advance(clock, 5000ms);
  EXPECT_EQ(o.sent, 1);
}

TEST_F(OfferTest, WithADialogOpenTheOfferTriesAgain3sLater) {
  Offered o;
  o.routesOpen = true;
  BugReportOffer offer(hooksFor(o));
  test::awaitTask(offer.offer());
  EXPECT_EQ(o.shown, 0);
  EXPECT_TRUE(offer.waiting());
  test::awaitTask(offer.offer());  // a second attempt does not stack another retry
  test::advance(clock, 2999ms);
  EXPECT_EQ(o.shown, 0);
  // The route closes before the retry fires, since the hook is read again at that moment.
  o.routesOpen = false;
  test::advance(clock, 1ms);
  EXPECT_EQ(o.shown, 1);
  EXPECT_FALSE(offer.waiting());
}

}  // namespace
}  // namespace quvrel
