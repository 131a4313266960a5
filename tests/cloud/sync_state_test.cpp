/*
 * Checks how the sync state is turned into JSON and back, and how SyncStateFile keeps it on disk.
 * The first tests work in memory: a state is built or parsed, then compared field by field or byte
 * by byte. The SyncStateFileTest ones save, load and stage copies under a fresh support folder,
 * then look at the files, the returned outcome and the journal. A load sets or clears the problem
 * that loadProblem() later reports, so the order of saves and loads within a test matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <mutex>
#include <vector>

#include "../core/core_test_util.h"
#include "await_task.h"
#include "base/clock.h"
#include "base/errors.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_place.h"
#include "cloud/cloud_sync_state.h"
#include "cloud/sync_state_file.h"
#include "cloud_fixture.h"
#include "core/atomic_file.h"
#include "core/ui_text.h"

namespace quvrel::test {
namespace {

// Ids must be lower-case UUIDs to survive reading, and the staged file's name is built from one.
// The second id stands for another project, or for a queue item that has no entry.
const QString kId = QStringLiteral("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");
const QString kOtherId = QStringLiteral("0a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d");

// Builds the smallest entry the reader accepts: id, path and place. The id goes in without JSON
// escaping, so a backslash in it must already be doubled for JSON. Extra fields land just before
// the closing brace and must therefore start with a comma, as in ,"size":12.
QByteArray entryJson(const QString& id, const QByteArray& extra = {}) {
  return "{\"id\":\"" + id.toUtf8() + "\",\"path\":\"C:\\\\bd\\\\a.qvx\",\"place\":\"quvrel\"" + extra + "}";
}

// Reads into a new state, so whatever the text leaves out shows the default value.
CloudSyncState read(const QByteArray& text) {
  CloudSyncState state;
  state.fromJson(OrderedJson::parse(text.constBegin(), text.constEnd()));
  return state;
}

// Compares exact bytes, which pins the key order and the writing of unset values as null rather
// than leaving them out. A change to either shows up here even if reading would still cope with
// it.
TEST(CloudSyncState, EntriesAndQueueItemsWriteEveryKeyInOrder) {
  CloudSyncState state;
  state.automatic = false;
  state.lastSync = QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::LocalTime);
  CloudProjectEntry entry;
  entry.id = kId;
  entry.path = QStringLiteral("C:\\bd\\a.qvx");
  entry.place = QStringLiteral("dropbox");
  entry.title = QStringLiteral("Album");
  entry.size = 12;
  entry.status = SyncStatus::conflict;
  // This time is UTC and is written with a final Z, while the local lastSync above has no suffix.
  // Both carry six decimals of a second. Mixing the two forms up would shift the moment when the
  // file is read back.
  entry.conflictAt = QDateTime(QDate(2025, 3, 8), QTime(10, 0), QTimeZone::utc());
  state.put(entry);
  // The item uses the id of the entry put above. Reading drops queue items without an entry, so
  // the round trip below would lose it otherwise. Its nested resume object must come back
  // unchanged.
  state.queue.push_back({kId, 2, std::nullopt, OrderedJson::parse(R"({"sha256":"ab","target":{"offset":5}})")});

  EXPECT_EQ(encodeJson(state.toJson()),
            QByteArray(R"({"version":1,"automatic":false,"lastSync":"2025-03-07T09:05:00.000000","projects":[)"
                       R"({"id":")" + kId.toUtf8() + R"(","path":"C:\\bd\\a.qvx","place":"dropbox","title":"Album",)"
                       R"("kind":"comic","revision":null,"sha256":null,"size":12,"mtime":null,"syncedAt":null,)"
                       R"("status":"conflict","error":null,"conflictPath":null,"conflictRevision":null,)"
                       R"("conflictSha":null,"conflictDevice":null,"conflictAt":"2025-03-08T10:00:00.000000Z",)"
                       R"("newerRevision":null,"newerDevice":null}],"queue":[{"id":")" + kId.toUtf8() +
                       R"(","attempts":2,"notBefore":null,"resume":{"sha256":"ab","target":{"offset":5}}}]})"));

  // Reading what was just written must give an equal state, so nothing may be lost or rounded on
  // the way.
  CloudSyncState back;
  back.fromJson(state.toJson());
  EXPECT_EQ(back, state);
}

// Each case feeds one file text to read() and checks what is left. A bad entry or queue item is
// dropped alone, a bad field falls back to its default, and the rest of the file still counts.
TEST(CloudSyncState, ReadsTolerantlyAndDropsWhatCannotBeTrusted) {
  struct Case {
    const char* name;
    QByteArray file;
    std::function<void(const CloudSyncState&)> check;
  };
  const Case cases[] = {
      {"an entry without place is dropped, the valid one kept",
       "{\"projects\":[{\"id\":\"" + kOtherId.toUtf8() + "\",\"path\":\"x\"}," + entryJson(kId) + "]}",
       [](const CloudSyncState& s) {
         // The ASSERT guards the index below. It leaves only this lambda, so the remaining cases
         // still run.
         ASSERT_EQ(s.projects().size(), 1u);
         EXPECT_EQ(s.projects()[0].id, kId);
         // The entry names neither kind nor status, so these are the defaults for absent keys.
         EXPECT_EQ(s.projects()[0].kind, QStringLiteral("comic"));
         EXPECT_EQ(s.projects()[0].status, SyncStatus::pending);
       }},
      {"an id that is no lower-case UUID is dropped, entry and queue item",
       "{\"projects\":[" + entryJson(QStringLiteral("..\\\\x")) + "," + entryJson(kId.toUpper()) + "," +
           entryJson(QStringLiteral("x' or name contains '")) + "," + entryJson(kId) +
           "],\"queue\":[{\"id\":\"..\\\\x\"},{\"id\":\"" + kId.toUtf8() + "\"}]}",
       [](const CloudSyncState& s) {
         // Of four entries, the one with a path, the upper-case UUID and the one with quotes all
         // go. The same check applies to the queue, where only the second item has a usable id.
         ASSERT_EQ(s.projects().size(), 1u);
         EXPECT_EQ(s.projects()[0].id, kId);
         ASSERT_EQ(s.queue.size(), 1u);
         EXPECT_EQ(s.queue[0].id, kId);
       }},
      {"a queue item without entry is dropped",
       "{\"projects\":[" + entryJson(kId) + "],\"queue\":[{\"id\":\"" + kOtherId.toUtf8() + "\"},{\"id\":\"" +
           kId.toUtf8() + "\",\"attempts\":3.9,\"notBefore\":\"soon\",\"resume\":[1]}]}",
       [](const CloudSyncState& s) {
         ASSERT_EQ(s.queue.size(), 1u);
         // The item whose id has no entry is gone and the other is repaired: 3.9 attempts are cut
         // to 3, the text "soon" is no time and reads as unset, and a resume that is an array
         // becomes an empty object.
         EXPECT_EQ(s.queue[0].attempts, 3);
         EXPECT_FALSE(s.queue[0].notBefore.has_value());
         EXPECT_EQ(s.queue[0].resume, OrderedJson::object());
       }},
      {"automatic written as the text false reads true", R"({"automatic":"false"})",
       [](const CloudSyncState& s) { EXPECT_TRUE(s.automatic); }},
      {"only the boolean false turns automatic off", R"({"automatic":false,"lastSync":"2025-03-07T09:05:00"})",
       [](const CloudSyncState& s) {
         EXPECT_FALSE(s.automatic);
         // A time without a suffix is read as local, and the decimals of the second may be
         // missing.
         EXPECT_EQ(s.lastSync, QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::LocalTime));
       }},
      {"syncing and unknown statuses read pending",
       "{\"projects\":[" + entryJson(kId, ",\"status\":\"syncing\"") + "," +
           entryJson(kOtherId, ",\"status\":\"Synced\"") + "]}",
       [](const CloudSyncState& s) {
         ASSERT_EQ(s.projects().size(), 2u);
         // Status names are matched with their case, so "Synced" is as unknown as any other word.
         // A stored "syncing" also goes back to pending.
         EXPECT_EQ(s.projects()[0].status, SyncStatus::pending);
         EXPECT_EQ(s.projects()[1].status, SyncStatus::pending);
       }},
      {"fields of the wrong type take their defaults",
       "{\"projects\":[" +
           entryJson(kId, ",\"size\":12.7,\"mtime\":\"5\",\"title\":7,\"kind\":\"drawing\",\"revision\":3,"
                          "\"syncedAt\":\"2025-13-01T00:00:00\",\"status\":\"synced\",\"error\":\"missing\"") +
           "]}",
       [](const CloudSyncState& s) {
         ASSERT_EQ(s.projects().size(), 1u);
         const CloudProjectEntry& e = s.projects()[0];
         // The number 12.7 is cut to 12, but the text "5" is not taken as a number for mtime, nor
         // the number 7 as a title or 3 as a revision. Month 13 makes syncedAt unset. The sound
         // fields beside them (kind, status and error) keep their values.
         EXPECT_EQ(e.size, 12);
         EXPECT_FALSE(e.mtime.has_value());
         EXPECT_EQ(e.title, QString());
         EXPECT_EQ(e.kind, QStringLiteral("drawing"));
         EXPECT_FALSE(e.revision.has_value());
         EXPECT_FALSE(e.syncedAt.has_value());
         EXPECT_EQ(e.status, SyncStatus::synced);
         EXPECT_EQ(e.error, QStringLiteral("missing"));
       }},
      {"a later entry with the same id replaces the earlier one in its place",
       "{\"projects\":[" + entryJson(kId, ",\"title\":\"first\"") + "," + entryJson(kOtherId) + "," +
           entryJson(kId, ",\"title\":\"second\"") + "]}",
       [](const CloudSyncState& s) {
         // Three entries with two ids leave two. The second title takes over index 0 instead of
         // being appended, so the order of the list stays as it was.
         ASSERT_EQ(s.projects().size(), 2u);
         EXPECT_EQ(s.projects()[0].id, kId);
         EXPECT_EQ(s.projects()[0].title, QStringLiteral("second"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(read(c.file));
  }
  // Place names are matched with their case too, and an unknown or empty name means the local
  // place.
  EXPECT_EQ(cloudPlaceFromName(QStringLiteral("Dropbox")), CloudPlace::local);
  EXPECT_EQ(cloudPlaceFromName(QStringLiteral("dropbox")), CloudPlace::dropbox);
  EXPECT_EQ(cloudPlaceFromName(QString()), CloudPlace::local);
}

// The expected entry sets only id and revision, so equality demands that status, error and the
// five conflict fields are back at their defaults. The revision must survive the reset.
TEST(CloudSyncState, ResetToPendingClearsTheConflictAndTheError) {
  CloudProjectEntry entry;
  entry.id = kId;
  entry.status = SyncStatus::conflict;
  entry.error = QStringLiteral("conflict");
  entry.conflictPath = QStringLiteral("C:\\bd\\a (conflict).qvx");
  entry.conflictRevision = QStringLiteral("7");
  entry.conflictSha = QString();
  entry.conflictDevice = QStringLiteral("laptop");
  entry.conflictAt = QDateTime::currentDateTimeUtc();
  entry.revision = QStringLiteral("6");
  CloudProjectEntry expected;
  expected.id = kId;
  expected.revision = QStringLiteral("6");
  entry.resetToPending();
  EXPECT_EQ(entry, expected);
}

// Gives each test its own support folder and a SyncStateFile that asks for that folder through a
// callback.
class SyncStateFileTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    support = freshDir(QStringLiteral("support"));
    file = std::make_unique<SyncStateFile>([this] { return support; });
  }

  // The states differ by title alone, so the title read from disk tells which save was the last to
  // reach it.
  static CloudSyncState stateWithTitle(const QString& title) {
    CloudSyncState state;
    CloudProjectEntry entry;
    entry.id = kId;
    entry.path = QStringLiteral("/bd/a.qvx");
    entry.place = QStringLiteral("quvrel");
    entry.title = title;
    state.put(entry);
    return state;
  }

  // Declared before the file object and thus destroyed after it, because the callback reads this
  // string through the fixture.
  QString support;
  std::unique_ptr<SyncStateFile> file;
};

TEST_F(SyncStateFileTest, LivesInTheCloudFolderOfTheSupportFolder) {
  EXPECT_EQ(file->stateFile(), QDir::toNativeSeparators(support + QStringLiteral("/cloud/sync.json")));
  EXPECT_EQ(file->stagedCopyPath(kId), QDir::toNativeSeparators(support + QStringLiteral("/cloud/staging/") + kId +
                                                                 QStringLiteral(".qvx")));
  // The id becomes part of a path, so one that could climb out of the staging folder is refused
  // before a path is returned.
  EXPECT_THROW(file->stagedCopyPath(QStringLiteral("../../x")), FormatException);

  // Nothing has been saved yet. A missing file is a normal first start: it gives a default state
  // with automatic on, and no problem is recorded.
  const SyncStateLoad absent = awaitTask(file->load());
  EXPECT_EQ(absent.outcome, SyncStateLoad::Outcome::absent);
  EXPECT_TRUE(absent.state.automatic);
  EXPECT_FALSE(file->loadProblem().has_value());
}

TEST_F(SyncStateFileTest, TenSavesAreTenWritesInOrderEndingWithTheLatestState) {
  // The continuations may run on the thread that completes a write, so the list they share is
  // locked.
  std::mutex mutex;
  std::vector<int> finished;
  std::vector<QFuture<void>> writes;
  for (int i = 0; i < 10; ++i) {
    // The future kept here is the one of the continuation, so waiting for it also guarantees that
    // the number has been added to the list.
    writes.push_back(file->save(stateWithTitle(QString::number(i))).then([&mutex, &finished, i] {
      std::lock_guard lock(mutex);
      finished.push_back(i);
    }));
  }
  for (auto& write : writes) write.waitForFinished();
  EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The file must match the last state byte for byte, and the temporary sibling must be gone once
  // the writes are over.
  EXPECT_EQ(readFile(file->stateFile()), encodeJson(stateWithTitle(QStringLiteral("9")).toJson()));
  EXPECT_FALSE(QFile::exists(file->stateFile() + QStringLiteral(".saving")));

  const SyncStateLoad loaded = awaitTask(file->load());
  EXPECT_EQ(loaded.outcome, SyncStateLoad::Outcome::loaded);
  EXPECT_EQ(loaded.state, stateWithTitle(QStringLiteral("9")));
}

TEST_F(SyncStateFileTest, AFailedWriteIsJournalledAndTheNextOneStillWrites) {
  file->save(stateWithTitle(QStringLiteral("kept"))).waitForFinished();
  // A folder where the temporary file goes makes the write fail.
  QDir().mkpath(file->stateFile() + QStringLiteral(".saving"));
  std::vector<QFuture<void>> writes;
  writes.push_back(file->save(stateWithTitle(QStringLiteral("lost"))));
  // waitForFinished would rethrow an exception held by the future, so a failed save must finish
  // normally and leave its trace in the journal only.
  for (auto& write : writes) write.waitForFinished();
  // The failure happens before the real file is touched, so the previous state is still complete.
  EXPECT_EQ(readFile(file->stateFile()), encodeJson(stateWithTitle(QStringLiteral("kept")).toJson()));
  // With the folder gone the temporary file can be written again, and the next save succeeds on
  // the same object.
  QDir(file->stateFile() + QStringLiteral(".saving")).removeRecursively();
  file->save(stateWithTitle(QStringLiteral("latest"))).waitForFinished();
  EXPECT_EQ(readFile(file->stateFile()), encodeJson(stateWithTitle(QStringLiteral("latest")).toJson()));

  const QList<JournalEntry> entries = journalEntries();
  // Three saves, one entry: only the failed one is journalled.
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].tag, QStringLiteral("cloud.save"));
  EXPECT_EQ(entries[0].level, QStringLiteral("ERROR"));
}

TEST_F(SyncStateFileTest, AnUnreadableFileIsKeptAsideReportedAndNeverOverwritten) {
  // Fixes the time at 09:05:04 local, turned from milliseconds into microseconds for the clock.
  // The kept file's name is built from it, giving 20250307-090504.
  ManualClock clock(std::chrono::microseconds(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 4), Qt::LocalTime)
                                                  .toMSecsSinceEpoch() * 1000));
  ScopedClock scoped(clock);
  struct Case {
    const char* name;
    QByteArray content;
  };
  const Case cases[] = {
      {"cut short", "{\"version\":1,\"projects\":[{\"id\":\"" + kId.toUtf8() + "\",\"pa"},
      {"not an object", "[1,2,3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir().mkpath(file->cloudFolder());
    writeFile(file->stateFile(), c.content);
    const SyncStateLoad load = awaitTask(file->load());
    EXPECT_EQ(load.outcome, SyncStateLoad::Outcome::unreadable);
    EXPECT_TRUE(load.state.projects().empty());
    // Only the start of the name is compared. Both cases run within the same fixed second, so the
    // second kept file needs a different ending.
    EXPECT_TRUE(load.keptAs.startsWith(file->stateFile() + QStringLiteral(".broken-20250307-090504")));
    EXPECT_EQ(readFile(load.keptAs), c.content);
    // The damaged file has been moved away, not copied, which leaves the path free for the save
    // below.
    EXPECT_FALSE(QFile::exists(file->stateFile()));
    ASSERT_TRUE(file->loadProblem().has_value());
    EXPECT_EQ(file->loadProblem()->keptAs, load.keptAs);
    // The message shown to the user must name the kept file, so that it can be found again.
    EXPECT_EQ(syncStateProblemText(UiText::load(QLocale(QStringLiteral("fr"))), load, file->stateFile()),
              QStringLiteral("La liste des projets synchronisés n’a pas pu être lue. Elle a été conservée sous ") +
                  load.keptAs + QStringLiteral(" ; reliez de nouveau vos projets au cloud."));

    // The next save writes the current state beside the kept file.
    file->save(stateWithTitle(QStringLiteral("new"))).waitForFinished();
    EXPECT_EQ(readFile(file->stateFile()), encodeJson(stateWithTitle(QStringLiteral("new")).toJson()));
    EXPECT_EQ(readFile(load.keptAs), c.content);
    QFile::remove(file->stateFile());
  }
  // The second broken file of the same second gets a name of its own.
  const QStringList kept = QDir(file->cloudFolder()).entryList({QStringLiteral("sync.json.broken-*")});
  EXPECT_EQ(kept.size(), 2);

  // Each unreadable load adds one entry. The saves in between add none.
  const QList<JournalEntry> entries = journalEntries();
  ASSERT_EQ(entries.size(), 2);
  for (const JournalEntry& entry : entries) {
    EXPECT_EQ(entry.tag, QStringLiteral("cloud.load"));
    EXPECT_EQ(entry.level, QStringLiteral("ERROR"));
  }
  // A good file read later clears the problem.
  file->save(stateWithTitle(QStringLiteral("good"))).waitForFinished();
  const SyncStateLoad good = awaitTask(file->load());
  EXPECT_EQ(good.outcome, SyncStateLoad::Outcome::loaded);
  EXPECT_FALSE(file->loadProblem().has_value());
  // A successful load has nothing to tell, so its text is empty.
  EXPECT_EQ(syncStateProblemText(UiText::load(QLocale(QStringLiteral("en"))), good, file->stateFile()), QString());
}

TEST_F(SyncStateFileTest, StagedCopiesAreMadeThroughATemporarySibling) {
  const QString project = freshDir(QStringLiteral("projects")) + QStringLiteral("/album.qvx");
  writeFile(project, "project bytes");
  const QString staged = awaitTask(file->stageCopy(kId, project));
  EXPECT_EQ(staged, file->stagedCopyPath(kId));
  EXPECT_EQ(readFile(staged), QByteArray("project bytes"));
  EXPECT_FALSE(QFile::exists(staged + QStringLiteral(".copying")));
  // The same id check guards the copying itself, and the listing below shows that the refused call
  // left no file behind.
  EXPECT_THROW(awaitTask(file->stageCopy(QStringLiteral("..\\evil"), project)), FormatException);
  EXPECT_EQ(QDir(file->stagingFolder()).entryList(QDir::Files), QStringList{kId + QStringLiteral(".qvx")});
}

}  // namespace
}  // namespace quvrel::test
