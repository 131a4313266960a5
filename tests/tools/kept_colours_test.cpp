// The kept colours: their order, their limit, and their file on the device.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <memory>

#include "core/atomic_file.h"
#include "core/journal.h"
#include "core_test_util.h"
#include "test_env.h"
#include "tools/kept_colours.h"

namespace quvrel::test {
namespace {

// Every test works on a log folder and a colour folder of its own. The journal is put in force
// through ScopedJournal, so a warning logged by a KeptColours that was only given a folder can
// still be read back through entries().
class KeptColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scoped = std::make_unique<ScopedJournal>(*journal);
    folder = freshDir(QStringLiteral("kept"));
  }
  // The order counts. Queued writes end while the journal is still in force, then the scope is
  // dropped, and the journal finishes its own writes before its pointer is destroyed.
  void TearDown() override {
    waitForQueuedWrites();
    scoped.reset();
    journal->waitForPendingWrites();
  }

  // A list over the folder, once it has read its file.
  std::unique_ptr<KeptColours> loaded() {
    auto kept = std::make_unique<KeptColours>(folder);
    // The file is read in the background, so events have to run before the list is filled. A
    // timeout fails the test here but still returns the list.
    EXPECT_TRUE(processEventsUntil([&] { return kept->isLoaded(); }));
    return kept;
  }
  QList<JournalEntry> entries() {
    // An entry logged just before may still be on its way to disk, and reading without this wait
    // could miss it.
    journal->waitForPendingWrites();
    return journal->readEntries().result();
  }
  // Worked out from folder at each call, so a test that assigns a new folder gets the new path.
  QString file() const { return KeptColours::fileIn(folder); }

  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scoped;
  QString folder;
};

TEST_F(KeptColoursTest, NewestFirstEachOnceAtMostTwentyFour) {
  auto kept = loaded();
  EXPECT_TRUE(kept->colours().isEmpty()) << "no file: nothing kept";
  QSignalSpy changes(kept.get(), &KeptColours::changed);
  // Three calls, two changes: the second colour loses its alpha of 0x80 and is stored as
  // 0xFF445566, while the repeat returns false, moves nothing and emits no signal.
  EXPECT_TRUE(kept->keep(0xFF112233));
  EXPECT_TRUE(kept->keep(0x80445566)) << "kept opaque";
  EXPECT_FALSE(kept->keep(0xFF112233)) << "already kept: it stays where it is";
  EXPECT_EQ(kept->colours(), (QList<quint32>{0xFF445566, 0xFF112233}));
  EXPECT_EQ(changes.count(), 2);

  // These 23 colours and the two already kept make 25, one above the limit. 0xFF112233 is the
  // oldest and falls out, and the last one added, 0xFF000000 + 22, stands first.
  for (quint32 i = 0; i < 23; ++i) kept->keep(0xFF000000u + i);
  ASSERT_EQ(kept->colours().size(), 24);
  EXPECT_EQ(kept->colours().first(), 0xFF000016u);
  EXPECT_EQ(kept->colours().last(), 0xFF445566u) << "the 25th dropped the oldest";
  EXPECT_FALSE(kept->colours().contains(0xFF112233u));
}

