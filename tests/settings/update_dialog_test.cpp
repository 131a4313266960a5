/*
 * These tests work the update dialog and the about box's update section by tapping their controls,
 * then read the views, the saved preferences and the launched list. Texts, sizes and the bar are
 * tested on a dialog built directly and not shown. The others call open(), which runs
 * showUpdateDialog detached over a window, and process events until closed is set or the dialog
 * reaches the wanted state. Server, preferences and temporary folder come from UpdateTest, so a
 * route must be in place before the tap that starts a download.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "await_task.h"
#include "base/async.h"
#include "workspace/menu_help.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "kit/pressable_area.h"
#include "kit/text_block.h"
#include "kit/value_controls.h"
#include "settings/update_dialog.h"
#include "update_fixture.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

// A dialog over a window, shown as the start-up or the about box shows it.
class UpdateDialogTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    window = dialogWindow();
  }
  // The order matters. The detached coroutines use the window and this fixture, so the dialogs are
  // closed first and the count of open ones has to fall to zero before the window goes. The base
  // class is taken down last.
  void TearDown() override {
    closeOpenDialogs(window.get());
    processEventsUntil([this] { return *shown == 0; });
    window.reset();
    UpdateTest::TearDown();
  }

  // Resets closed, so that flag speaks for the dialog opened last. The count goes up before the
  // coroutine starts, which keeps it balanced even if the coroutine ended at once. The result can
  // be null, and callers assert on it before use.
  UpdateDialog* open(const UpdateManifest& manifest, const UiText& texts) {
    closed = false;
    ++*shown;
    // Manifest and texts are captured by copy because callers pass temporaries, which are gone
    // while the dialog is still open.
    startDetachedCall([this, manifest, texts, shown = shown]() -> QCoro::Task<> {
      co_await showUpdateDialog(window.get(), texts, manifest);
      --*shown;
      closed = true;
    });
    return shownInOverlay<UpdateDialog>(window.get());
  }

  std::unique_ptr<QWidget> window;
  bool closed = false;
  std::shared_ptr<int> shown = std::make_shared<int>(0);  // dialogs opened and not yet closed
};

TEST_F(UpdateDialogTest, NotesInTheInterfaceLanguageElseEnglishElseTheFirst) {
  const struct Case {
    const char* name;
    std::string notes;
    // The expectations follow the German texts given to the dialog: German if there, else English
    // even when French comes first, else whatever is first.
    const char* shown;  // "" for no notes block
  } cases[] = {
      {"German wanted, French and English given", R"({"fr":"Pinceaux plus vifs.","en":"Livelier brushes."})", "Livelier brushes."},
      {"German given", R"({"en":"Livelier brushes.","de":"Lebendigere Pinsel."})", "Lebendigere Pinsel."},
      {"French only", R"({"fr":"Pinceaux plus vifs."})", "Pinceaux plus vifs."},
      {"none", R"({})", ""},
      {"markup stays text", R"({"de":"<b>fett</b>"})", "<b>fett</b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PublishedBuild build;
    build.notes = c.notes;
    UpdateDialog dialog(german, manifestOf(build));
    // The dialog itself is not shown, so isVisible would be false for all its children.
    // isVisibleTo tells whether the block would appear once the dialog does.
    EXPECT_EQ(dialog.notesView()->isVisibleTo(&dialog), *c.shown != '\0');
    EXPECT_EQ(dialog.notesView()->text(), QString::fromUtf8(c.shown));
  }
}

TEST_F(UpdateDialogTest, TheSizeLineShowsMebibytesWithOneDecimalAndOnlyForAKnownSize) {
  // A mebibyte is 1048576 bytes. 1310720 bytes are exactly 1.25 of them and round up to 1.3,
  // 86016000 are 82.03 and keep their zero as 82.0, and 1024 mebibytes do not change to a larger
  // unit.
  EXPECT_EQ(updateSizeText(1310720), QStringLiteral("1.3"));
  EXPECT_EQ(updateSizeText(86016000), QStringLiteral("82.0"));
  EXPECT_EQ(updateSizeText(1048576 * 1024LL), QStringLiteral("1024.0"));
  UpdateManifest manifest = manifestOf({});
  manifest.bytes = 1310720;
  UpdateDialog sized(english, manifest);
  EXPECT_TRUE(sized.sizeView()->isVisibleTo(&sized));
  EXPECT_EQ(sized.sizeView()->text(), QStringLiteral("Download: 1.3 MB"));
  manifest.bytes = 0;
  UpdateDialog unsized(english, manifest);
  EXPECT_FALSE(unsized.sizeView()->isVisibleTo(&unsized));
}

TEST_F(UpdateDialogTest, TheBarIsDrawnAtLeastAtTwoHundredthsAndThePercentRounds) {
  UpdateDialog dialog(english, manifestOf({}));
  // A fixed width makes the fractions measurable: of 500 pixels, the least that is drawn is 0.02,
  // or 10 pixels.
  dialog.progressBar()->resize(500, 6);
  const struct Case {
    qint64 received, total;
    // The drawn share of the bar, which can differ from the percent. 4 of 1000 is drawn as 0.02
    // but reads 0 %, and 996 of 1000 is drawn as 0.996 but reads 100 %. An unknown total of 0
    // gives the least bar without a division, and 1500 of 1000 is held at full.
    double drawn;
    const char* percent;
  } cases[] = {
      {4, 1000, 0.02, "0 %"}, {996, 1000, 0.996, "100 %"}, {505, 1000, 0.505, "51 %"},
      {0, 0, 0.02, "0 %"},    {1500, 1000, 1.0, "100 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    dialog.setProgress(c.received, c.total);
    EXPECT_NEAR(dialog.progressBar()->fillWidth() / 500.0, c.drawn, 1e-9);
    EXPECT_EQ(dialog.percentView()->text(), QString::fromUtf8(c.percent));
  }
}

TEST_F(UpdateDialogTest, LaterPutsTheVersionOffAndLeavesThePolicyAsItWas) {
  for (const bool viaClose : {false, true}) {
    SCOPED_TRACE(viaClose ? "close control" : "later button");
    // The first round leaves 0.3.0 as the version put off. Without this reset the second would
    // pass even if the close control saved nothing.
    PreferencesUpdate reset;
    reset.updates = QStringLiteral("ask");
    reset.updateSkipped = QString();
    preferences->update(reset);
    UpdateDialog* dialog = open(manifestOf({}), english);
    ASSERT_NE(dialog, nullptr);
    // Ticking changes the dialog's own state. The policy is saved on "now", so leaving by either
    // way must drop the tick.
    tap(dialog->alwaysRow());
    EXPECT_TRUE(dialog->state().always);
    // Both arms of the conditional need one type, hence the cast to the common base QWidget.
    tap(viaClose ? static_cast<QWidget*>(dialog->closeButton()) : dialog->laterButton());
    ASSERT_TRUE(processEventsUntil([&] { return closed; }));
    EXPECT_EQ(preferences->values().updateSkipped, QStringLiteral("0.3.0"));
    EXPECT_EQ(preferences->values().updates, QStringLiteral("ask"));
  }
}

TEST_F(UpdateDialogTest, NowDownloadsWithProgressThenStartsTheInstallerAndCloses) {
  const PublishedBuild build;
  const std::string bytes = build.installer.toStdString();
  // The installer comes slowly enough to watch the busy dialog.
  HttpsTestServer* serving = server.get();
  server->route("GET", build.path, [serving, bytes](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(bytes.size(), "application/octet-stream",
                             [serving, bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // Waits 20 ms before each piece of at most 30000 bytes, so that the
                               // download spans many turns of the event loop. When pause answers
                               // false the body is broken off, and the server thread does not
                               // linger.
                               if (!serving->pause(20ms)) return false;
                               return sink.write(bytes.data() + offset, std::min<std::size_t>(30000, bytes.size() - offset));
                             });
  });
  UpdateDialog* dialog = open(manifestOf(build), english);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->surface()->width(), 520);
  EXPECT_TRUE(dialog->notesView()->isVisible());
  EXPECT_EQ(dialog->notesView()->text(), QStringLiteral("Livelier brushes."));
  EXPECT_TRUE(dialog->laterButton()->isVisible());
  EXPECT_FALSE(dialog->workingView()->isVisible());
  tap(dialog->nowButton());

  EXPECT_TRUE(dialog->state().busy);
  EXPECT_TRUE(dialog->workingView()->isVisible());
  EXPECT_EQ(dialog->workingView()->text(), english.text(QStringLiteral("update_working")));
  EXPECT_FALSE(dialog->laterButton()->isVisible());
  EXPECT_FALSE(dialog->nowButton()->isVisible());
  EXPECT_FALSE(dialog->alwaysRow()->isVisible());
  EXPECT_FALSE(dialog->sizeView()->isVisible()) << "no size line while busy";
  EXPECT_TRUE(dialog->progressBar()->isVisible());
  EXPECT_FALSE(dialog->closeButton()->isActionEnabled());
  // Becomes null when the dialog is deleted. Should the dialog close too early, the wait below
  // ends and the assertion fails, where a plain pointer would be read after its object is gone.
  QPointer<UpdateDialog> watched(dialog);
  ASSERT_TRUE(processEventsUntil([&] { return !watched || watched->state().progress > 0.3; }));
  ASSERT_TRUE(watched) << "still open while downloading";
  EXPECT_NE(dialog->percentView()->text(), QStringLiteral("0 %"));

  ASSERT_TRUE(processEventsUntil([&] { return closed; }));
  ASSERT_EQ(launched.size(), 1);
  EXPECT_TRUE(launched[0].startsWith(QStringLiteral("would start ") + temporaryFolder));
  EXPECT_TRUE(launched[0].endsWith(QStringLiteral("quvrel-0.3.0.exe")));
  EXPECT_EQ(preferences->values().updates, QStringLiteral("ask")) << "the tick was not set";
}

TEST_F(UpdateDialogTest, AFailedDownloadShowsTheErrorAndTheTickedPolicyStays) {
  UpdateDialog* dialog = open(manifestOf({}), english);  // nothing is served at the installer's address
  ASSERT_NE(dialog, nullptr);
  tap(dialog->alwaysRow());
  tap(dialog->nowButton());
  EXPECT_EQ(preferences->values().updates, QStringLiteral("always")) << "saved before the download";
  // Busy going back to false marks the failure here. The dialog stays open, so waiting for closed
  // would not end.
  ASSERT_TRUE(processEventsUntil([&] { return !dialog->state().busy; }));
  EXPECT_TRUE(dialog->errorView()->isVisible());
  EXPECT_EQ(dialog->errorView()->text(), english.text(QStringLiteral("update_failed")));
  EXPECT_TRUE(dialog->nowButton()->isVisible());
  EXPECT_TRUE(dialog->closeButton()->isActionEnabled());
  // The failure does not undo the choice made with the tick: the policy saved before the download
  // is still "always".
  EXPECT_EQ(preferences->values().updates, QStringLiteral("always"));
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(UpdateDialogTest, ADialogDismissedWhileBusyStartsNothing) {
  const PublishedBuild build;
  const std::string bytes = build.installer.toStdString();
  // Read on a server thread and set by the test, hence atomic. It is shared because the route's
  // handler keeps its own hold on it beyond this function.
  auto release = std::make_shared<std::atomic<bool>>(false);
  HttpsTestServer* serving = server.get();
  server->route("GET", build.path, [serving, bytes, release](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back until the test releases it. The pause also ends the loop when it
    // answers false, so a test that fails early does not leave the handler turning.
    while (!*release && serving->pause(5ms)) {
    }
    res.set_content(bytes, "application/octet-stream");
  });
  UpdateDialog* dialog = open(manifestOf(build), english);
  ASSERT_NE(dialog, nullptr);
  tap(dialog->nowButton());
  // The request must have arrived before the dialog is dismissed, or the test could pass without
  // any download under way.
  ASSERT_TRUE(processEventsUntil([&] { return !server->requests().empty(); }));
  // A click on the route near its corner, beside the dialog. The close control is disabled while
  // busy, so this is the way out being tested.
  QTest::mouseClick(Overlay::find(window.get())->findChild<DialogRoute*>(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(processEventsUntil([&] { return closed; }));
  *release = true;
  // The download ends unseen; its installer is not started.
  QTest::qWait(400);
  EXPECT_TRUE(launched.isEmpty());
}

TEST_F(UpdateDialogTest, TheAboutSectionChecksOnShowAndTellsEachState) {
  PublishedBuild current;
  current.version = "0.2.1";
  publish(current);
  auto about = std::make_unique<AboutUpdateSection>(english, QStringLiteral("0.2.1+3"));
  // The window becomes the parent while the unique_ptr stays the owner. That works because the
  // section is destroyed at the end of the test, before the window, and a QWidget leaves its
  // parent when it is deleted.
  about->setParent(window.get());
  // Checking is already true before the section is shown, so its first appearance has the checking
  // text and no empty state.
  EXPECT_TRUE(about->state().checking);
  about->show();
  EXPECT_EQ(about->statusView()->text(), english.text(QStringLiteral("about_update_checking")));
  ASSERT_TRUE(processEventsUntil([&] { return !about->state().checking; }));
  EXPECT_EQ(about->statusView()->text(), english.text(QStringLiteral("about_update_latest")));
  EXPECT_FALSE(about->retryButton()->isVisible());
  EXPECT_FALSE(about->updateButton()->isVisible());

  // A refused manifest counts as offline, not as up to date; retry then finds the newer build,
  // which the section offers even though the user put it off.
  PreferencesUpdate skip;
  skip.updateSkipped = QStringLiteral("0.3.0");
  preferences->update(skip);
  // The envelope is signed as usual, but the installer's address is plain http, which the manifest
  // rules refuse. The server did answer, and the section still has to say offline.
  serveManifestBody(envelope(R"({"version":"0.3.0","windows":{"url":"http://127.0.0.1/q.exe","sha256":")" +
                             std::string(64, 'a') + R"(","bytes":1}})"));
  auto offline = std::make_unique<AboutUpdateSection>(english, QStringLiteral("0.2.1+3"));
  offline->setParent(window.get());
  offline->show();
  ASSERT_TRUE(processEventsUntil([&] { return !offline->state().checking; }));
  EXPECT_EQ(offline->statusView()->text(), english.text(QStringLiteral("about_update_offline")));
  EXPECT_TRUE(offline->retryButton()->isVisible());

  publish({});
  // The same section is used again, so this also shows that retry clears the offline line before
  // the new result appears.
  tap(offline->retryButton());
  ASSERT_TRUE(processEventsUntil([&] { return !offline->state().checking; }));
  EXPECT_FALSE(offline->statusView()->isVisible());
  EXPECT_TRUE(offline->readyView()->isVisible());
  EXPECT_EQ(offline->readyView()->text(), QStringLiteral("Version 0.3.0 is ready to install."));
  tap(offline->updateButton());
  UpdateDialog* dialog = shownInOverlay<UpdateDialog>(window.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->manifest().version, QStringLiteral("0.3.0"));
}

TEST_F(UpdateDialogTest, TheAboutBoxCarriesTheSectionUnlessUpdatesAreSwitchedOff) {
  publish({});
  // The switched-off round comes first because the variable is already set when the test begins;
  // the second round removes it.
  for (const bool switchedOff : {true, false}) {
    SCOPED_TRACE(switchedOff ? "QV_NO_UPDATES set" : "updates on");
    if (!switchedOff) qunsetenv("QV_NO_UPDATES");
    bool aboutClosed = false;
    startDetachedCall([&]() -> QCoro::Task<> {
      // The section is made by a callback, which may give none. The about box then has to open
      // without it.
      co_await showAboutDialog(window.get(), english, QStringLiteral("0.2.1+3"),
                               [this] { return newAboutUpdateSection(english, QStringLiteral("0.2.1+3")); });
      aboutClosed = true;
    });
    AboutUpdateSection* section = shownInOverlay<AboutUpdateSection>(window.get());
    EXPECT_EQ(section != nullptr, !switchedOff);
    if (section) {
      ASSERT_TRUE(processEventsUntil([&] { return !section->state().checking; }));
      EXPECT_TRUE(section->updateButton()->isVisible());
      EXPECT_EQ(section->readyView()->text(), QStringLiteral("Version 0.3.0 is ready to install."));
    }
    // Closes whatever the about box has open, with or without a section. Routes already closing
    // are left alone so that they are not closed twice.
    for (DialogRoute* route : Overlay::find(window.get())->findChildren<DialogRoute*>())
      if (!route->isClosing()) closeDialog(route->dialog());
    // The coroutine sets aboutClosed, a local of this round, by reference, so the round may not
    // end before it has.
    ASSERT_TRUE(processEventsUntil([&] { return aboutClosed; }));
    // Puts the variable back after the round that removed it, so that tests that follow find
    // updates switched off as this one did.
    qputenv("QV_NO_UPDATES", "1");
  }
}

}  // namespace
}  // namespace quvrel::test
