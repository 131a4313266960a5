/*
 * Checks that the kit's live appearance and the stored settings stay equal once joined, whichever
 * side changes first, and that the tooltip switch follows the preferences. A change in the kit
 * goes to the settings and on to the JSON file; a loaded or applied value goes the other way and
 * must not be written back by the load. The kit's state is global, so the fixture resets it around
 * each test. File writes are queued, so a test waits for them before reading the file.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QFile>

#include "core/app_preferences.h"
#include "core/appearance_join.h"
#include "core/appearance_settings.h"
#include "core/atomic_file.h"
#include "kit/appearance.h"
#include "test_env.h"

namespace quvrel {
namespace {

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
// comparison.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failed ASSERT leaves this helper only; the calling test is marked failed but goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// QColor gives lower-case hex digits, while the expected colours are written in capitals.
QString hexOf(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

class AppearanceJoin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The saver goes first, so that resetting the appearance is not passed on to settings from an
    // earlier test.
    setAppearanceSaver({});
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    dir = test::freshDir("appearance-join");
  }
  void TearDown() override {
    // Writes still queued are finished before the next test asks for a fresh directory.
    waitForQueuedWrites();
    setAppearanceSaver({});
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    KitSettings::instance().setShowTooltips(true);
  }
  int themeRevision() const { return KitSettings::instance().themeRevision(); }
  QString dir;
};

TEST_F(AppearanceJoin, AKitChangeKeepsTheOtherValuesRaisesTheRevisionOnceAndWritesOnce) {
  AppearanceSettings settings(dir);
  // Set before joining, and different from the defaults, so the check after the load proves that
  // the settings replaced it.
  setAppearance({.style = WindowStyle::ink, .accent = QStringLiteral("blue"), .hover = HoverEffect::lift});
  joinAppearanceSettings(settings);
  QCoro::waitFor(settings.load());  // no file: the settings' defaults reach the kit
  EXPECT_EQ(currentAppearance(), Appearance{});

  const int before = themeRevision();
  int writes = 0;
  // Counts changes of the settings' revision, not writes to disk; the file is read separately at
  // the end.
  QObject::connect(&settings, &AppearanceSettings::revisionChanged, [&] { ++writes; });
  setAppearance({.dark = true});
  EXPECT_EQ(themeRevision(), before + 1);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(settings.values(), (Appearance{WindowStyle::board, "brown", HoverEffect::auto_, true}));
  EXPECT_EQ(hexOf(AppPalette::current().background), "#0F0E0C");
  waitForQueuedWrites();
  EXPECT_EQ(readAll(settings.filePath()), R"({"style":"board","accent":"brown","hover":"auto","dark":true})");
}

TEST_F(AppearanceJoin, TheFileSetsTheLiveAppearanceWithoutBeingWrittenAgain) {
  // The spaces matter: a rewrite would use the compact form seen in the other tests, so comparing
  // bytes reveals it.
  const QByteArray stored = R"({ "style": "ink-board", "accent": "blue", "hover": "press", "dark": true })";
  writeAll(dir + "/appearance.json", stored);
  AppearanceSettings settings(dir);
  joinAppearanceSettings(settings);
  const int before = themeRevision();
  QCoro::waitFor(settings.load());
  EXPECT_EQ(currentAppearance(), (Appearance{WindowStyle::inkBoard, "blue", HoverEffect::press, true}));
  EXPECT_EQ(themeRevision(), before + 1);
  const AppPalette& p = AppPalette::current();
  EXPECT_EQ(QStringList({hexOf(p.accent), hexOf(p.accentStrong), hexOf(p.accentPale), hexOf(p.onAccent)}),
            QStringList({"#8AA8CF", "#6A88B0", "#1C2430", "#12161C"}));
  waitForQueuedWrites();
  EXPECT_EQ(readAll(settings.filePath()), stored);

  // A change made through the settings reaches the kit too.
  settings.apply({.accent = QStringLiteral("nope"), .dark = false}).waitForFinished();
  EXPECT_EQ(themeRevision(), before + 2);
  // The unknown id is kept as given; the palette alone falls back to brown.
  EXPECT_EQ(currentAppearance().accent, "nope");
  EXPECT_EQ(QStringList({hexOf(AppPalette::current().accent), hexOf(AppPalette::current().accentStrong),
                         hexOf(AppPalette::current().accentPale), hexOf(AppPalette::current().onAccent)}),
            QStringList({"#D2B491", "#B89A73", "#F0E6D5", "#FFFFFF"}));  // an unknown accent is brown
}

TEST_F(AppearanceJoin, QuickChangesAreWrittenInOrder) {
  AppearanceSettings settings(dir);
  joinAppearanceSettings(settings);
  QFuture<void> first = settings.apply({.style = WindowStyle::balloon});
  QFuture<void> second = settings.apply({.style = WindowStyle::tone, .hover = HoverEffect::veil});
  // Waiting for the second write is enough: if they run in order, the first has finished too and
  // the file holds the second's values.
  second.waitForFinished();
  EXPECT_TRUE(first.isFinished());
  EXPECT_EQ(readAll(settings.filePath()), R"({"style":"tone","accent":"brown","hover":"veil","dark":false})");
  EXPECT_EQ(currentWindowStyle(), WindowStyle::tone);
}

TEST_F(AppearanceJoin, TheStoredAccentsAreThoseOfTheKit) {
  QStringList kit;
  for (const AccentEntry& e : accentEntries()) kit << e.id;
  EXPECT_EQ(kit, accentIds());
  EXPECT_EQ(kit.first(), "brown");
}

TEST_F(AppearanceJoin, TooltipsFollowThePreference) {
  AppPreferences prefs(dir);
  joinPreferencesToKit(prefs);
  EXPECT_TRUE(KitSettings::instance().showTooltips());
  prefs.update({.showTooltips = false});
  EXPECT_FALSE(KitSettings::instance().showTooltips());
  // Updating another preference must leave the tooltips off, not bring back their default.
  prefs.update({.penOnly = true});
  EXPECT_FALSE(KitSettings::instance().showTooltips());
  prefs.update({.showTooltips = true});
  EXPECT_TRUE(KitSettings::instance().showTooltips());
}

}  // namespace
}  // namespace quvrel
