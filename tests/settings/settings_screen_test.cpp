/*
 * Opens the settings screen against real preference files in a fresh folder, taps its controls and
 * checks three places: the widgets, the values in memory and the written JSON. A tap changes the
 * shared preferences or appearance object, the page follows that object, and a queued write brings
 * it to disk, so a test waits for queued writes before it reads a file. Environment variables, the
 * cloud builder and file contents are put in place before the screen is opened. The tests of the
 * reset question and of the whole dialog run on the fixture's window instead, and hold the
 * returned task while they answer it.
 */
#include <QScrollArea>

#include "kit/buttons.h"
#include <QVBoxLayout>

#include "kit/choice_rows.h"
#include "kit/themed_switch.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/labelled_field.h"
#include "kit/splash_card.h"
#include "settings/settings_pages.h"
#include "settings_fixture.h"

namespace quvrel::test {
namespace {

class SettingsScreenTest : public SettingsTest {};

// Asks for a tab for each enum value in enum order and skips those that give null, so a section
// without a tab leaves no gap in the list.
QStringList tabLabels(const SettingsScreen* screen) {
  QStringList labels;
  for (SettingsSection s : enumValues<SettingsSection>())
    if (SectionNavRow* tab = screen->tab(s)) labels << tab->label();
  return labels;
}

TEST_F(SettingsScreenTest, FiveSectionsWideAndIconsOnlyBelow760KeepingTheSection) {
  // The Cloud tab exists only while a builder is registered, so this comes before openScreen. The
  // loop below also calls through tab(s) for each enum value, which needs the fifth tab to be
  // there.
  setCloudSectionBuilder([](const UiText&, QWidget* heading, ToggleRowBuilder) { return heading; });
  SettingsScreen* screen = openScreen({SettingsSection::studio, {}});
  EXPECT_EQ(tabLabels(screen), QStringList({"General", "Appearance", "Studio", "Saving", "Cloud"}));
  EXPECT_TRUE(screen->isWide());
  EXPECT_EQ(screen->tabColumn()->width(), 230);
  EXPECT_FALSE(screen->tab(SettingsSection::general)->isCompact());
  EXPECT_TRUE(screen->tab(SettingsSection::studio)->isSelected());

  // The limit counts the width left for the dialog, not the window's: 40 of the window's width is
  // lost around it. A window of 800 leaves 760 and is still wide, while 799 leaves 759 and turns
  // the tab column from 230 to 64.
  struct Case {
    const char* name;
    QSize window;
    bool wide;
  } cases[] = {{"room for 940", {1600, 1000}, true},
               {"exactly 760 available", {800, 700}, true},
               {"759 available", {799, 700}, false},
               {"a small window", {600, 500}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refits the same frame instead of opening a new one, so the section checks below show that
    // the screen keeps its state across a change of layout.
    frame->fitTo(c.window);
    settle();
    EXPECT_EQ(screen->isWide(), c.wide);
    EXPECT_EQ(screen->tabColumn()->width(), c.wide ? 230 : 64);
    for (SettingsSection s : enumValues<SettingsSection>()) EXPECT_EQ(screen->tab(s)->isCompact(), !c.wide);
    EXPECT_EQ(screen->section(), SettingsSection::studio);
    EXPECT_TRUE(screen->tab(SettingsSection::studio)->isSelected());
  }

  tap(screen->tab(SettingsSection::saving));
  EXPECT_EQ(screen->section(), SettingsSection::saving);
  EXPECT_NE(qobject_cast<SavingPage*>(screen->currentContent()), nullptr);
}

TEST_F(SettingsScreenTest, WithoutTheCloudPanelThereIsNoCloudSection) {
  // Asking for a section that has no tab falls back to General instead of showing an empty page.
  SettingsScreen* screen = openScreen({SettingsSection::cloud, {}});
  EXPECT_EQ(tabLabels(screen), QStringList({"General", "Appearance", "Studio", "Saving"}));
  EXPECT_EQ(screen->section(), SettingsSection::general);
}

TEST_F(SettingsScreenTest, TheCloudPanelGetsTheHeadingAndTheScreensToggleRows) {
  bool toggled = false;
  // The builder and its callback hold a reference to the local flag, so they are meant to run only
  // within this test's body. TearDown takes the builder out again.
  setCloudSectionBuilder([&](const UiText& texts, QWidget* heading, ToggleRowBuilder toggleRow) {
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->addWidget(heading);
    // The second argument becomes the row's label: in English the text is "Cloud", which is what
    // labelled() looks for below. The true makes the box start on.
    v->addWidget(toggleRow(QStringLiteral("nuage"), texts.text(QStringLiteral("settings_cloud")), true, [&] { toggled = true; }, {}));
    return column;
  });
  SettingsScreen* screen = openScreen({SettingsSection::cloud, {}});
  CheckRow* row = labelled<CheckRow>(screen->currentContent(), QStringLiteral("Cloud"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->box()->isOn());
  // Taps the middle of the row rather than its box, so the row as a whole has to pass the click on
  // to the callback.
  tap(row);
  EXPECT_TRUE(toggled);
}

TEST_F(SettingsScreenTest, UpdatesGroupFollowsQvNoUpdatesAndEveryChoiceClearsTheSkippedVersion) {
  struct Case {
    const char* name;
    // An absent optional stands for a variable that is not set, which differs from one set to the
    // empty string. The presence of the variable hides the group, not its content, so the empty
    // case expects it hidden too.
    std::optional<QByteArray> value;
    bool shown;
  } cases[] = {{"unset", std::nullopt, true}, {"empty", QByteArray(""), false}, {"set", QByteArray("1"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the screen is built and held until the end of the turn, so the page is created
    // and examined under the same environment.
    ScopedEnv env("QV_NO_UPDATES", c.value);
    SettingsScreen* screen = openScreen();
    auto* page = qobject_cast<GeneralPage*>(screen->currentContent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->showsUpdates(), c.shown);
    EXPECT_EQ(labelled<ToggleChip>(page, QStringLiteral("Install without asking")) != nullptr, c.shown);
    // The rest of the section stays as it is.
    EXPECT_NE(labelled<ToggleChip>(page, QStringLiteral("Never")), nullptr);
    EXPECT_NE(labelled<CheckRow>(page, QStringLiteral("Confirm before quitting")), nullptr);
  }

  // The variable has to be unset again here, since the group with the "Don’t check" chip is
  // missing otherwise.
  ScopedEnv env("QV_NO_UPDATES", std::nullopt);
  // Starts with a skipped version and the policy that is tapped next. The tap therefore leaves the
  // policy as it is, and the emptied version can only come from the act of choosing.
  preferences->update({.updates = QStringLiteral("never"), .updateSkipped = QStringLiteral("0.3.0")});
  SettingsScreen* screen = openScreen();
  ToggleChip* never = labelled<ToggleChip>(screen->currentContent(), QStringLiteral("Don’t check"));
  ASSERT_NE(never, nullptr);
  EXPECT_TRUE(never->isSelected());
  tap(never);  // the policy it already has
  EXPECT_EQ(preferences->values().updates, "never");
  EXPECT_EQ(preferences->values().updateSkipped, "");
  waitForQueuedWrites();
  // Matches raw text, so it also depends on the two keys being neighbours in this order and on
  // JSON without spaces.
  EXPECT_TRUE(readFile(preferences->filePath()).contains(R"("updates":"never","updateSkipped":"")"));
}

TEST_F(SettingsScreenTest, LanguageChipsNativeNamesAndTheSystemChoice) {
  // A code without a native name here, such as "pt", "C" or the empty one, must give an empty
  // string rather than the code itself.
  struct Case {
    const char* code;
    const char* name;
  } cases[] = {{"fr", "Français"}, {"en", "English"}, {"de", "Deutsch"}, {"es", "Español"}, {"it", "Italiano"},
               {"pt", ""},         {"C", ""},        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(nativeLanguageName(QString::fromLatin1(c.code)), QString::fromUtf8(c.name)) << c.code;

  preferences->update({.language = QStringLiteral("system")});
  SettingsScreen* screen = openScreen();
  ToggleChip* system = labelled<ToggleChip>(screen->currentContent(), QStringLiteral("System"));
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->isSelected());
  tap(labelled<ToggleChip>(screen->currentContent(), QStringLiteral("Italiano")));
  EXPECT_EQ(preferences->values().language, "it");
  // Reads the chip found before the tap, so a choice has to update the chips in place and not
  // replace the page.
  EXPECT_FALSE(system->isSelected());
  EXPECT_TRUE(labelled<ToggleChip>(screen->currentContent(), QStringLiteral("Italiano"))->isSelected());
}

TEST_F(SettingsScreenTest, ANewLanguageRebuildsEveryTextAndKeepsTheSection) {
  SettingsScreen* screen = openScreen({SettingsSection::saving, {}});
  EXPECT_NE(labelled<PrimaryButton>(screen, QStringLiteral("Done")), nullptr);
  // Changes the texts directly on the controller, without touching the language preference.
  // Controls are looked up again afterwards, because pointers taken before a rebuild may no longer
  // be valid.
  document.setTexts(UiText::load(QLocale(QLocale::Italian)));
  settle();
  EXPECT_EQ(screen->section(), SettingsSection::saving);
  EXPECT_EQ(tabLabels(screen), QStringList({"Generali", "Aspetto", "Studio", "Salvataggio"}));
  // The Done button lies outside the section's content, so it is checked apart from the chips of
  // the page.
  EXPECT_EQ(screen->doneButton()->label(), "Fatto");
  EXPECT_NE(labelled<ToggleChip>(screen->currentContent(), QStringLiteral("Disattivato")), nullptr);
}

TEST_F(SettingsScreenTest, AutosaveOfThreeMinutesInTheFileShowsOff) {
  // SetUp creates the preferences without loading them, so the file is written first and load()
  // reads it. The value 3 matches none of the chips for 1, 5 and 10 minutes, and Off is the one
  // selected.
  writeFile(dir + "/preferences.json", R"({"autosaveMinutes":3})");
  load();
  SettingsScreen* screen = openScreen({SettingsSection::saving, {}});
  QWidget* page = screen->currentContent();
  EXPECT_TRUE(labelled<ToggleChip>(page, QStringLiteral("Off"))->isSelected());
  for (const char* other : {"Every 1 min", "Every 5 min", "Every 10 min"})
    EXPECT_FALSE(labelled<ToggleChip>(page, QString::fromUtf8(other))->isSelected()) << other;
  tap(labelled<ToggleChip>(page, QStringLiteral("Every 5 min")));
  EXPECT_EQ(preferences->values().autosaveMinutes, 5);
  EXPECT_TRUE(labelled<ToggleChip>(page, QStringLiteral("Every 5 min"))->isSelected());
}

TEST_F(SettingsScreenTest, FolderRowsShowTheEffectiveFolderAndGoBackToTheDefault) {
  SettingsScreen* screen = openScreen({SettingsSection::saving, {}});
  auto* page = qobject_cast<SavingPage*>(screen->currentContent());
  ASSERT_NE(page, nullptr);
  // A null reset button means the row is on its default folder. The button comes and goes with the
  // preference, so it is asked for anew after each change.
  EXPECT_EQ(page->projectFolderRow()->resetButton(), nullptr);
  EXPECT_EQ(page->exportFolderRow()->resetButton(), nullptr);

  // Fields not named in an update keep their value, which is how the tests change one preference
  // without restating the others.
  preferences->update({.projectFolder = dir + "/art", .exportFolder = dir + "/out"});
  settle();
  ASSERT_NE(page->projectFolderRow()->resetButton(), nullptr);
  ASSERT_NE(page->exportFolderRow()->resetButton(), nullptr);
  tap(page->exportFolderRow()->resetButton());
  // Going back to the default clears the stored folder instead of storing the default's path, and
  // leaves the project folder alone.
  EXPECT_EQ(preferences->values().exportFolder, std::nullopt);
  EXPECT_EQ(preferences->values().projectFolder, dir + "/art");
  EXPECT_EQ(page->exportFolderRow()->resetButton(), nullptr);
}

// A folder chooser that answers what it is told and remembers where it was asked to start.
class ScriptedFolders : public FileSelector {
 public:
  // Empty until a test fills it, and an empty answer is what a cancelled chooser gives.
  std::optional<QString> answer;
  QList<std::optional<QString>> starts;
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup>) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup>, QString, std::optional<QString>) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<QString>> chooseFolder(std::optional<QString> start) override {
    // Recorded before the answer is given, so cancelled calls are counted too.
    starts << start;
    co_return answer;
  }
};

TEST_F(SettingsScreenTest, BrowsingStoresTheChosenFolderAndACancelChangesNothing) {
  ScriptedFolders folders;
  // Registers a pointer to a local object, which must be taken out before that object goes.
  setFileSelector(&folders);
  preferences->update({.projectFolder = dir + "/art"});
  // The revision moves with an update, so an equal number shows that cancelling made no update at
  // all, not even one with the same values.
  const int before = preferences->revision();
  QCoro::waitFor(pickPreferenceFolder(false));  // cancelled
  QCoro::waitFor(pickPreferenceFolder(true));
  EXPECT_EQ(preferences->revision(), before);
  folders.answer = dir + "/chosen";
  QCoro::waitFor(pickPreferenceFolder(true));
  // Stands before the ASSERT below, which leaves the test when it fails. TearDown does not take
  // the selector out.
  setFileSelector(nullptr);
  EXPECT_EQ(preferences->values().exportFolder, dir + "/chosen");
  // The project folder's chooser starts at the chosen folder, the export one where it likes.
  ASSERT_EQ(folders.starts.size(), 3);
  EXPECT_EQ(folders.starts[0], dir + "/art");
  EXPECT_EQ(folders.starts[1], std::nullopt);
}

TEST_F(SettingsScreenTest, StudioWindowsAndTheWayBackToTheirPlaces) {
  SettingsScreen* plain = openScreen({SettingsSection::studio, {}});
  auto* page = qobject_cast<StudioPage*>(plain->currentContent());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->resetPlacesButton(), nullptr);  // no drawing open
  CheckRow* map = labelled<CheckRow>(page, QStringLiteral("Minimap"));
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->box()->isOn());
  tap(map);
  // The preference lists the hidden windows, the reverse of the box: switching Minimap off adds
  // the map, switching it on removes it.
  EXPECT_EQ(preferences->values().hidden, QList<StudioWindow>{StudioWindow::map});
  EXPECT_FALSE(map->box()->isOn());
  tap(map);
  EXPECT_TRUE(preferences->values().hidden.isEmpty());

  int resets = 0;
  // Opening again replaces the frame, so page is fetched anew and the earlier pointers must not be
  // used any more. This time a callback is given, and with it the reset button appears.
  SettingsScreen* screen = openScreen({SettingsSection::studio, [&] { ++resets; }});
  page = qobject_cast<StudioPage*>(screen->currentContent());
  ASSERT_NE(page->resetPlacesButton(), nullptr);
  EXPECT_FALSE(page->showsResetDone());
  tap(page->resetPlacesButton());
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(screen->placesResetDone());
  EXPECT_TRUE(page->showsResetDone());
  // The mark stays while the dialog is open, whatever else changes.
  preferences->update({.penOnly = true});
  settle();
  EXPECT_TRUE(page->showsResetDone());
}

class ResetDefaultsTest : public SettingsScreenTest {
 protected:
  // The question is shown inside the fixture's window, so its button is searched there by its
  // English label. Null means that no question is open.
  PrimaryButton* confirmButton() const {
    for (PrimaryButton* b : window->findChildren<PrimaryButton*>())
      if (b->label() == QLatin1String("Restore")) return b;
    return nullptr;
  }
};

TEST_F(ResetDefaultsTest, ConfirmedResetKeepsTheUpdateChoiceAndDeclinedChangesNothing) {
  PreferencesUpdate chosen;
  chosen.language = QStringLiteral("de");
  chosen.updates = QStringLiteral("never");
  chosen.updateSkipped = QStringLiteral("0.3.0");
  chosen.greeted = true;
  chosen.handFirmness = 3.0;
  chosen.leftHanded = true;
  chosen.window = std::pair{StudioWindow::puck, false};
  chosen.autosaveMinutes = 10;
  preferences->update(chosen);
  setAppearance({WindowStyle::ink, QStringLiteral("plum"), HoverEffect::press, true});
  // A full copy, so the declined case compares each preference and not just the ones set above.
  const Preferences before = preferences->values();

  // The question is already on screen when the call returns, and the task ends only once it is
  // answered. Waiting on the task before sending the key would block.
  auto declined = confirmResetDefaults(window.get(), *document.texts());
  ASSERT_NE(confirmButton(), nullptr);
  QTest::keyClick(window->findChild<DialogRoute*>(), Qt::Key_Escape);
  EXPECT_FALSE(QCoro::waitFor(declined));
  EXPECT_EQ(preferences->values(), before);
  // Lets the first question finish closing before the second is opened and searched for its
  // button.
  settle();

  auto confirmed = confirmResetDefaults(window.get(), *document.texts());
  tap(confirmButton());
  EXPECT_TRUE(QCoro::waitFor(confirmed));
  // Starts from the built-in defaults and puts back the three values that outlive a reset: the
  // update policy, the skipped version and the greeting. The language, firmness, left-handed,
  // window and autosave choices must be gone.
  Preferences expected;
  expected.updates = "never";
  expected.updateSkipped = "0.3.0";
  expected.greeted = true;
  EXPECT_EQ(preferences->values(), expected);
  EXPECT_EQ(currentAppearance(), Appearance{});
  waitForQueuedWrites();
  EXPECT_EQ(readFile(appearance->filePath()), R"({"style":"board","accent":"brown","hover":"auto","dark":false})");
}

TEST_F(SettingsScreenTest, ClosingTheDialogWritesNothingMore) {
  ScopedEnv env("QV_NO_UPDATES", std::nullopt);
  struct Case {
    const char* name;
    std::function<void(QWidget* route)> close;
  } cases[] = {
      {"done", [](QWidget* route) { tap(labelled<PrimaryButton>(route, QStringLiteral("Done"))); }},
      {"close control", [](QWidget* route) { tap(route->findChild<DialogCloseButton*>()); }},
      {"tap beside", [](QWidget* route) { QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(4, 4)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The task is kept and awaited after the close action, since it ends with the dialog.
    auto showing = openSettingsDialog(window.get(), document, {SettingsSection::general, {}});
    auto* route = window->findChild<DialogRoute*>();
    ASSERT_NE(route, nullptr);
    tap(labelled<ToggleChip>(route, QStringLiteral("Last project")));
    waitForQueuedWrites();
    // Taken after the queued write of the tap has landed, otherwise that write would look like one
    // caused by closing.
    const QByteArray stored = readFile(preferences->filePath());
    EXPECT_TRUE(stored.contains(R"("reopenLast":true)"));
    // The file alone would not reveal a second write of equal content, so the revisions are
    // compared as well.
    const int prefsRevision = preferences->revision(), appearanceRevision = appearance->revision();
    c.close(route);
    QCoro::waitFor(showing);
    settle();
    // Pending deletions are sent explicitly, because processEvents() outside a running event loop
    // does not carry them out. The route could otherwise still be found as a child of the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waitForQueuedWrites();
    EXPECT_EQ(preferences->revision(), prefsRevision);
    EXPECT_EQ(appearance->revision(), appearanceRevision);
    EXPECT_EQ(readFile(preferences->filePath()), stored);
    EXPECT_EQ(window->findChild<DialogRoute*>(), nullptr);
    // Puts the choice back so that the next case's tap is a real change again.
    preferences->update({.reopenLast = false});
  }
}

TEST_F(SettingsScreenTest, NothingOpensWithoutAContextOrTexts) {
  // With no parent, and below with a controller that has no texts, the task must end by itself:
  // nobody is there to close a dialog, so waitFor would hang.
  QCoro::waitFor(openSettingsDialog(nullptr, document));
  DocumentController untold;
  QCoro::waitFor(openSettingsDialog(window.get(), untold));
  EXPECT_EQ(window->findChild<DialogRoute*>(), nullptr);
}

}  // namespace
}  // namespace quvrel::test
