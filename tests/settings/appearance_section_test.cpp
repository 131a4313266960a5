/*
 * Taps the controls of the settings screen's appearance page and follows each choice to the three
 * places it must reach: the current appearance and palette, the open page itself, and the JSON
 * file on disk. File writes are queued, so a test waits for them before reading a file. One test
 * goes the other way, from a stored file through loading to what the page shows. The last one
 * changes settings from outside while a page is open and expects it to follow.
 */
#include "kit/buttons.h"
#include "kit/choice_cards.h"
#include "kit/choice_rows.h"
#include "kit/labelled_field.h"
#include "kit/themed_switch.h"
#include "settings/appearance_section.h"
#include "settings/settings_pages.h"
#include "settings_fixture.h"

namespace quvrel::test {
namespace {

class AppearanceSectionTest : public SettingsTest {
 protected:
  // The cast gives null when the screen shows some other page, so a wrong page is noticed here and
  // not in a later tap.
  AppearanceSection* openAppearance() {
    SettingsScreen* screen = openScreen({SettingsSection::appearance, {}});
    return qobject_cast<AppearanceSection*>(screen->currentContent());
  }
  // Reads the palette at the moment of the call, so it has to be called again after each tap. The
  // order is fixed: accent, strong, pale, then the colour used on the accent.
  static QStringList accentRoles() {
    const AppPalette& p = AppPalette::current();
    return {hexOf(p.accent), hexOf(p.accentStrong), hexOf(p.accentPale), hexOf(p.onAccent)};
  }
  // Returns every selected card, so comparing with a list of one also catches two selected cards
  // or none.
  static QList<WindowStyle> selectedStyles(QWidget* page) {
    QList<WindowStyle> out;
    for (StyleCard* card : page->findChildren<StyleCard*>())
      if (card->isSelected()) out << card->kind();
    return out;
  }
};

TEST_F(AppearanceSectionTest, DarkAndLightPlumGiveTheirFourAccentColours) {
  AppearanceSection* page = openAppearance();
  ASSERT_NE(page, nullptr);
  // The accent is chosen once and then kept while the mode changes, so the differing colours below
  // come from the mode alone.
  tap(labelled<AccentSwatch>(page, QStringLiteral("Plum")));
  EXPECT_EQ(currentAppearance().accent, "plum");
  EXPECT_EQ(page->accentField()->help(), "Plum");
  tap(labelled<ToggleChip>(page, QStringLiteral("Dark")));
  EXPECT_EQ(accentRoles(), QStringList({"#B98FBA", "#9A709B", "#2A1E2A", "#171117"}));
  EXPECT_TRUE(labelled<ToggleChip>(page, QStringLiteral("Dark"))->isSelected());
  tap(labelled<ToggleChip>(page, QStringLiteral("Light")));
  EXPECT_EQ(accentRoles(), QStringList({"#A77BA8", "#875B88", "#F0E4F0", "#FFFFFF"}));
  // The file is complete only after this. It holds the last state, so dark is false although Dark
  // was chosen on the way.
  waitForQueuedWrites();
  EXPECT_EQ(readFile(appearance->filePath()), R"({"style":"board","accent":"plum","hover":"auto","dark":false})");
}

TEST_F(AppearanceSectionTest, TheFileChoosesTheStyleByItsStoredIdAndAnUnknownAccentStaysBrown) {
  // Styles are stored under their own ids: "inkBoard" is the name in the code and not an id, so
  // the board style is used. The accents cover an unknown name, a missing entry and a number; each
  // of them ends as brown.
  struct Case {
    const char* name;
    QByteArray file;
    WindowStyle style;
  } cases[] = {
      {"stored id", R"({"style":"ink-board","accent":"teal"})", WindowStyle::inkBoard},
      {"member name", R"({"style":"inkBoard"})", WindowStyle::board},
      {"ink balloon", R"({"style":"ink-balloon","accent":7})", WindowStyle::inkBalloon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The appearance is shared state, so every case starts from the same known values and not from
    // what the previous one loaded.
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    // Replaces the settings object with one on an empty folder. The new one has to be made the
    // instance before anything loads or reads it.
    appearance = std::make_unique<AppearanceSettings>(freshDir(QStringLiteral("appearance")));
    AppearanceSettings::setInstance(appearance.get());
    joinAppearanceSettings(*appearance);
    // The file must exist before load runs, and the page is opened only after loading has
    // finished.
    writeFile(appearance->filePath(), c.file);
    QCoro::waitFor(appearance->load());
    AppearanceSection* page = openAppearance();
    EXPECT_EQ(selectedStyles(page), QList<WindowStyle>{c.style});
    EXPECT_EQ(currentAppearance().accent, "brown");
    EXPECT_TRUE(labelled<AccentSwatch>(page, QStringLiteral("Brown"))->isSelected());
    EXPECT_EQ(page->accentField()->help(), "Brown");
  }
}

TEST_F(AppearanceSectionTest, AStyleCardAndAHoverChipChangeTheAppearanceInPlace) {
  AppearanceSection* page = openAppearance();
  // Kept so that the card found after the tap can be compared with it; a rebuilt page would hold a
  // different object.
  StyleCard* tone = labelled<StyleCard>(page, QStringLiteral("Tone"));
  tap(tone);
  EXPECT_EQ(currentWindowStyle(), WindowStyle::tone);
  // The same card, now selected: nothing was rebuilt.
  EXPECT_EQ(labelled<StyleCard>(page, QStringLiteral("Tone")), tone);
  EXPECT_EQ(selectedStyles(page), QList<WindowStyle>{WindowStyle::tone});
  tap(labelled<ToggleChip>(page, QStringLiteral("Press")));
  EXPECT_EQ(currentAppearance().hover, HoverEffect::press);
  waitForQueuedWrites();
  EXPECT_EQ(readFile(appearance->filePath()), R"({"style":"tone","accent":"brown","hover":"press","dark":false})");
}

TEST_F(AppearanceSectionTest, TheTryButtonAndTheTipsSwitchLeaveTheAppearanceFileAlone) {
  AppearanceSection* page = openAppearance();
  // Both revisions are noted first, so any change is seen as a step up from here, whichever of the
  // two files it belongs to.
  const int appearanceRevision = appearance->revision(), prefsRevision = preferences->revision();
  tap(page->tryButton());
  EXPECT_EQ(appearance->revision(), appearanceRevision);
  EXPECT_EQ(preferences->revision(), prefsRevision);

  tap(page->tooltipsRow());
  EXPECT_FALSE(preferences->values().showTooltips);
  // One tap must count as exactly one change.
  EXPECT_EQ(preferences->revision(), prefsRevision + 1);
  EXPECT_EQ(appearance->revision(), appearanceRevision);
  waitForQueuedWrites();
  EXPECT_TRUE(readFile(preferences->filePath()).contains(R"("showTooltips":false)"));
  // Checked after the queued writes are done, since a file missing before that would prove
  // nothing. With no change to the appearance, its file is never created.
  EXPECT_FALSE(QFile::exists(appearance->filePath()));
}

}  // namespace
}  // namespace quvrel::test

namespace quvrel::test {
namespace {

// The open settings screen follows changes made elsewhere: the appearance, the floating windows'
// visibility (the studio's own toggles) and the document's texts.
TEST_F(AppearanceSectionTest, TheOpenScreenFollowsTheThemeAndTheWindowsChangedElsewhere) {
  AppearanceSection* page = openAppearance();
  // Made while the page is open and not through its controls, so only the page's own updating can
  // move the selection.
  setAppearance({WindowStyle::tone, QStringLiteral("brown"), HoverEffect::auto_, false});
  settle();
  EXPECT_EQ(selectedStyles(page), QList<WindowStyle>{WindowStyle::tone});

  SettingsScreen* screen = openScreen({SettingsSection::studio, {}});
  auto* studio = qobject_cast<StudioPage*>(screen->currentContent());
  ASSERT_NE(studio, nullptr);
  CheckRow* map = labelled<CheckRow>(studio, QStringLiteral("Minimap"));
  ASSERT_NE(map, nullptr);
  // The switch must be on to begin with, or finding it off at the end would show nothing.
  EXPECT_TRUE(map->box()->isOn());
  // The minimap hidden from the studio (its close control, the N key).
  preferences->update({.window = std::pair{StudioWindow::map, false}});
  settle();
  // The same row object is read again without reopening the screen, so the open page itself must
  // have followed the change.
  EXPECT_FALSE(map->box()->isOn());
}

}  // namespace
}  // namespace quvrel::test
