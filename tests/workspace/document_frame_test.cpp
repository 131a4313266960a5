/*
 * Covers the frame around the mode screens: which title and screen a mode gives, the menus and
 * window buttons, the switch between screens and the body of the about dialog. The frame tests
 * drive a fake model: they set its fields and then call `set`, whose signal makes the frame read
 * everything again. Reduced motion and the readiness of the window controls are global settings,
 * so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/window_manager.h"
#include "fake_frame_model.h"
#include "kit/appearance.h"
#include "kit/caption_button.h"
#include "kit/menu_bar.h"
#include "kit/text_block.h"
#include "workspace/cross_fade_switcher.h"
#include "workspace/document_frame.h"
#include "workspace/menu_help.h"

namespace quvrel {
namespace {

// Loaded once and kept for the whole run, so the frames and tables can hold a reference to it.
const UiText& french() {
  static const UiText texts = UiText::load(QLocale(QLocale::French));
  return texts;
}

TEST(DocumentTitle, ByModeAndProject) {
  const UiText& t = french();
  struct Case {
    const char* name;
    Screen mode;
    // No value means no project is open; a project without a name is still a project and is titled
    // "Sans titre". The studio takes the editor's title before the project's, and home shows
    // neither.
    std::optional<QString> project;
    std::optional<QString> editor;
    const char* title;
  } cases[] = {
      {"studio, the editor's title", Screen::studio, QString("Album"), QString("Planche 2, case 1"), "Planche 2, case 1"},
      {"studio, a free sheet", Screen::studio, std::nullopt, std::nullopt, "Feuille libre"},
      {"album", Screen::album, QString("Les Mouettes"), QString("x"), "Les Mouettes"},
      {"album untitled", Screen::story, QString(""), std::nullopt, "Sans titre"},
      {"no project", Screen::cast, std::nullopt, std::nullopt, ""},
      {"home", Screen::home, QString("Les Mouettes"), QString("x"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(documentTitle(c.mode, c.project, c.editor, t), QString::fromUtf8(c.title)) << c.name;
}

// The fallback has two steps: an album screen without a project becomes home, and a screen missing
// from the set of built ones becomes the studio. The studio itself needs no project.
TEST(ShownScreen, AlbumScreensNeedAProjectAndUnbuiltOnesFallBack) {
  const QSet<Screen> all{Screen::home, Screen::studio, Screen::album, Screen::page, Screen::story, Screen::cast,
                         Screen::notes};
  EXPECT_EQ(shownScreen(Screen::album, true, all), Screen::album);
  for (Screen s : {Screen::album, Screen::page, Screen::story, Screen::cast, Screen::notes})
    EXPECT_EQ(shownScreen(s, false, all), Screen::home);
  EXPECT_EQ(shownScreen(Screen::studio, false, all), Screen::studio);
  // Until the other screens exist, everything falls back to the workspace.
  EXPECT_EQ(shownScreen(Screen::home, false, {Screen::studio}), Screen::studio);
  EXPECT_EQ(shownScreen(Screen::album, true, {Screen::studio}), Screen::studio);
}

class DocumentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the fade a switch is complete when the call returns, so visibility can be checked on
    // the next line.
    KitSettings::instance().setReducedMotion(true);
    setWindowControlsReady(false);
  }
  void TearDown() override {
    setWindowControlsReady(false);
    KitSettings::instance().setReducedMotion(false);
  }
  test::FakeFrameModel model;
};

TEST_F(DocumentFrameTest, TitleBarMenusAndWindowButtons) {
  // Set before the frame exists, so no signal is needed: the frame reads it while being built.
  model.drawing = true;
  DocumentFrame frame(&model, french());
  frame.resize(1280, 720);
  frame.show();
  ASSERT_NE(frame.menuBar(), nullptr);
  QStringList titles;
  for (int i = 0; i < 6; ++i) titles << frame.menuBar()->titleButton(i)->label();
  EXPECT_EQ(titles, QStringList({"Fichier", "Édition", "Feuille", "Calque", "Affichage", "Aide"}));
  EXPECT_EQ(frame.title(), "Feuille libre");
  EXPECT_EQ(frame.captionButtons(), nullptr);  // no window management yet

  // Plain field writes send nothing; the `set` call below announces them together with the new
  // mode.
  model.drawing = false;
  model.project = "Les Mouettes";
  setWindowControlsReady(true);
  model.set(Screen::album);
  EXPECT_EQ(frame.menuBar()->titleButton(2)->label(), "Planche");
  EXPECT_EQ(frame.title(), "Les Mouettes");
  ASSERT_NE(frame.captionButtons(), nullptr);
  auto buttons = frame.captionButtons()->findChildren<CaptionButton*>();
  ASSERT_EQ(buttons.size(), 3);
  for (CaptionButton* b : buttons)
    if (b->label() == "Fermer") QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(model.quits, 1);
}

TEST_F(DocumentFrameTest, HelpMenuOffersTheShortcutCardOnlyInTheWorkspace) {
  DocumentFrame frame(&model, french());
  int shortcuts = 0;
  // The other actions stay empty, and an entry without an action is disabled, as the first one
  // shows.
  frame.setHelpActions({.toggleShortcuts = [&] { ++shortcuts; }});
  std::vector<MenuEntry> entries = helpMenuEntries(french(), frame.helpActions());
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].label, "Aide de Quvrel");
  EXPECT_EQ(entries[0].shortcut, "F1");
  EXPECT_FALSE(entries[0].isEnabled());  // no help screen given
  EXPECT_TRUE(entries[1].isEnabled());
  EXPECT_TRUE(entries[4].separator);
  EXPECT_TRUE(entries[3].isEnabled());  // the contact page and the about dialog are the frame's own
  EXPECT_TRUE(entries[5].isEnabled());
  entries[1].action();
  EXPECT_EQ(shortcuts, 1);
  model.set(Screen::home);
  // The entries have to be built again after the mode change, because the earlier list is a
  // snapshot of the state it was made from.
  EXPECT_FALSE(helpMenuEntries(french(), frame.helpActions())[1].isEnabled());
}

TEST_F(DocumentFrameTest, ModeScreensAreKeptAndSwitched) {
  DocumentFrame frame(&model, french());
  frame.resize(800, 600);
  frame.show();
  auto* studio = new QWidget;
  auto* album = new QWidget;
  auto* home = new QWidget;
  frame.setModeScreen(Screen::studio, studio);
  EXPECT_EQ(frame.currentScreenWidget(), studio);
  frame.setModeScreen(Screen::album, album);
  frame.setModeScreen(Screen::home, home);
  // The mode is album, yet home is shown, because no project is open.
  model.set(Screen::album);  // no project: home
  EXPECT_EQ(frame.currentScreenWidget(), home);
  model.project = "A";
  // The same mode is set again just to send the signal; giving the project a name did not tell the
  // frame.
  model.set(Screen::album);
  EXPECT_EQ(frame.currentScreenWidget(), album);
  EXPECT_FALSE(studio->isVisible());
  model.set(Screen::studio);
  EXPECT_EQ(frame.currentScreenWidget(), studio);
  EXPECT_TRUE(studio->isVisible());
  EXPECT_FALSE(album->isVisible());
  EXPECT_EQ(studio->size(), frame.currentScreenWidget()->parentWidget()->size());
}

TEST(CrossFade, TheLeavingScreenFadesOverTheEnteringOne) {
  // This test needs a real fade, so reduced motion is turned off and not left to what an earlier
  // test set.
  KitSettings::instance().setReducedMotion(false);
  CrossFadeSwitcher switcher(260);
  switcher.resize(200, 100);
  auto* a = new QWidget;
  auto* b = new QWidget;
  switcher.setCurrent(a);
  switcher.show();
  // The first screen has nothing to fade from, so it appears at once.
  EXPECT_FALSE(switcher.isFading());
  switcher.setCurrent(b);
  EXPECT_TRUE(switcher.isFading());
  EXPECT_TRUE(b->isVisible());
  // The leaving widget is already hidden while the fade runs, so what fades out over the new
  // screen is not the live widget.
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !switcher.isFading(); }, 2000));
  KitSettings::instance().setReducedMotion(true);
  switcher.setCurrent(a);
  EXPECT_FALSE(switcher.isFading());
  KitSettings::instance().setReducedMotion(false);
}

TEST(AboutDialog, BodyVersionContactAndTheUpdateSwitch) {
  // Drops the build part after the plus sign; a version without one stays as it is.
  EXPECT_EQ(versionWithoutBuild("0.2.1+3"), "0.2.1");
  EXPECT_EQ(versionWithoutBuild("1.0"), "1.0");
  EXPECT_EQ(contactPageAddress("https://quvrel.example", "de"), "https://quvrel.example/contact?lang=de&topic=support");

  // With no update widget the body must leave out that section altogether; the second body, given
  // one, must contain it.
  std::unique_ptr<QWidget> plain(buildAboutBody(french(), "0.2.1+3", nullptr));
  auto* version = plain->findChild<TextView*>("aboutVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), "Version 0.2.1");
  EXPECT_EQ(plain->findChild<QWidget*>("aboutUpdates"), nullptr);
  std::unique_ptr<QWidget> withUpdates(buildAboutBody(french(), "0.2.1+3", new QWidget));
  EXPECT_NE(withUpdates->findChild<QWidget*>("aboutUpdates"), nullptr);

  qputenv("QV_NO_UPDATES", "");
  EXPECT_FALSE(aboutShowsUpdates());
  // Unset last, so the variable does not stay behind for later tests.
  qunsetenv("QV_NO_UPDATES");
  EXPECT_TRUE(aboutShowsUpdates());
}

}  // namespace
}  // namespace quvrel
