/*
 * Runs the farewell screen on a manual clock and checks its progress, messages, greeting and
 * closing time. The run() helper shows the farewell in a window, listens to the screen's signals
 * and steps the clock until the awaited result arrives, then hands back a Shown record to compare.
 * The greeting and dots tests build a FarewellScreen directly, without showing it. Texts, clock
 * and window are shared by the fixture, and reduced motion is on unless a test changes it.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <chrono>

#include "core/farewell_screen.h"
#include "core_test_util.h"
#include "kit/appearance.h"
#include "base/clock.h"
#include "root_support.h"

namespace quvrel {
namespace {

using namespace std::chrono_literals;

// A QDateTime built from a date and time alone is in the machine's local zone, so the hour the
// screen sees is the one asked for, wherever the test runs. The date is fixed to keep the result
// repeatable.
std::chrono::microseconds localTime(int hour, int minute) {
  return std::chrono::milliseconds(QDateTime(QDate(2026, 3, 4), QTime(hour, minute)).toMSecsSinceEpoch());
}

class FarewellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSettings::instance().setReducedMotion(true);  // dialogs come and go at once
    window.resize(1000, 700);
    window.show();
  }
  void TearDown() override { KitSettings::instance().setReducedMotion(false); }

  // A task that takes the given time on the manual clock, then answers.
  FarewellTask task(const QString& label, std::chrono::milliseconds takes, bool answer, int* ran = nullptr) {
    return {label, [takes, answer, ran]() -> QCoro::Task<bool> {
              // Counted before the wait, so a task that was started but never finished would still
              // be noticed.
              if (ran) ++*ran;
              auto waiting = clockDelay(takes);
              co_await std::move(waiting);
              co_return answer;
            }};
  }

  // Stays at its defaults where a signal never came: an empty finishedAfter means that finished
  // was not emitted.
  struct Shown {
    QStringList percents;  // each new percentage, in order
    QString lastMessage;
    bool done = false;
    std::optional<bool> result;
    std::optional<std::chrono::milliseconds> finishedAfter;  // on the clock, from opening
  };

  // Shows the farewell and moves the clock in 10 ms steps until it has answered.
  Shown run(QList<FarewellTask> tasks) {
    Shown shown;
    const auto opened = clock.now();
    auto showing = showFarewell(&window, std::move(tasks), texts);
    auto* screen = test::shownInOverlay<FarewellScreen>(&window);
    EXPECT_NE(screen, nullptr);
    if (!screen) return shown;
    // The signal can come several times with the same percentage, so a value is added only when it
    // differs from the last one. Message and done flag simply keep their latest state.
    QObject::connect(screen, &FarewellScreen::changed, [&, screen] {
      if (shown.percents.isEmpty() || shown.percents.last() != screen->percentText()) shown.percents << screen->percentText();
      shown.lastMessage = screen->message();
      shown.done = screen->done();
    });
    QObject::connect(screen, &FarewellScreen::finished, [&](bool) {
      shown.finishedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - opened);
    });
    bool answered = false;
    // The lambda has a name because its coroutine reads the captures through the lambda object
    // after suspending; a temporary would be gone by then.
    auto waiter = [&]() -> QCoro::Task<> {
      shown.result = co_await std::move(showing);
      answered = true;
    };
    auto waiting = waiter();
    test::settle();
    // At most 1000 steps, or 10 s on the clock, which leaves room beyond the longest case of 3.95
    // s and still ends if the farewell never answers.
    for (int step = 0; step < 1000 && !answered; ++step) test::advance(clock, 10ms);
    EXPECT_TRUE(answered);
    return shown;
  }

  // Members are destroyed in reverse order: the window with its dialogs goes first, then the
  // texts, then the scoped clock before the clock it refers to.
  ManualClock clock{localTime(14, 0)};
  ScopedClock scopedClock{clock};
  UiText texts = UiText::load(QLocale(QStringLiteral("fr")));
  QWidget window;
};

TEST_F(FarewellTest, RunsItsTasksInOrderReportsEachAndGreetsWhenAllAreDone) {
  int secondRan = 0;
  const struct {
    const char* name;
    QList<FarewellTask> tasks;
    QStringList percents;
    QString message;
    bool result;
    std::chrono::milliseconds finishedAfter;
  } cases[] = {
      {"two tasks",
       {task(QStringLiteral("one"), 100ms, true), task(QStringLiteral("two"), 100ms, true)},
       {QStringLiteral("35 %"), QStringLiteral("50 %"), QStringLiteral("85 %"), QStringLiteral("100 %")},
       texts.text(QStringLiteral("bye_saved")), true, 1500ms},
      {"no task: the tidying step", {}, {QStringLiteral("70 %"), QStringLiteral("100 %")},
       texts.text(QStringLiteral("bye_ready")), true, 1500ms},
      {"a task of 3 s: 0.95 s after the greeting", {task(QStringLiteral("long"), 3000ms, true)},
       {QStringLiteral("70 %"), QStringLiteral("100 %")}, texts.text(QStringLiteral("bye_saved")), true, 3950ms},
      {"the first task fails",
       {task(QStringLiteral("one"), 100ms, false), task(QStringLiteral("two"), 100ms, true, &secondRan)},
       {QStringLiteral("35 %")}, QStringLiteral("one"), false, 100ms},
  };
  for (const auto& c : cases) {
    const Shown shown = run(c.tasks);
    EXPECT_EQ(shown.percents, c.percents) << c.name;
    EXPECT_EQ(shown.lastMessage, c.message) << c.name;
    EXPECT_EQ(shown.done, c.result) << c.name;
    EXPECT_EQ(shown.result, c.result) << c.name;
    // The clock moves in 10 ms steps.
    ASSERT_TRUE(shown.finishedAfter) << c.name;
    EXPECT_GE(*shown.finishedAfter, c.finishedAfter) << c.name;
    // Two clock steps of slack, because a task's end and the closing that follows can each be
    // noticed one step late.
    EXPECT_LT(*shown.finishedAfter, c.finishedAfter + 20ms) << c.name;
  }
  EXPECT_EQ(secondRan, 0) << "no task runs after one that failed";
}

TEST_F(FarewellTest, TheGreetingFollowsTheLocalHour) {
  const struct {
    int hour, minute;
    // The cases sit on both sides of each limit: night starts at 20:00 and lasts through 04:59,
    // crossing midnight.
    bool night;
  } cases[] = {{20, 0, true}, {4, 59, true}, {0, 0, true}, {5, 0, false}, {19, 59, false}, {12, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(isNight(QTime(c.hour, c.minute)), c.night) << c.hour << ":" << c.minute;
    // The clock is set before the screen is built, and each case builds a new screen, so no
    // greeting is carried over from the previous hour.
    clock.set(localTime(c.hour, c.minute));
    FarewellScreen screen({}, texts);
    EXPECT_EQ(screen.night(), c.night) << c.hour << ":" << c.minute;
    EXPECT_EQ(screen.greeting(), texts.text(c.night ? QStringLiteral("bye_night") : QStringLiteral("bye_day")));
    EXPECT_EQ(screen.greetingLine(), texts.text(c.night ? QStringLiteral("bye_night_sub") : QStringLiteral("bye_day_sub")));
  }
}

TEST_F(FarewellTest, TheDotsRestWhileAnimationsAreDisallowedAndTheLoopGoesOn) {
  FarewellScreen screen({task(QStringLiteral("one"), 100ms, true)}, texts);
  EXPECT_FALSE(screen.dotsRunning());
  EXPECT_TRUE(screen.loopRunning());
  // Changing the setting must reach a screen that already exists, in both directions; TearDown
  // puts it back to false whatever happens here.
  KitSettings::instance().setReducedMotion(false);
  EXPECT_TRUE(screen.dotsRunning());
  KitSettings::instance().setReducedMotion(true);
  EXPECT_FALSE(screen.dotsRunning());
  EXPECT_TRUE(screen.loopRunning());
}

}  // namespace
}  // namespace quvrel
