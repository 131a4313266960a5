/*
 * Opens the cloud conflict dialog over a real window, clicks in it and checks what its task
 * delivers. A test starts the dialog in a detached coroutine that writes to a local result, and
 * calls settle() to run the event loop before it looks for widgets or reads that result. The
 * result is optional twice over: the outer level tells whether the dialog has closed, the inner
 * one which choice was made, and stays empty for Later.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>

#include <memory>

#include "await_task.h"
#include "base/async.h"
#include "cloud/cloud_conflict_dialog.h"
#include "core/ui_text.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"

namespace quvrel::test {
namespace {

// Runs pending events first so that coroutines move on, then waits in real time, since an
// animation needs the clock to advance.
void settle() {
  for (int i = 0; i < 40; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QTest::qWait(250);  // the dialog's entrance
}

CloudProjectEntry conflicted(QString device) {
  CloudProjectEntry entry;
  entry.id = QStringLiteral("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");
  entry.title = QStringLiteral("Album");
  entry.status = SyncStatus::conflict;
  entry.conflictPath = QStringLiteral("/tmp/x.qvx");
  entry.conflictDevice = device;
  // Given in local time, so the message reads 10:30 in whatever zone the test runs.
  entry.conflictAt = QDateTime(QDate(2026, 1, 2), QTime(10, 30), Qt::LocalTime);
  return entry;
}

TEST(CloudConflictDialog, ShowsTheThreeChoicesAndATapClosesItWithOne) {
  const UiText english = UiText::load(QLocale(QLocale::English));
  QWidget window;
  window.resize(1400, 900);
  window.show();
  struct Case {
    ConflictChoice tapped;
    QString device, otherLabel;
  };
  // The second case has no device name, so both the card and the message must fall back to
  // "another device".
  const Case cases[] = {
      {ConflictChoice::keepBoth, QStringLiteral("Studio"), QStringLiteral("Take the version from Studio")},
      {ConflictChoice::keepOther, QString(), QStringLiteral("Take the version from another device")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.otherLabel.toStdString());
    std::optional<std::optional<ConflictChoice>> result;
    // The coroutine refers to result and c, so the dialog has to be closed before this round of
    // the loop ends.
    startDetachedCall([&]() -> QCoro::Task<> {
      auto showing = showCloudConflictDialog(&window, conflicted(c.device), english);
      result = co_await std::move(showing);
    });
    settle();
    auto* dialog = window.findChild<AppDialog*>();
    auto* panel = window.findChild<CloudConflictPanel*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dialog->boxRect().width(), 560);
    EXPECT_FALSE(dialog->header()->hasCloseButton());
    EXPECT_TRUE(panel->message().contains(c.device.isEmpty() ? QStringLiteral("another device") : c.device));
    EXPECT_TRUE(panel->message().contains(QStringLiteral("02.01.2026 10:30")));
    for (ConflictChoice choice : {ConflictChoice::keepMine, ConflictChoice::keepOther, ConflictChoice::keepBoth}) {
      ConflictChoiceCard* card = panel->card(choice);
      ASSERT_NE(card, nullptr);
      EXPECT_TRUE(card->isVisible());
      EXPECT_GT(card->height(), 40);
      EXPECT_FALSE(card->hint().isEmpty());
    }
    EXPECT_EQ(panel->card(ConflictChoice::keepOther)->text(), c.otherLabel);
    EXPECT_EQ(panel->card(ConflictChoice::keepMine)->text(), QStringLiteral("Keep this computer’s version"));
    // A tap beside the dialog does not dismiss it.
    auto* route = window.findChild<DialogRoute*>();
    ASSERT_NE(route, nullptr);
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    settle();
    // The outer level is still empty, so the task is still waiting for a choice.
    EXPECT_FALSE(result.has_value());
    QTest::mouseClick(panel->card(c.tapped), Qt::LeftButton);
    settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.tapped);
    // Gives the closed dialog time to leave the window, because the next case searches by type
    // alone and would take the first match.
    settle();
  }
}

TEST(CloudConflictDialog, LaterClosesItWithoutAChoice) {
  const UiText english = UiText::load(QLocale(QLocale::English));
  QWidget window;
  window.resize(1400, 900);
  window.show();
  std::optional<std::optional<ConflictChoice>> result;
  startDetachedCall([&]() -> QCoro::Task<> {
    auto showing = showCloudConflictDialog(&window, conflicted(QString()), english);
    result = co_await std::move(showing);
  });
  settle();
  // Found by type only, so the label check below confirms that it is the intended button.
  auto* later = window.findChild<SecondaryButton*>();
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->label(), QStringLiteral("Later"));
  QTest::mouseClick(later, Qt::LeftButton);
  settle();
  ASSERT_TRUE(result.has_value());
  // Closed, but with no choice inside.
  EXPECT_FALSE(result->has_value());
}

}  // namespace
}  // namespace quvrel::test
