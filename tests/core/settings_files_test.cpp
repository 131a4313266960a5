/*
 * Checks the files that hold a user's settings: preferences, appearance, window places and recent
 * projects, along with the tolerant JSON reader beneath them. AppPreferences and
 * AppearanceSettings work in the folder they are given: load fills the values, while update or
 * apply changes them in memory, signals a new revision and queues a write of the whole file. The
 * tests then read the bytes back or load a second object from the same folder. A single unusable
 * value falls back alone; a file that cannot be parsed falls back as a whole and is journalled.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "core/app_preferences.h"
#include "core/appearance_settings.h"
#include "core/atomic_file.h"
#include "core/journal.h"
#include "core/recent_projects.h"
#include "core/state_file.h"
#include "core/window_places.h"
#include "core_test_util.h"
#include "test_env.h"

using namespace quvrel;

namespace {

// What save writes for untouched defaults, compared byte for byte, so key order and the .0 of
// reals count too. A key added to the file must be added here in the same place.
const QByteArray kDefaultPreferences =
    R"({"language":"system","reopenLast":false,"confirmQuit":true,"hidden":[],"leftHanded":false,"penOnly":false,)"
    R"("showTooltips":true,"projectFolder":null,"exportFolder":null,"autosaveMinutes":0,"bugReports":"ask",)"
    R"("greeted":false,"updates":"ask","updateSkipped":"","demoOffered":false,"handFloor":0.0,"handCeiling":1.0,)"
    R"("handFirmness":1.0,"handSteady":0.0,"handTidy":0.0})";

// Loads the given bytes through a new AppPreferences in its own folder and returns a copy of the
// values, since the object itself ends here. readOk may be null.
Preferences readPreferences(const QByteArray& file, bool* readOk = nullptr) {
  const QString dir = test::freshDir("prefs");
  test::writeFile(dir + "/preferences.json", file);
  AppPreferences prefs(dir);
  QCoro::waitFor(prefs.load());
  if (readOk) *readOk = prefs.readOk();
  return prefs.values();
}

}  // namespace

TEST(Preferences, ReadingClampsAndDefaults) {
  // Two kinds of correction are mixed in the table. A measure is brought to the nearest limit:
  // handFirmness 9 gives 5.0, handFloor -1 gives 0.0. A choice has to match exactly or the default
  // stays: 7 minutes is not offered, and 5.0 is refused too, being a real and not an integer.
  Preferences defaults;
  struct Case {
    const char* name;
    QByteArray file;
    std::function<void(Preferences&)> expect;  // changes from the defaults
  } cases[] = {
      {"autosave not offered", R"({"autosaveMinutes":7})", [](Preferences&) {}},
      {"autosave real", R"({"autosaveMinutes":5.0})", [](Preferences&) {}},
      {"autosave offered", R"({"autosaveMinutes":10})", [](Preferences& p) { p.autosaveMinutes = 10; }},
      {"firmness too high", R"({"handFirmness":9})", [](Preferences& p) { p.handFirmness = 5.0; }},
      {"floor negative", R"({"handFloor":-1})", [](Preferences&) {}},
      {"ceiling string", R"({"handCeiling":"0.5"})", [](Preferences&) {}},
      {"tidy and steady", R"({"handTidy":25.5,"handSteady":0.25})",
       [](Preferences& p) {
         p.handTidy = 20.0;
         p.handSteady = 0.25;
       }},
      {"confirmQuit string", R"({"confirmQuit":"no"})", [](Preferences&) {}},
      {"confirmQuit false", R"({"confirmQuit":false})", [](Preferences& p) { p.confirmQuit = false; }},
      {"reopenLast number", R"({"reopenLast":1})", [](Preferences&) {}},
      {"bug reports unknown", R"({"bugReports":"sometimes","updates":"never"})",
       [](Preferences& p) { p.updates = "never"; }},
      {"folders", R"({"projectFolder":"D:/Art","exportFolder":3})", [](Preferences& p) { p.projectFolder = "D:/Art"; }},
      {"language number keeps current", R"({"language":4})", [](Preferences&) {}},
      {"language", R"({"language":"pt"})", [](Preferences& p) { p.language = "pt"; }},
      {"hidden in the file's order", R"({"hidden":["map","nope",3,"brushes","map"]})",
       [](Preferences& p) { p.hidden = {StudioWindow::map, StudioWindow::brushes}; }},
      {"hidden not a list", R"({"hidden":"map"})", [](Preferences&) {}},
      {"a JSON array", "[1,2]", [](Preferences&) {}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    Preferences expected = defaults;
    c.expect(expected);
    EXPECT_EQ(readPreferences(c.file, &ok), expected) << c.name;
    // Bad values, and even an array instead of an object, leave readOk true; text that cannot be
    // parsed is what clears it.
    EXPECT_TRUE(ok) << c.name;
  }
}

TEST(Preferences, ABrokenFileIsReportedAndClearsReadOk) {
  Journal journal(test::freshDir("prefs-journal"));
  ScopedJournal scoped(journal);
  bool ok = true;
  // greeted stands before the break and could be read, but no part of a broken text is used: the
  // result equals the plain defaults.
  EXPECT_EQ(readPreferences(R"({"greeted":true,)", &ok), Preferences());
  EXPECT_FALSE(ok);
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].tag, "preferences");
  EXPECT_EQ(entries[0].level, "ERROR");
  EXPECT_TRUE(entries[0].body.startsWith("FormatException: ")) << entries[0].body.toStdString();

  // A missing file is no error.
  AppPreferences fresh(test::freshDir("prefs-missing"));
  QCoro::waitFor(fresh.load());
  EXPECT_TRUE(fresh.readOk());
}

TEST(Preferences, ANumberOutOfRangeFallsBackAloneAndIsJournalledWithTheFile) {
  Journal journal(test::freshDir("prefs-overflow-journal"));
  ScopedJournal scoped(journal);
  const QString dir = test::freshDir("prefs-overflow");
  test::writeFile(dir + "/preferences.json",
                  R"({"language":"de","hidden":["map",-1e400,"zoom"],"handFloor":1e400,"handSteady":0.5,"greeted":true})");
  AppPreferences prefs(dir);
  QCoro::waitFor(prefs.load());
  // 1e400 does not fit a double. handFloor falls back to its default and the number inside hidden
  // is skipped, while their neighbours keep what the file says.
  Preferences expected;
  expected.language = "de";
  expected.hidden = {StudioWindow::map, StudioWindow::zoom};
  expected.handSteady = 0.5;
  expected.greeted = true;
  EXPECT_EQ(prefs.values(), expected);
  EXPECT_TRUE(prefs.readOk()) << "the file was read; one value fell back";

  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), 2);
  for (const JournalEntry& e : entries) {
    EXPECT_EQ(e.tag, "preferences");
    EXPECT_EQ(e.level, "WARN");
    EXPECT_TRUE(e.body.contains("preferences.json")) << e.body.toStdString();
  }
  // Entries follow the order in the file. The place is a JSON Pointer, so /hidden/1 is the second
  // element of the list.
  EXPECT_TRUE(entries[0].body.contains("-1e400 at /hidden/1")) << entries[0].body.toStdString();
  EXPECT_TRUE(entries[1].body.contains("1e400 at /handFloor")) << entries[1].body.toStdString();

  // The next write keeps what the file held and brings the bad value back in range.
  prefs.update({.penOnly = true}).waitForFinished();
  const QByteArray written = test::readFile(prefs.filePath());
  EXPECT_TRUE(written.contains(R"("language":"de","reopenLast":false,"confirmQuit":true,"hidden":["map","zoom"])"))
      << written.toStdString();
  EXPECT_TRUE(written.contains(R"("handFloor":0.0)"));
}

TEST(StateFiles, TolerantReadingMarksOnlyTheNumbersBeyondRange) {
  struct Case {
    const char* name;
    QByteArray text;
    const char* value;  // as written back, every unreadable number null
    // The place of each such number as a JSON Pointer, and its digits as they stood in the file. A
    // slash inside a key is written ~1 there, so the key w/x gives /0/w~1x.
    QList<UnreadableNumber> unreadable;
  } cases[] = {
      {"plain", R"({"a":1e300,"b":[1,2.5,-0]})", R"({"a":1e+300,"b":[1,2.5,0]})", {}},
      {"overflow", R"({"a":1e400,"b":"1e400"})", R"({"a":null,"b":"1e400"})", {{"/a", "1e400"}}},
      {"underflow reads as zero", R"([1e-400])", R"([0.0])", {}},
      {"a long integer", "[" + QByteArray(400, '9') + "]", "[null]", {{"/0", QString(400, '9')}}},
      {"in a list, with escapes around", R"([{"p":"a\"1e999","w\/x":-2E+999}, 3])",
       R"([{"p":"a\"1e999","w/x":null},3])", {{"/0/w~1x", "-2E+999"}}},
  };
  // Digits inside strings must be passed over, as in "1e400" or after the escaped quote in
  // "a\"1e999". A number too small for a double is not reported but reads as 0.0, while an integer
  // of 400 digits overflows like 1e400.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TolerantJson read = parseJsonTolerant(c.text);
    EXPECT_EQ(read.value.dump(), c.value);
    EXPECT_EQ(read.unreadable, c.unreadable);
  }
  // The overflow comes first here, yet the missing end must still be reported as a format error.
  EXPECT_THROW(parseJsonTolerant(R"({"a":1e400,)"), FormatException) << "a broken text stays broken";
  EXPECT_THROW(parseJsonTolerant(R"({"a":1.2.3})"), FormatException);
}

TEST(StateFiles, AnUnreadableFileIsJournalledWithItsPathAndKeptAsideBeforeTheNextWrite) {
  ManualClock clock(test::kMarch4);
  ScopedClock scopedClock(clock);
  Journal journal(test::freshDir("unreadable-journal"));
  ScopedJournal scoped(journal);
  // folder puts a directory where the file belongs, bytes writes text that is neither valid UTF-8
  // nor JSON, and noRights also takes away the right to read it.
  enum class Bad { folder, bytes, noRights };
  struct Case {
    const char* name;
    const char* file;
    Bad bad;
    const char* reason;  // in the journal's text
  } cases[] = {
      {"a folder in place of the appearance", "appearance.json", Bad::folder, "directory"},
      {"bad bytes in the preferences", "preferences.json", Bad::bytes, "parse error"},
      {"no rights on the preferences", "preferences.json", Bad::noRights, "ermission"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = test::freshDir("unreadable");
    const QString path = dir + "/" + c.file;
    const QByteArray bytes = "\xff\xfe{not json";
    if (c.bad == Bad::folder) {
      // The inner folder makes the directory non-empty, so moving it aside must take its content
      // along.
      QDir().mkpath(path + "/inside");
    } else {
      test::writeFile(path, bytes);
      if (c.bad == Bad::noRights) {
        QFile::setPermissions(path, {});
        // Some users, such as root, can read a file without any rights. Then the row has nothing
        // to show, and the rights are given back before it is skipped.
        if (QFile(path).open(QIODevice::ReadOnly)) {
          QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
          continue;  // rights are not enforced for this user
        }
      }
    }
    AppPreferences prefs(dir);
    AppearanceSettings appearance(dir);
    QCoro::waitFor(prefs.load());
    QCoro::waitFor(appearance.load());
    journal.waitForPendingWrites();
    const QList<JournalEntry> entries = journal.readEntries().result();
    ASSERT_FALSE(entries.isEmpty());
    // The journal is shared by the rows, so the entry of this row is the last. The clock stands
    // still, but the reasons differ, so none is dropped as a repeat.
    const JournalEntry& e = entries.last();
    EXPECT_EQ(e.tag, c.bad == Bad::folder ? "appearance" : "preferences");
    EXPECT_TRUE(e.body.contains(Journal::maskHome(path))) << e.body.toStdString();
    EXPECT_TRUE(e.body.contains(c.reason)) << e.body.toStdString();
    EXPECT_FALSE(e.body.contains("std::exception")) << e.body.toStdString();

    // Nothing is moved until a write would replace the file; then it is kept under a dated name.
    const QString kept = path + ".broken-20260304T050607Z";
    EXPECT_FALSE(QFileInfo::exists(kept));
    if (c.bad == Bad::folder)
      appearance.apply({.dark = true}).waitForFinished();
    else
      prefs.update({.greeted = true}).waitForFinished();
    waitForQueuedWrites();
    ASSERT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo(path).isFile()) << "the new values are written in its place";
    if (c.bad == Bad::folder) {
      EXPECT_TRUE(QFileInfo(kept + "/inside").isDir());
    } else {
      // The moved file keeps its missing rights, so they are given back before its bytes can be
      // compared.
      QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
      EXPECT_EQ(test::readFile(kept), bytes);
    }
  }
}

TEST(StateFiles, AtMostThreeBrokenCopiesOfAFileAreKept) {
  ManualClock clock(test::kMarch4);
  ScopedClock scopedClock(clock);
  Journal journal(test::freshDir("broken-copies-journal"));
  ScopedJournal scoped(journal);
  const QString dir = test::freshDir("broken-copies");
  const QString file = recentProjectsFile(dir);
  for (int round = 1; round <= 5; ++round) {
    // With the clock starting at 05:06:07, the five rounds fall at 08, 09, 09, 10 and 11 s. Round
    // 3 finds the name of round 2 taken and gets -2.
    clock.advance(std::chrono::seconds(round == 3 ? 0 : 1));  // two in the same second
    test::writeFile(file, "[{" + QByteArray::number(round));
    EXPECT_TRUE(QCoro::waitFor(loadRecentProjects(file)).isEmpty());
    RecentProject entry;
    entry.path = QString("/p/%1.qvx").arg(round);
    QCoro::waitFor(updateRecentProjects(file, entry));
  }
  // The stamp has a fixed width, so sorting by name is sorting by time. Of 08, 09, 09-2, 10 and 11
  // the three newest remain.
  const QStringList copies = QDir(dir).entryList({"recent_projects.json.broken-*"}, QDir::Files, QDir::Name);
  EXPECT_EQ(copies, QStringList({"recent_projects.json.broken-20260304T050609Z-2", "recent_projects.json.broken-20260304T050610Z",
                                 "recent_projects.json.broken-20260304T050611Z"}));
  EXPECT_EQ(test::readFile(dir + "/" + copies.last()), "[{5");
  EXPECT_TRUE(test::readFile(file).startsWith(R"([{"path":"/p/5.qvx")"));
}

TEST(Preferences, WritesCompactJsonInKeyOrderAndClampsUpdates) {
  const QString dir = test::freshDir("prefs-write");
  AppPreferences prefs(dir);
  // Watches from before the save: the four updates below account for the count of 4, so save
  // itself sends no signal.
  QSignalSpy spy(&prefs, &AppPreferences::revisionChanged);
  prefs.save().waitForFinished();
  EXPECT_EQ(test::readFile(prefs.filePath()), kDefaultPreferences);

  PreferencesUpdate change;
  change.handFirmness = 9;
  change.handFloor = -0.5;
  change.autosaveMinutes = 7;
  change.bugReports = "loud";
  change.projectFolder = "/art";
  // false hides the window, true shows it again; hiding adds it to the end of hidden.
  change.window = std::pair{StudioWindow::map, false};
  prefs.update(change);
  prefs.update({.window = std::pair{StudioWindow::colors, false}});
  prefs.update({.window = std::pair{StudioWindow::map, false}});  // hidden twice: once, in its first place
  // The updates before were not awaited. Values change in memory during the call, and writes to
  // one file keep their order, so the last write is the one that leaves the end state on disk.
  prefs.update({.exportFolder = QString("/out"), .clearProjectFolder = true}).waitForFinished();
  waitForQueuedWrites();
  EXPECT_EQ(spy.size(), 4);
  EXPECT_EQ(prefs.revision(), 4);

  const Preferences& p = prefs.values();
  EXPECT_EQ(p.handFirmness, 5.0);
  EXPECT_EQ(p.handFloor, 0.0);
  // Updates follow the same rules as reading: measures go to the limit, and 7 minutes or "loud"
  // change nothing.
  EXPECT_EQ(p.autosaveMinutes, 0);
  EXPECT_EQ(p.bugReports, "ask");
  EXPECT_FALSE(p.projectFolder.has_value());
  EXPECT_EQ(p.hidden, QList<StudioWindow>({StudioWindow::map, StudioWindow::colors}));
  const QByteArray written = test::readFile(prefs.filePath());
  EXPECT_TRUE(written.contains(R"("hidden":["map","colors"])")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"("projectFolder":null,"exportFolder":"/out","autosaveMinutes":0)"));
  EXPECT_TRUE(written.contains(R"("handFloor":0.0,"handCeiling":1.0,"handFirmness":5.0)"));
  EXPECT_FALSE(QFile::exists(prefs.filePath() + ".saving"));

  // What a restart reads back is what took effect.
  AppPreferences again(dir);
  QCoro::waitFor(again.load());
  EXPECT_EQ(again.values(), p);
}

TEST(Preferences, ResetKeepsFirstRunAndUpdateChoices) {
  AppPreferences prefs(test::freshDir("prefs-reset"));
  prefs.update({.language = QString("de"),
                .reopenLast = true,
                .greeted = true,
                .updates = QString("never"),
                .updateSkipped = QString("0.3.0"),
                .demoOffered = true,
                .handTidy = 4.0,
                .window = std::pair{StudioWindow::puck, false}});
  // Language, reopenLast, handTidy and the hidden window go back to their defaults, while the four
  // fields set below survive. The reset counts as one revision, after that of the update.
  prefs.reset().waitForFinished();
  Preferences expected;
  expected.greeted = true;
  expected.updates = "never";
  expected.updateSkipped = "0.3.0";
  expected.demoOffered = true;
  EXPECT_EQ(prefs.values(), expected);
  EXPECT_EQ(prefs.revision(), 2);
}

TEST(Appearance, ReadsTolerantlyAndWritesInKeyOrder) {
  struct Case {
    const char* name;
    QByteArray file;
    Appearance expected;
  } cases[] = {
      {"all set", R"({"style":"ink-board","accent":"plum","hover":"press","dark":true})",
       {WindowStyle::inkBoard, "plum", HoverEffect::press, true}},
      {"unknown accent keeps brown", R"({"accent":"teal"})", {}},
      {"unknown style gives board", R"({"style":"inkBoard","hover":"glow","dark":"true"})", {}},
      {"missing file", {}, {}},
      {"broken file", "{", {}},
  };
  for (const Case& c : cases) {
    const QString dir = test::freshDir("appearance");
    // A null array means no file at all; an empty but non-null one would be written as an empty
    // file.
    if (!c.file.isNull()) test::writeFile(dir + "/appearance.json", c.file);
    AppearanceSettings settings(dir);
    int builds = 0;
    settings.setPaletteBuilder([&](const Appearance&) { ++builds; });
    QCoro::waitFor(settings.load());
    // In the file a style is spelled with a hyphen, so ink-board is known, while inkBoard, the
    // name used in code, falls back to board. An unknown accent or hover likewise gives its
    // default.
    EXPECT_EQ(settings.values(), c.expected) << c.name;
    EXPECT_EQ(builds, 1) << c.name;  // the palette is rebuilt in every case
  }

  const QString dir = test::freshDir("appearance-write");
  AppearanceSettings settings(dir);
  QList<Appearance> paletteSeen;
  settings.setPaletteBuilder([&](const Appearance& a) { paletteSeen.append(a); });
  QList<int> revisionsAfterPalette;
  // Packs both counters into one number: 101 is revision 1 seen after 1 palette, 202 is revision 2
  // after 2. A notice sent before the palette would give 100.
  QObject::connect(&settings, &AppearanceSettings::revisionChanged,
                   [&](int r) { revisionsAfterPalette.append(r * 100 + int(paletteSeen.size())); });
  settings.apply({.style = WindowStyle::inkBalloon, .accent = QString("blue")});
  settings.apply({.dark = true}).waitForFinished();
  waitForQueuedWrites();
  EXPECT_EQ(revisionsAfterPalette, QList<int>({101, 202}));  // palette first, then the notice
  EXPECT_EQ(settings.values(), (Appearance{WindowStyle::inkBalloon, "blue", HoverEffect::auto_, true}));
  EXPECT_EQ(test::readFile(settings.filePath()), R"({"style":"ink-balloon","accent":"blue","hover":"auto","dark":true})");
}

TEST(WindowPlaces, ApplyingTheFile) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(WindowLayout&)> expect;
  } cases[] = {
      {"pages clamped", R"({"planches":{"x":10,"y":20,"l":2000,"h":100}})",
       [](WindowLayout& w) {
         // Sizes are held within limits: a width of 2000 gives 1600 and a height of 100 gives 200.
         // The place is taken as it stands.
         w.pagesPlace = {10, 20};
         w.pagesSize = {1600, 200};
       }},
      {"pages view only", R"({"planches":{"vue":"full"}})", [](WindowLayout& w) { w.pagesView = PagesView::full; }},
      {"pages unknown view", R"({"planches":{"vue":"huge"}})", [](WindowLayout&) {}},
      {"board and reference clamped", R"({"planche":{"l":10,"h":5000},"reference":{"x":1,"y":2,"l":1000,"h":50}})",
       [](WindowLayout& w) {
         w.boardSize = {180, 1200};
         w.referencePlace = {1, 2};
         w.referenceSize = {900, 120};
       }},
      {"board without y keeps its place", R"({"planche":{"x":5,"l":300,"h":300}})",
       [](WindowLayout& w) { w.boardSize = {300, 300}; }},
      {"floating entries", R"({"fenetres":{"zoom":{"x":120,"y":4.5},"palet":{"x":1},"carte":[],"lettrage":{"x":1,"y":2,"l":30,"h":40}}})",
       [](WindowLayout& w) {
         // palet has no y and carte is not an object, so both are left out. zoom has no size in
         // the file and is entered as 0 by 0 rather than missing.
         w.floatingPlaces = {{"zoom", {120.0, 4.5}}, {"lettrage", {1, 2}}};
         w.floatingSizes = {{"zoom", {0, 0}}, {"lettrage", {30, 40}}};
       }},
      {"keys that are not objects", R"({"fenetres":3,"planche":[1],"planches":"x"})", [](WindowLayout&) {}},
  };
  for (const Case& c : cases) {
    // Both start from the same defaults, so a field the file must not touch shows up as a
    // difference if it changes.
    WindowLayout layout, expected;
    c.expect(expected);
    applyWindowPlaces(OrderedJson::parse(c.file), layout);
    EXPECT_EQ(layout, expected) << c.name;
  }

  // A place set in memory before the file was read wins.
  WindowLayout layout;
  layout.floatingPlaces.insert("zoom", {7, 7});
  // The entry is passed over as a whole: not even its size is taken, though none was set in
  // memory.
  applyWindowPlaces(OrderedJson::parse(R"({"fenetres":{"zoom":{"x":1,"y":1,"l":9,"h":9}}})"), layout);
  EXPECT_EQ(layout.floatingPlaces.value("zoom"), QPointF(7, 7));
  EXPECT_FALSE(layout.floatingSizes.contains("zoom"));
}

TEST(WindowPlaces, WritesAtomicallyAndReadsBack) {
  const QString dir = test::freshDir("places");
  const QString file = windowPlacesFile(dir);
  WindowLayout layout;
  layout.floatingPlaces.insert("zoom", {120, 40});
  writeWindowPlaces(file, windowPlacesToJson(layout)).waitForFinished();
  EXPECT_EQ(test::readFile(file),
            R"({"fenetres":{"zoom":{"x":120.0,"y":40.0,"l":0.0,"h":0.0}},"planche":{"x":80.0,"y":84.0,"l":240.0,"h":340.0},)"
            R"("planches":{"x":110.0,"y":150.0,"l":640.0,"h":420.0,"vue":"window"},"reference":{"x":96.0,"y":140.0,"l":300.0,"h":340.0}})");
  EXPECT_FALSE(QFile::exists(file + ".saving"));

  WindowLayout back;
  applyWindowPlaces(QCoro::waitFor(readWindowPlaces(file)), back);
  layout.floatingSizes.insert("zoom", {0, 0});  // written as 0 by 0 when no size is known
  EXPECT_EQ(back, layout);

  // Missing and broken files read as empty; only the broken one is a warning.
  Journal journal(test::freshDir("places-journal"));
  ScopedJournal scoped(journal);
  EXPECT_TRUE(QCoro::waitFor(readWindowPlaces(dir + "/none.json")).empty());
  test::writeFile(file, "{\"planche\":");
  EXPECT_TRUE(QCoro::waitFor(readWindowPlaces(file)).empty());
  // Valid JSON, but no object: it reads as empty without a warning, so the one entry below comes
  // from the broken text.
  test::writeFile(file, "[]");
  EXPECT_TRUE(QCoro::waitFor(readWindowPlaces(file)).empty());
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].tag, "windowPlaces");
  EXPECT_EQ(entries[0].level, "WARN");
}

TEST(Preferences, OneOptionChangesOneValueAndQuickUpdatesLandInOrder) {
  const QString dir = test::freshDir("prefs-one");
  AppPreferences prefs(dir);
  QSignalSpy spy(&prefs, &AppPreferences::revisionChanged);
  prefs.update({.showTooltips = false}).waitForFinished();
  EXPECT_EQ(spy.size(), 1);
  QByteArray expected = kDefaultPreferences;
  // One replaced value in the default text; a change anywhere else in the file would fail the
  // comparison.
  expected.replace(R"("showTooltips":true)", R"("showTooltips":false)");
  EXPECT_EQ(test::readFile(prefs.filePath()), expected);

  // Clearing the export folder alone empties it; with a folder it sets the new one.
  prefs.update({.exportFolder = QString("/a")});
  prefs.update({.clearExportFolder = true});
  EXPECT_FALSE(prefs.values().exportFolder.has_value());
  prefs.update({.exportFolder = QString("/b"), .clearExportFolder = true});
  EXPECT_EQ(prefs.values().exportFolder, QString("/b"));

  // Hiding "map" twice keeps it once; showing it removes it.
  prefs.update({.window = std::pair{StudioWindow::map, false}});
  prefs.update({.window = std::pair{StudioWindow::map, false}});
  EXPECT_EQ(prefs.values().hidden, QList<StudioWindow>({StudioWindow::map}));
  prefs.update({.window = std::pair{StudioWindow::map, true}});
  EXPECT_TRUE(prefs.values().hidden.isEmpty());

  QFuture<void> a = prefs.update({.autosaveMinutes = 1});
  QFuture<void> b = prefs.update({.autosaveMinutes = 5});
  QFuture<void> c = prefs.update({.autosaveMinutes = 10});
  // The last write finishing means the two before it are done, since writes to one file run in
  // order. Out of order, an older 1 or 5 could be what remains on disk.
  c.waitForFinished();
  EXPECT_TRUE(a.isFinished() && b.isFinished());
  AppPreferences again(dir);
  QCoro::waitFor(again.load());
  EXPECT_EQ(again.values().autosaveMinutes, 10);
  EXPECT_EQ(again.values(), prefs.values());
}

TEST(WindowPlaces, SnapshotListsWindowsInTheOrderFirstPlacedAndIsStable) {
  WindowLayout layout;
  const OrderedJson empty = windowPlacesToJson(layout);
  EXPECT_EQ(empty.dump(), R"({"fenetres":{},"planche":{"x":80.0,"y":84.0,"l":240.0,"h":340.0},)"
                          R"("planches":{"x":110.0,"y":150.0,"l":640.0,"h":420.0,"vue":"window"},)"
                          R"("reference":{"x":96.0,"y":140.0,"l":300.0,"h":340.0}})");

  layout.floatingPlaces.insert("zoom", {1, 2});
  // Added after zoom though it sorts before it: floatingPlaces has to remember the order of
  // insertion, which a sorted map would lose.
  layout.floatingPlaces.insert("carte", {3, 4});
  layout.floatingPlaces.insert("lettrage", {5, 6});
  layout.floatingPlaces.insert("zoom", {7, 8});  // moved again: keeps its place in the list
  layout.floatingSizes.insert("carte", {200, 150});
  layout.floatingSizes.insert("palet", {180, 64});  // a size without a place is not written
  const OrderedJson once = windowPlacesToJson(layout);
  EXPECT_EQ(once["fenetres"].dump(), R"({"zoom":{"x":7.0,"y":8.0,"l":0.0,"h":0.0},)"
                                     R"("carte":{"x":3.0,"y":4.0,"l":200.0,"h":150.0},)"
                                     R"("lettrage":{"x":5.0,"y":6.0,"l":0.0,"h":0.0}})");
  EXPECT_EQ(windowPlacesToJson(layout).dump(), once.dump());

  layout.floatingPlaces.remove("zoom");
  EXPECT_FALSE(windowPlacesToJson(layout)["fenetres"].contains("zoom"));
}
