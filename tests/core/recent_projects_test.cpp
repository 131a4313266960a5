/*
 * Checks the list of recently opened projects, which is kept as a JSON array in one file. An
 * update puts the given project on top with the app clock's time, removes an older entry with the
 * same path, keeps twelve and writes the list back. QCoro::waitFor runs these coroutines to their
 * end, so the file can be read straight after. The test of bad input installs a Journal first,
 * because a broken file is reported there and not thrown.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "core/journal.h"
#include "core/recent_projects.h"
#include "core_test_util.h"
#include "test_env.h"

using namespace quvrel;
using namespace std::chrono_literals;

namespace {

RecentProject project(const QString& path, bool drawing = false) {
  RecentProject p;
  p.path = path;
  p.title = "Title of " + path;
  p.pages = 4;
  p.drawing = drawing;
  return p;
}

QStringList pathsOf(const QList<RecentProject>& list) {
  QStringList out;
  for (const auto& p : list) out << p.path;
  return out;
}

}  // namespace

TEST(RecentProjects, KeepsTheTwelveNewestFirst) {
  ManualClock clock(test::kMarch4);
  ScopedClock scoped(clock);
  const QString file = recentProjectsFile(test::freshDir("recent"));
  QStringList expected;
  for (int i = 1; i <= 13; ++i) {
    clock.advance(1s);
    QCoro::waitFor(updateRecentProjects(file, project(QString("/p/%1.qvx").arg(i))));
    expected.prepend(QString("/p/%1.qvx").arg(i));
  }
  // Thirteen updates, twelve places: /p/1.qvx, the oldest, falls off the end.
  expected.removeLast();
  const auto list = QCoro::waitFor(loadRecentProjects(file));
  EXPECT_EQ(pathsOf(list), expected);
  EXPECT_EQ(OrderedJson::parse(test::readFile(file).toStdString()).size(), 12u);
  // The clock advanced 1 s before each of the 13 updates, so the newest entry is 13000 ms after
  // the start.
  EXPECT_EQ(list.first().opened.toMSecsSinceEpoch(), test::kMarch4.count() / 1000 + 13000);

  // Reopening a listed project moves it to the top, once.
  const auto moved = QCoro::waitFor(updateRecentProjects(file, project("/p/5.qvx")));
  EXPECT_EQ(moved.size(), 12);
  EXPECT_EQ(moved.first().path, "/p/5.qvx");
  EXPECT_EQ(pathsOf(moved).count("/p/5.qvx"), 1);

  // Path identity follows the platform.
  const auto cased = QCoro::waitFor(updateRecentProjects(file, project("/p/5.QVX")));
#ifdef Q_OS_WIN
  EXPECT_EQ(pathsOf(cased).count("/p/5.qvx"), 0);
#else
  EXPECT_EQ(pathsOf(cased).count("/p/5.qvx"), 1);
#endif
  EXPECT_EQ(cased.first().path, "/p/5.QVX");
}

TEST(RecentProjects, TwoConcurrentUpdatesBothSurvive) {
  const QString file = recentProjectsFile(test::freshDir("recent-race"));
  // Both updates start before either is awaited. Had they read the file at the same time, the
  // second write would wipe out the first entry, so they must run one after the other, which also
  // puts b on top.
  auto a = updateRecentProjects(file, project("/p/a.qvx"));
  auto b = updateRecentProjects(file, project("/p/b.qvx"));
  QCoro::waitFor(a);
  QCoro::waitFor(b);
  EXPECT_EQ(pathsOf(QCoro::waitFor(loadRecentProjects(file))), QStringList({"/p/b.qvx", "/p/a.qvx"}));
}

TEST(RecentProjects, FileFormat) {
  // Times are stored in milliseconds and cut, not rounded: 123999 microseconds past the second are
  // written as 123.
  ManualClock clock(std::chrono::microseconds(1700000000123999));
  ScopedClock scoped(clock);
  const QString file = recentProjectsFile(test::freshDir("recent-format"));
  RecentProject album = project("/p/album.qvx");
  album.title = "Le renard";
  album.pages = 3;
  album.widthMm = 210;
  album.heightMm = 297.5;
  QCoro::waitFor(updateRecentProjects(file, album));
  // kind is written for a drawing and left out otherwise; the size was not set here and comes from
  // the defaults.
  QCoro::waitFor(updateRecentProjects(file, project("/p/sheet.qvx", true)));
  EXPECT_EQ(test::readFile(file),
            R"([{"path":"/p/sheet.qvx","title":"Title of /p/sheet.qvx","pages":4,"widthMm":210.0,"heightMm":297.0,)"
            R"("opened":1700000000123,"kind":"drawing"},{"path":"/p/album.qvx","title":"Le renard","pages":3,)"
            R"("widthMm":210.0,"heightMm":297.5,"opened":1700000000123}])");
  const auto back = QCoro::waitFor(loadRecentProjects(file));
  ASSERT_EQ(back.size(), 2);
  EXPECT_TRUE(back[0].drawing);
  EXPECT_FALSE(back[1].drawing);
  EXPECT_EQ(back[1].opened.timeSpec(), Qt::LocalTime);

  // Forgetting a path that is not listed rewrites the same content.
  const QByteArray before = test::readFile(file);
  QCoro::waitFor(removeRecentProject(file, "/p/none.qvx"));
  EXPECT_EQ(test::readFile(file), before);
  EXPECT_EQ(pathsOf(QCoro::waitFor(removeRecentProject(file, "/p/album.qvx"))), QStringList({"/p/sheet.qvx"}));
}

TEST(RecentProjects, ReadingDropsOnlyBadElements) {
  Journal journal(test::freshDir("recent-journal"));
  ScopedJournal scoped(journal);
  struct Case {
    const char* name;
    QByteArray file;
    QStringList paths;
  } cases[] = {
      {"path not a string", R"([{"path":"/a"},{"path":5},{"path":"/c"}])", {"/a", "/c"}},
      {"opened out of range", R"([{"path":"/a"},{"path":"/b","opened":9e15},{"path":"/c"}])", {"/a", "/c"}},
      {"not objects", R"([1,"x",null,{"path":"/d"}])", {"/d"}},
      {"a size beyond range", R"([{"path":"/a"},{"path":"/b","widthMm":1e400},{"path":"/c","heightMm":2.5}])",
       {"/a", "/c"}},
      {"an object, not a list", R"({"path":"/a"})", {}},
  };
  for (const Case& c : cases) {
    const QString file = recentProjectsFile(test::freshDir("recent-read"));
    test::writeFile(file, c.file);
    EXPECT_EQ(pathsOf(QCoro::waitFor(loadRecentProjects(file))), c.paths) << c.name;
  }

  // The entry that was left out is named in the journal with its file and value.
  journal.waitForPendingWrites();
  const auto warned = journal.readEntries().result();
  // Several elements were left out of the files above, but just the number too large for a double
  // is reported; the other bad elements go silently.
  ASSERT_EQ(warned.size(), 1);
  EXPECT_EQ(warned[0].tag, "recentProjects");
  EXPECT_EQ(warned[0].level, "WARN");
  // The place is a JSON Pointer: /1 is the second element of the array.
  EXPECT_TRUE(warned[0].body.contains("recent_projects.json: the number 1e400 at /1/widthMm")) << warned[0].body.toStdString();

  // Missing fields take defaults, 2.9 pages are cut to 2, and a kind other than drawing counts as
  // no drawing.
  const auto bare = RecentProject::fromJson(OrderedJson::parse(R"({"path":"/x","pages":2.9,"kind":"album"})"));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->title, "");
  EXPECT_EQ(bare->pages, 2);
  EXPECT_EQ(bare->widthMm, 210);
  EXPECT_EQ(bare->heightMm, 297);
  EXPECT_EQ(bare->opened.toMSecsSinceEpoch(), 0);
  EXPECT_FALSE(bare->drawing);

  // An object file reads as empty; the next update writes a list of the new entry alone.
  const QString file = recentProjectsFile(test::freshDir("recent-object"));
  test::writeFile(file, R"({"path":"/a"})");
  EXPECT_EQ(pathsOf(QCoro::waitFor(updateRecentProjects(file, project("/n")))), QStringList({"/n"}));
  EXPECT_TRUE(test::readFile(file).startsWith("[{\"path\":\"/n\""));

  // A broken file is reported and reads as empty.
  test::writeFile(file, "[{");
  EXPECT_TRUE(QCoro::waitFor(loadRecentProjects(file)).isEmpty());
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  // One entry is the earlier warning, the other this error; the files holding an object instead of
  // a list added none.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1].tag, "recentProjects");
  EXPECT_EQ(entries[1].level, "ERROR");
  EXPECT_TRUE(entries[1].body.contains(Journal::maskHome(file))) << entries[1].body.toStdString();
}
