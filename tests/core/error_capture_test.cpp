/*
 * Checks that errors which escape their caller end up in the journal under the right tag. Tasks,
 * futures, events and platform callbacks are made to fail on purpose, then the tests read the
 * journal, the captured stderr and the reports given to the toolkit hook. The fixture installs the
 * handlers over its own clock and journal, and undoes that after each test. The last test needs no
 * handlers: it checks the stack an error carries.
 */
#include <QDir>
#include <QPromise>
#include <QTimerEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "base/async.h"
#include "core/atomic_file.h"
#include "core/error_capture.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core_test_util.h"
#include "test_env.h"

using namespace quvrel;
using namespace std::chrono_literals;

namespace {

// Fails only on QEvent::User, so other events the widget receives are handled as usual.
class ThrowingWidget : public QWidget {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw StateError("layout went wrong");
    return QWidget::event(e);
  }
};

// Takes the message by value, because the coroutine goes on after the caller's argument is gone.
// The wait makes the throw happen later, when no caller is left to catch it.
QCoro::Task<> failAfterAWait(QString message) {
  co_await delay(1ms);
  throw EngineError(message);
}

// Installs the handlers over a fresh journal and takes them out again afterwards.
class ErrorCaptureTest : public ::testing::Test {
 protected:
  // The hook is set before the handlers are installed, so that they find it as the previous one
  // and still call it.
  void SetUp() override {
    setToolkitErrorHook([this](const ToolkitErrorReport& r) { previousHookReports.append(r); });
    installErrorHandlers();
  }
  // The hook set above captures the fixture, so it must be replaced before the fixture is
  // destroyed.
  void TearDown() override {
    setUncaughtHandler(nullptr);
    setToolkitErrorHook(printToolkitErrorReport);
  }
  // Journal writes finish in the background; reading without waiting could miss the newest
  // entries.
  QList<JournalEntry> entries() {
    journal.waitForPendingWrites();
    return journal.readEntries().result();
  }

  // The order of these fields matters: each scoped object refers to the one before it and is
  // destroyed first.
  ManualClock clock{test::kMarch4};
  ScopedClock scopedClock{clock};
  Journal journal{test::freshDir("capture")};
  ScopedJournal scopedJournal{journal};
  QList<ToolkitErrorReport> previousHookReports;
};

}  // namespace

TEST_F(ErrorCaptureTest, AnUnawaitedTaskFailureIsOneZoneEntry) {
  testing::internal::CaptureStderr();
  startDetached(failAfterAWait("lost stroke"));
  // The manual clock does not move in this test, so both failures carry the same time and the
  // second falls within the repeat window.
  startDetached(failAfterAWait("lost stroke"));  // the same error again within 5 s
  ASSERT_TRUE(test::processEventsUntil([&] { return journal.errorCount() >= 1; }));
  // The second failure may still be pending once the first is counted, so one more pass gives it a
  // chance to arrive while stderr is captured.
  QCoreApplication::processEvents();
  const std::string err = testing::internal::GetCapturedStderr();
  const auto list = entries();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].tag, "zone");
  EXPECT_EQ(list[0].level, "ERROR");
  EXPECT_TRUE(list[0].body.startsWith("EngineError(lost stroke)\n")) << list[0].body.toStdString();
  EXPECT_NE(err.find("Uncaught: EngineError(lost stroke)\n"), std::string::npos) << err;
}

TEST_F(ErrorCaptureTest, AFailedFutureNobodyWaitsForIsAZoneEntry) {
  testing::internal::CaptureStderr();
  QPromise<int> promise;
  // The future is detached while still unfinished; the failure comes only afterwards.
  detachFuture(promise.future());
  promise.start();
  promise.setException(std::make_exception_ptr(EngineError("export lost")));
  promise.finish();
  testing::internal::GetCapturedStderr();
  const auto list = entries();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].tag, "zone");
  EXPECT_TRUE(list[0].body.startsWith("EngineError(export lost)"));
}

TEST_F(ErrorCaptureTest, AnEventHandlerExceptionIsOneToolkitEntryAfterThePreviousHook) {
  ThrowingWidget widget;
  widget.setObjectName("canvas");
  QEvent event(QEvent::User);
  // The exception is caught inside deliverGuarded, which then answers false as if the event had
  // not been handled.
  const bool handled = deliverGuarded(&widget, &event, [&] { return qApp->notify(&widget, &event); });
  EXPECT_FALSE(handled);
  ASSERT_EQ(previousHookReports.size(), 1);
  const ToolkitErrorReport& report = previousHookReports[0];
  EXPECT_EQ(report.exception, "StateError(layout went wrong)");
  // ThrowingWidget has no Q_OBJECT, so its meta object says QWidget. Either class name is
  // accepted.
  EXPECT_TRUE(report.context.contains("ThrowingWidget") || report.context.contains("QWidget"));
  EXPECT_TRUE(report.context.contains("\"canvas\"")) << report.context.toStdString();

  const auto list = entries();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].tag, "toolkit");
  EXPECT_TRUE(list[0].body.startsWith(report.context + ": StateError(layout went wrong)"))
      << list[0].body.toStdString();
}

TEST_F(ErrorCaptureTest, TimersAreZoneAndPlatformCallbacksArePlatform) {
  testing::internal::CaptureStderr();
  QObject receiver;
  // A timer event fails in the program's own deferred work, so it is tagged as zone. The hook
  // stays unused, as checked below, unlike for the widget event above.
  QTimerEvent tick(1);
  deliverGuarded(&receiver, &tick, []() -> bool { throw EngineError("autosave failed"); });
  clock.advance(1s);
  runPlatformCallback([] { throw FileSystemError("drop of a vanished file"); });
  const std::string err = testing::internal::GetCapturedStderr();
  const auto list = entries();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].tag, "zone");
  EXPECT_TRUE(list[0].body.startsWith("EngineError(autosave failed)"));
  EXPECT_EQ(list[1].tag, "platform");
  EXPECT_TRUE(list[1].body.startsWith("FileSystemException: drop of a vanished file"));
  EXPECT_TRUE(previousHookReports.isEmpty());
  EXPECT_NE(err.find("Uncaught: FileSystemException: drop of a vanished file"), std::string::npos) << err;
}

// An error records its stack when it is made, so the trace still points to the failing write after
// being caught here. The exception pointer and the object must give the same text.
TEST(ErrorStacks, AnErrorCarriesTheStackWhereItWasMade) {
  const QString dir = test::freshDir("stacks");
  QDir().mkpath(dir + "/state.json.saving");  // the temporary file cannot be written
  try {
    writeFileAtomically(dir + "/state.json", "x");
    FAIL() << "the write should fail";
  } catch (const FileSystemError& e) {
    const QString stack = errorStackTrace(std::current_exception());
    EXPECT_EQ(stack, e.stackTrace());
#ifdef __GLIBC__
    // Made inside the library's file writer, not where it was caught in this program.
    EXPECT_TRUE(stack.section('\n', 0, 0).contains("libapp")) << stack.toStdString();
#endif
  }
  // A standard exception carries no stack, and the result is then empty.
  EXPECT_TRUE(errorStackTrace(std::make_exception_ptr(std::runtime_error("plain"))).isEmpty());
}
