/*
 * Checks two dialogs over the settings window: the alert for settings that cannot be written, and
 * the hand fonts dialog, which gives back the value it was closed with. Writes are queued, so each
 * test of a failure waits for the queue and then lets the window settle before it looks for a
 * dialog.
 */
#include <QDir>

#include "core/journal.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "settings/hand_fonts_dialog.h"
#include "settings/settings_write_alert.h"
#include "settings_fixture.h"

namespace quvrel::test {
namespace {

class SettingsDialogsTest : public SettingsTest {};

TEST_F(SettingsDialogsTest, AFailedSettingsWriteIsJournalledAndToldOnceKeepingTheChoice) {
  Journal journal(freshDir(QStringLiteral("journal")));
  ScopedJournal scoped(journal);
  // The folder of the files is a plain file: no write can succeed.
  writeFile(dir + "/blocked", "not a folder");
  AppPreferences blocked(dir + "/blocked");
  AppearanceSettings blockedAppearance(dir + "/blocked");
  SettingsWriteAlert alert(blocked, blockedAppearance, {[this] { return window.get(); }, [this] { return *document.texts(); }});

  // Two stores fail in the same round, yet only one dialog may appear.
  blocked.update({.leftHanded = true});
  blockedAppearance.apply({.dark = true});
  waitForQueuedWrites();
  settle();
  EXPECT_TRUE(alert.hasShown());
  EXPECT_TRUE(blocked.values().leftHanded);  // in effect until Quvrel closes
  QList<DialogRoute*> routes = window->findChildren<DialogRoute*>();
  ASSERT_EQ(routes.size(), 1);
  EXPECT_NE(labelled<PrimaryButton>(routes[0], QStringLiteral("Close")), nullptr);

  // A third failure, after the alert has been shown, must not open another.
  blocked.update({.penOnly = true});
  waitForQueuedWrites();
  settle();
  EXPECT_EQ(window->findChildren<DialogRoute*>().size(), 1);

  journal.waitForPendingWrites();
  QStringList tags;
  for (const JournalEntry& e : journal.readEntries().result()) tags << e.tag;
  // The alert is shown once, but each store's failure has its own entry.
  EXPECT_TRUE(tags.contains(QStringLiteral("preferences"))) << tags.join(' ').toStdString();
  EXPECT_TRUE(tags.contains(QStringLiteral("appearance"))) << tags.join(' ').toStdString();
}

TEST_F(SettingsDialogsTest, TheHandFontsDialogIgnoresTheBarrierAndAnswersWhatItClosedWith) {
  QPointer<QWidget> screen;
  auto showing = showHandFontsDialog(window.get(), [&]() -> QWidget* {
    auto* built = new QWidget;
    built->setFixedSize(300, 200);
    screen = built;
    return built;
  });
  auto* route = window->findChild<DialogRoute*>();
  ASSERT_NE(route, nullptr);
  // Lands on the barrier, beside the 300 by 200 widget.
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
  settle();
  EXPECT_FALSE(route->isClosing());
  closeDialogWith(screen, QStringLiteral("Ma main"));
  // The task was started above and is still pending; the value given to closeDialogWith becomes
  // its result.
  EXPECT_EQ(QCoro::waitFor(showing), QStringLiteral("Ma main"));
}

}  // namespace
}  // namespace quvrel::test