TEST_F(KeptColoursTest, StillThereAfterARestart) {
  {
    auto kept = loaded();
    kept->keep(0xFF3D5CC4);
    kept->keep(0xFFB5483A);
  }
  // The write outlives the list that asked for it. Without this wait the second list could read
  // the folder before the file is there.
  waitForQueuedWrites();
  auto again = loaded();
  EXPECT_EQ(again->colours(), (QList<quint32>{0xFFB5483A, 0xFF3D5CC4}));
  // Each colour is stored as an unsigned decimal of its ARGB value, newest first: 0xFFB5483A is
  // 4290070586.
  EXPECT_EQ(readFile(file()), QByteArray("{\"colours\":[4290070586,4282211524]}"));
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(KeptColoursTest, ColoursKeptWhileTheFileIsReadComeFirst) {
  writeFile(file(), "{\"colours\":[4290070586,4282211524]}");
  KeptColours kept(folder);
  // No events have run since the constructor, so both calls reach a list that is not loaded yet.
  // The file's colours are then appended behind them, without the one already present.
  kept.keep(0xFF3D5CC4);  // also in the file: kept once, as the newest
  kept.keep(0xFF00FF00);
  ASSERT_TRUE(processEventsUntil([&] { return kept.isLoaded(); }));
  EXPECT_EQ(kept.colours(), (QList<quint32>{0xFF00FF00, 0xFF3D5CC4, 0xFFB5483A}));
  // The merged list is written back by itself, with no further keep() after loading.
  waitForQueuedWrites();
  EXPECT_EQ(readFile(file()), QByteArray("{\"colours\":[4278255360,4282211524,4290070586]}"));
}

TEST_F(KeptColoursTest, ABrokenFileIsSetAsideAndJournalled) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The cases go from bytes that do not parse to valid JSON of the wrong shape. The first gives
  // its length of 12 because it begins with a zero byte, where a conversion from a plain char
  // pointer would stop.
  const Case cases[] = {
      {"garbage", QByteArray("\x00\xff garbage {", 12)},
      {"not an object", "[1, 2, 3]"},
      {"no list of colours", "{\"colours\": 7}"},
      {"cut short", "{\"colours\":[42949"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder = freshDir(QStringLiteral("kept"));
    writeFile(file(), c.bytes);
    // The journal is shared by all the cases, so each one counts from here and expects exactly one
    // entry more.
    const qsizetype before = entries().size();
    auto kept = loaded();
    EXPECT_TRUE(kept->colours().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(readFile(file() + ".broken"), c.bytes) << "set aside as it was";
    const QList<JournalEntry> written = entries();
    ASSERT_EQ(written.size(), before + 1);
    EXPECT_EQ(written.last().tag, QStringLiteral("keptColours"));
    EXPECT_EQ(written.last().level, QStringLiteral("WARN"));
    EXPECT_TRUE(written.last().body.contains(QStringLiteral("set aside as"))) << written.last().body.toStdString();

    // The list works from then on, and its next file is a good one.
    kept->keep(0xFF123456);
    waitForQueuedWrites();
    // A second list over the same folder proves that the colour came from the new file and not
    // from memory.
    EXPECT_EQ(loaded()->colours(), QList<quint32>{0xFF123456});
  }
}

TEST(KeptColoursJson, ReadingIsTolerantOfEntries) {
  struct Case {
    const char* name;
    const char* json;
    std::optional<QList<quint32>> want;
  };
  // A wrong shape gives no value, while a valid but empty list gives an empty one. A single bad
  // entry is merely skipped: 4294967296 is one above the largest 32-bit value. 305419896 is
  // 0x12345678, and its alpha is replaced to give 0xFF345678.
  const Case cases[] = {
      {"empty list", R"({"colours":[]})", QList<quint32>{}},
      {"alpha forced, repeats dropped", R"({"colours":[305419896, 4279383126, 4279383126]})",
       QList<quint32>{0xFF345678, 0xFF123456}},
      {"entries that are no colour are skipped",
       R"({"colours":["#FF0000", -1, 4294967296, 1.5, null, 4278190335]})", QList<quint32>{0xFF0000FF}},
      {"other members are ignored", R"({"other":1,"colours":[4278190080]})", QList<quint32>{0xFF000000}},
      {"no colours member", R"({})", std::nullopt},
      {"colours not a list", R"({"colours":{"a":1}})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keptColoursFromJson(OrderedJson::parse(c.json)), c.want);
  }
  QString many = QStringLiteral("{\"colours\":[");
  // Thirty different colours, so the limit of 24 is reached by the count alone and not by dropping
  // repeats.
  for (int i = 0; i < 30; ++i) many += QString::number(0xFF000000u + quint32(i)) + (i < 29 ? "," : "]}");
  EXPECT_EQ(keptColoursFromJson(OrderedJson::parse(many.toStdString()))->size(), 24);
}

}  // namespace
}  // namespace quvrel::test
