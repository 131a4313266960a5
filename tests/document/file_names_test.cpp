/*
 * Checks the rules by which project files get their names and paths, from a raw title to a free
 * path on disk. The first tests go through the steps in turn: clean the title, number it if the
 * name is taken, add the extension. Later ones cover the text derived from a path, such as log
 * lines and demo names. The last test joins the steps by running the save dialog against scripted
 * answers and real files in a fresh folder.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "bridge/fake_engine_control.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/project_files.h"
#include "core/recent_projects.h"
#include "document_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

using test::awaitTask;

TEST(SanitiseFileName, MakesASafeNameOfAnyTitle) {
  // The name is printed on a mismatch, so one run reports all the failing rows.
  struct Case {
    const char* name;
    QString title;
    QString expected;
  };
  const QString emoji = QString::fromUtf8("\xF0\x9F\xA6\x8A");  // a fox, two UTF-16 units
  // The limit of 80 UTF-16 units applies to the title before ".qvx" is added. Trimming comes after
  // the cut: 79 letters, a blank and "b" are cut to 80 units, and the blank now at the end goes
  // too. A fox after 79 letters would be split by the cut and is dropped whole, while after 78
  // letters it ends exactly at 80 and stays. Device names are matched without regard to case and
  // on the part before the dot, hence "_com1.draft".
  const Case cases[] = {
      {"forbidden characters and blanks", QStringLiteral("  My: \"Fox\"*?  story.. "), QStringLiteral("My Fox story.qvx")},
      {"empty", QString(), QStringLiteral("Quvrel.qvx")},
      {"only dots and forbidden", QStringLiteral(" .?. "), QStringLiteral("Quvrel.qvx")},
      {"cut at eighty", QString(100, QLatin1Char('a')), QString(80, QLatin1Char('a')) + QStringLiteral(".qvx")},
      {"cut then trimmed", QString(79, QLatin1Char('a')) + QStringLiteral(" b"), QString(79, QLatin1Char('a')) + QStringLiteral(".qvx")},
      {"no half surrogate pair", QString(79, QLatin1Char('a')) + emoji + QStringLiteral("zz"),
       QString(79, QLatin1Char('a')) + QStringLiteral(".qvx")},
      {"whole pair kept", QString(78, QLatin1Char('a')) + emoji + QStringLiteral("zz"),
       QString(78, QLatin1Char('a')) + emoji + QStringLiteral(".qvx")},
      {"control characters", QStringLiteral("Fox \x01" "and\x1f\t   Moon\n"), QStringLiteral("Fox and Moon.qvx")},
      {"slashes", QStringLiteral("a/b\\c|d<e>f"), QStringLiteral("abcdef.qvx")},
      {"device name", QStringLiteral("CON"), QStringLiteral("_CON.qvx")},
      {"device name in lower case with a suffix", QStringLiteral("com1.draft"), QStringLiteral("_com1.draft.qvx")},
      {"device name with trailing blanks and dots", QStringLiteral("nul . "), QStringLiteral("_nul.qvx")},
      {"longer word is not a device", QStringLiteral("CONSOLE"), QStringLiteral("CONSOLE.qvx")},
      {"LPT0 is not a device", QStringLiteral("LPT0"), QStringLiteral("LPT0.qvx")},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitiseFileName(c.title, QStringLiteral("qvx")), c.expected) << c.name;
}

TEST(UniqueProjectPath, TakesTheFirstFreeNumberFromTwo) {
  const QString dir = test::freshDir(QStringLiteral("unique.folder"));
  const QString fox = QDir(dir).filePath(QStringLiteral("Fox.qvx"));
  EXPECT_EQ(uniqueProjectPath(fox), fox);
  test::writeFile(fox);
  EXPECT_EQ(uniqueProjectPath(fox), QDir(dir).filePath(QStringLiteral("Fox (2).qvx")));
  // With Fox and Fox (3) taken, the gap at 2 is still used: the search counts up from 2 and does
  // not continue from the highest number.
  test::writeFile(QDir(dir).filePath(QStringLiteral("Fox (3).qvx")));
  EXPECT_EQ(uniqueProjectPath(fox), QDir(dir).filePath(QStringLiteral("Fox (2).qvx")));
  test::writeFile(QDir(dir).filePath(QStringLiteral("Fox (2).qvx")));
  EXPECT_EQ(uniqueProjectPath(fox), QDir(dir).filePath(QStringLiteral("Fox (4).qvx")));
  // A dot in the folder's name is not the extension's.
  const QString bare = QDir(dir).filePath(QStringLiteral("Fox"));
  test::writeFile(bare);
  // The file has no extension, so the number goes at the very end. Taking the last dot of the
  // whole path would split the folder name "unique.folder" instead.
  EXPECT_EQ(uniqueProjectPath(bare), QDir(dir).filePath(QStringLiteral("Fox (2)")));
}

TEST(ProjectFileNames, ExtensionsStampsAndJournalLines) {
  EXPECT_EQ(withProjectExtension(QStringLiteral("/d/Fox"), QStringLiteral("qvx")), QStringLiteral("/d/Fox.qvx"));
  // An extension in capitals already counts and is left as typed. In the next line only the last
  // suffix is looked at, and that is "bak", so the extension is added again.
  EXPECT_EQ(withProjectExtension(QStringLiteral("/d/Fox.QVX"), QStringLiteral("qvx")), QStringLiteral("/d/Fox.QVX"));
  EXPECT_EQ(withProjectExtension(QStringLiteral("/d/Fox.qvx.bak"), QStringLiteral("qvx")), QStringLiteral("/d/Fox.qvx.bak.qvx"));

  const QDateTime at(QDate(2024, 6, 10), QTime(14, 3, 27, 123));
  EXPECT_EQ(sheetPngFileName(at), QStringLiteral("quvrel-2024-06-10T14-03-27-123.png"));
  // The second argument replaces the three millisecond digits of the time: 123 becomes 123456.
  EXPECT_EQ(sheetPngFileName(at, 123456), QStringLiteral("quvrel-2024-06-10T14-03-27-123456.png"));

  ProjectInfo info;
  info.kind = QStringLiteral("drawing");
  info.pages.append(PageInfo{});
  // Both kinds of separator must be understood on every platform, so that the log line holds the
  // bare file name and none of the folders above it.
  for (const char* path : {"C:\\Users\\ana\\Fox.qvx", "/home/ana/Fox.qvx", "Fox.qvx"}) {
    info.path = QString::fromUtf8(path);
    EXPECT_EQ(projectLogLine(QStringLiteral("opened"), info), QStringLiteral("opened drawing Fox.qvx (1 pages)")) << path;
  }
  PageInfo cover;
  cover.cover = true;
  info.pages.append(cover);
  EXPECT_EQ(recentEntryFor(info).pages, 1);  // the cover is not counted in the recent list
}

TEST(DemoProject, TitlesAssetsAndDemoPaths) {
  EXPECT_EQ(demoTitle(QStringLiteral("de")), QStringLiteral("Der kleine Fuchs und der Mond"));
  // A language without its own demo falls back to the English title and, below, to the English
  // asset.
  EXPECT_EQ(demoTitle(QStringLiteral("ja")), QStringLiteral("The Little Fox and the Moon"));
  EXPECT_EQ(demoAssetName(QStringLiteral("es")), QStringLiteral("renard-es.qvx"));
  EXPECT_EQ(demoAssetName(QStringLiteral("ja")), QStringLiteral("renard-en.qvx"));
  EXPECT_TRUE(isDemoProjectPath(QStringLiteral("C:\\Docs\\Quvrel\\La piccola volpe e la luna.qvx")));
  EXPECT_TRUE(isDemoProjectPath(QString::fromUtf8("/d/El pequeño zorro y la luna.qvx")));
  // The name must match a demo title exactly: other capitals or an added number make it an
  // ordinary project.
  EXPECT_FALSE(isDemoProjectPath(QStringLiteral("/d/the little fox and the moon.qvx")));
  EXPECT_FALSE(isDemoProjectPath(QStringLiteral("/d/The Little Fox and the Moon (2).qvx")));
}

TEST(DemoProject, ForgettingAProjectThatSharesTheDemoTitleKeepsItsFile) {
  const QString dir = test::freshDir(QStringLiteral("forget"));
  const QString recent = QDir(dir).filePath(QStringLiteral("recent_projects.json"));
  const QString own = QDir(dir).filePath(QStringLiteral("The Little Fox and the Moon.qvx"));
  // The file bears a demo title but was never recorded as an installed copy. Forgetting it must
  // therefore remove the list entry and leave the file alone, since the name by itself is no proof
  // of where it came from.
  test::writeFile(own, "the user's own story");
  RecentProject entry;
  entry.path = own;
  awaitTask(saveRecentProjects(recent, {entry}));
  const QList<RecentProject> left = awaitTask(forgetRecentProject(own, recent));
  EXPECT_TRUE(left.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(own));
}

TEST(PickProjectSavePath, AsksBeforeOverwritingAFileTheDialogDidNotAskAbout) {
  const QString dir = test::freshDir(QStringLiteral("save-as"));
  const QString taken = QDir(dir).filePath(QStringLiteral("Taken.qvx"));
  test::writeFile(taken);
  // This file checks that an extension in capitals is accepted, with no second one added.
  test::writeFile(QDir(dir).filePath(QStringLiteral("Upper.QVX")));
  const UiText texts = UiText::load(QLocale(QStringLiteral("en")));
  const FileTypeGroup group{QStringLiteral("Quvrel project"), {QStringLiteral("qvx")}, QStringLiteral("public.data")};
  struct Case {
    const char* name;
    std::optional<QString> chosen;
    bool confirm;
    std::optional<QString> expected;
    int questions;
  };
  // A question is due only when adding the extension leads to a file other than the one chosen.
  // "Taken" becomes "Taken.qvx", which exists and which the dialog never saw, so one question is
  // asked. Choosing "Taken.qvx" itself asks none, and confirm is false there to show that no
  // answer is needed.
  const Case cases[] = {
      {"cancelled", std::nullopt, true, std::nullopt, 0},
      {"new file gets the extension", QDir(dir).filePath(QStringLiteral("Fox")), false, QDir(dir).filePath(QStringLiteral("Fox.qvx")), 0},
      {"existing file refused", QDir(dir).filePath(QStringLiteral("Taken")), false, std::nullopt, 1},
      {"existing file confirmed", QDir(dir).filePath(QStringLiteral("Taken")), true, taken, 1},
      {"the dialog's own choice", taken, false, taken, 0},
      {"capitals kept", QDir(dir).filePath(QStringLiteral("Upper.QVX")), false, QDir(dir).filePath(QStringLiteral("Upper.QVX")), 0},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so the recorded questions and groups start empty. The picker is not
    // passed the selector; it finds the one installed by this constructor.
    test::ScriptedFileSelector selector;
    test::ScriptedDialogs dialogs;
    selector.answer = c.chosen;
    dialogs.confirmAnswer = c.confirm;
    const auto path = awaitTask(pickProjectSavePath(group, QStringLiteral("Fox.qvx"), std::nullopt, texts, &dialogs));
    EXPECT_EQ(path, c.expected) << c.name;
    EXPECT_EQ(dialogs.questions.size(), c.questions) << c.name;
    EXPECT_EQ(selector.askedName, QStringLiteral("Fox.qvx")) << c.name;
    // Stops here on a wrong size, because first() below needs an element.
    ASSERT_EQ(selector.askedGroups.size(), 1) << c.name;
    EXPECT_EQ(selector.askedGroups.first().extensions, QStringList{QStringLiteral("qvx")}) << c.name;
  }
}

}  // namespace
}  // namespace quvrel
