/*
 * Runs a cloud sync service against a scripted backend, a hand-moved clock and real project files
 * in fresh folders. A test links a file to a project entry, scripts remote revisions or failures,
 * awaits a service call, then checks the entry, the queue, the disk and the recorded uploads. The
 * fixtures stack: the first gives a loaded service, the second adds a downloaded conflict copy,
 * the third puts a document and a ready answer in front of the conflict question. Passes started
 * by a timer or by a choice run detached, so a test must let the event loop settle before it
 * checks their results.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "await_task.h"
#include "base/clock.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_conflict_dialog.h"
#include "cloud/cloud_sync_service.h"
#include "core/ui_text.h"
#include "cloud_fixture.h"
#include "scripted_backend.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

// The one project id the tests link. Tests that loop over cases remove its entry first, so that no
// state carries over from the case before.
const QString kId = QStringLiteral("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");

struct Logged {
  QString tag, text;
  bool warning = false;
};

// A file that can't be opened reads as empty bytes, just like an empty file. The "missing file"
// row of the pull table relies on this.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so shorter content leaves no old tail. The file is closed on
// return, so size and time can be read right after. A failed ASSERT leaves only this helper; the
// calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class SyncServiceTest : public CloudTest {
 protected:
  // The order matters: the clock is put in place before the service is built, so the service never
  // sees the real time, and the state is loaded before a test links entries into it.
  void SetUp() override {
    CloudTest::SetUp();
    folder = freshDir(QStringLiteral("projects"));
    // The state file gets a folder of its own, since some tests list the projects folder and
    // expect nothing but the project in it.
    const QString support = freshDir(QStringLiteral("support"));
    scoped = std::make_unique<ScopedClock>(clock);
    backend = std::make_shared<ScriptedBackend>();
    service = std::make_unique<CloudSyncService>(
        CloudSyncService::Backends{{CloudPlace::quvrel, backend}}, QStringLiteral("Laptop"),
        [this](const QString& tag, const QString& text, bool warning) { logged.push_back({tag, text, warning}); },
        std::make_shared<SyncStateFile>([support] { return support; }));
    // Both callbacks only note the id, so a test can tell that a notice came and also how often.
    service->onConflict = [this](const CloudProjectEntry& entry) { conflicts << entry.id; };
    service->onNewer = [this](const CloudProjectEntry& entry) { newer << entry.id; };
    awaitTask(service->load());
  }

  // Takes down in reverse: running passes end first, because they work on the service, then the
  // service goes while the manual clock is still in place, then the clock.
  void TearDown() override {
    settle();
    service.reset();
    scoped.reset();
    CloudTest::TearDown();
  }

  // Lets the event loop run until the condition holds (at most 10 s).
  static bool waitFor(const std::function<bool()>& condition) {
    // Measures real time, not the manual clock, so the limit also works while the test's clock
    // stands still.
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so a condition that came true in the last round still counts. A timeout
    // gives false and leaves the failure to the caller.
    return condition();
  }

  // Lets detached passes and worker replies run until no pass is under way.
  void settle() {
    // Real time again. After 10 s this gives up without failing, and the checks that follow must
    // show what is wrong.
    QElapsedTimer waited;
    waited.start();
    // Events run at least once before the check, because a timer that has just come due may not
    // have started its pass yet.
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while ((service && service->passRunning()) && waited.elapsed() < 10000);
    // The end of a pass can leave replies and follow-up events in the loop, so a few more short
    // rounds deliver them.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  QString project(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    writeAll(path, bytes);
    return path;
  }

  // A linked project; with a revision, as if that content had been uploaded as it.
  CloudProjectEntry& link(const QString& path, std::optional<QString> revision = std::nullopt, bool uploaded = false) {
    CloudProjectEntry entry;
    entry.id = kId;
    entry.path = path;
    entry.place = QStringLiteral("quvrel");
    entry.title = QStringLiteral("Album");
    entry.revision = revision;
    entry.status = SyncStatus::synced;
    // Records the file as it is at this moment. A test that wants a local change must therefore
    // write the file after linking it.
    if (uploaded) {
      const FileStat status = fileStat(path);
      entry.sha256 = ScriptedBackend::sha(readAll(path));
      entry.size = status.size;
      entry.mtime = status.modifiedMs();
    }
    return service->state().put(entry);
  }

  // Looks the entry up anew at each use, so no reference is held across a pass. It dereferences
  // unchecked, so the project must be linked first.
  CloudProjectEntry& entry() { return *service->state().find(kId); }
  // Null means the project is not queued. The pointer leads into the queue itself, so fetch it
  // again after anything that may change the queue.
  const CloudQueueItem* item() {
    for (const CloudQueueItem& i : service->state().queue)
      if (i.id == kId) return &i;
    return nullptr;
  }
  // Milliseconds from the manual clock's present to the end of the wait: failing at 09:00:00 with
  // notBefore at 09:00:10 gives 10000. Both a missing item and an item without a wait give -1.
  qint64 waitOf(const CloudQueueItem* i) {
    return i && i->notBefore ? clock.nowUtc().msecsTo(*i->notBefore) : -1;
  }

  // Starts at a fixed moment, 2026-01-02 09:00 UTC. Qt counts in milliseconds and the clock in
  // microseconds, hence the factor of 1000.
  ManualClock clock{std::chrono::microseconds(QDateTime(QDate(2026, 1, 2), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch() * 1000)};
  std::unique_ptr<ScopedClock> scoped;
  QString folder;
  std::shared_ptr<ScriptedBackend> backend;
  std::unique_ptr<CloudSyncService> service;
  std::vector<Logged> logged;
  // Ids in the order of the calls, repeats included, so comparing with a list of one id also
  // proves that there was just one call.
  QStringList conflicts, newer;
};

// The saves fall at 0 to 9 s and each one restarts the 20 s wait, so the single pass is due at 29
// s.
TEST_F(SyncServiceTest, TenSavesWithinTwentySecondsGiveOnePassTwentySecondsAfterTheLast) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path);
  for (int i = 0; i < 10; ++i) {
    awaitTask(service->projectSaved(kId, QStringLiteral("comic"), path, QStringLiteral("Album")));
    clock.advance(1s);
    settle();
  }
  EXPECT_EQ(entry().status, SyncStatus::pending);
  // Reaches 28 s, one second short of the end of the wait, so nothing may have been sent yet.
  clock.advance(18s);
  settle();
  EXPECT_TRUE(backend->uploads.empty());
  clock.advance(1s);
  settle();
  ASSERT_EQ(backend->uploads.size(), 1u);
  EXPECT_EQ(backend->uploads[0].bytes, QByteArray("one"));
  EXPECT_EQ(backend->uploads[0].device, QStringLiteral("Laptop"));
  EXPECT_EQ(entry().status, SyncStatus::synced);
  EXPECT_EQ(entry().revision, QStringLiteral("1"));
  EXPECT_EQ(item(), nullptr);
  // Another minute shows that the nine earlier saves left no timers behind to start a second
  // upload.
  clock.advance(60s);
  settle();
  EXPECT_EQ(backend->uploads.size(), 1u);
}

TEST_F(SyncServiceTest, WithAutomaticOffASaveQueuesButNoPassStarts) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path);
  service->state().automatic = false;
  awaitTask(service->projectSaved(kId, QStringLiteral("comic"), path, QStringLiteral("Album")));
  // Well past the 20 s a save waits when automatic sync is on, so a pass would have shown by now.
  clock.advance(30s);
  settle();
  EXPECT_TRUE(backend->uploads.empty());
  EXPECT_NE(item(), nullptr);
}

TEST_F(SyncServiceTest, RepeatedFailuresBackOffThenWaitFifteenMinutesForEver) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path);
  service->enqueueUpload(entry());
  // Waits in milliseconds after the first to sixth failure: 10 s, 30 s, 1 min, 5 min, 15 min. The
  // repeated last value shows that the wait stops growing.
  const qint64 expected[] = {10000, 30000, 60000, 300000, 900000, 900000};
  for (qint64 wait : expected) {
    backend->uploadFailures.push_back(CloudException(CloudFailure::offline));
    awaitTask(service->syncOnce());
    SCOPED_TRACE(wait);
    EXPECT_EQ(waitOf(item()), wait);
    EXPECT_EQ(entry().status, SyncStatus::offline);
    // Moves just to the end of the wait, so the next awaited pass finds the item due. The
    // service's own retry comes slightly later, as the retry timer test shows, and does not get in
    // between.
    clock.set(clock.now() + std::chrono::milliseconds(wait));
  }
  EXPECT_EQ(item()->attempts, 6);
  // A save resets the wait.
  awaitTask(service->projectSaved(kId, QStringLiteral("comic"), path, QStringLiteral("Album")));
  EXPECT_EQ(item()->attempts, 0);
  EXPECT_FALSE(item()->notBefore.has_value());
}

// The first failure makes the item wait 10 s. The timer fires a little after that, not on the dot:
// at 10 s nothing is sent, and 50 ms later the upload is there.
TEST_F(SyncServiceTest, TheRetryTimerRunsThePassOnceTheWaitIsOver) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path);
  service->enqueueUpload(entry());
  backend->uploadFailures.push_back(CloudException(CloudFailure::unavailable));
  awaitTask(service->syncOnce());
  EXPECT_TRUE(backend->uploads.empty());
  clock.advance(10s);
  settle();
  EXPECT_TRUE(backend->uploads.empty());
  clock.advance(50ms);
  settle();
  EXPECT_EQ(backend->uploads.size(), 1u);
  EXPECT_EQ(entry().status, SyncStatus::synced);
}

TEST_F(SyncServiceTest, TheFailureTableSetsStatusQueueAndAccount) {
  struct Case {
    const char* name;
    std::optional<CloudException> failure;  // none: not signed in
    SyncStatus status;
    QString error;
    bool queued;
    // Expected wait in milliseconds, compared only when the row expects a queued item; the -1 of
    // the quota row is never looked at.
    qint64 wait;
    bool accountDisabled;
  };
  // The rows fall into three groups: an hour's wait where the account is the trouble, the first
  // back-off step of 10 s for checksum, server and rate failures, and for a full quota no queue
  // item at all.
  const Case cases[] = {
      {"not signed in", std::nullopt, SyncStatus::error, "notConnected", true, 3600000, false},
      {"disabled", CloudException(CloudFailure::disabled, 403), SyncStatus::error, "disabled", true, 3600000, true},
      {"unauthorized", CloudException(CloudFailure::unauthorized, 401), SyncStatus::error, "unauthorized", true, 3600000, false},
      {"quota", CloudException(CloudFailure::quota, 507, {}, {.currentRevision = {}, .quotaBytes = 10, .usedBytes = 10, .reason = {}, .readOnlyUntil = {}}), SyncStatus::error, "quota", false, -1, false},
      {"checksum", CloudException(CloudFailure::checksum), SyncStatus::error, "checksum", true, 10000, false},
      {"server", CloudException(CloudFailure::server, 500), SyncStatus::error, "server", true, 10000, false},
      {"too many", CloudException(CloudFailure::tooMany, 429), SyncStatus::offline, "tooMany", true, 10000, false},
  };
  const QString path = project(QStringLiteral("a.qvx"), "one");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a new link. Three rows in succession expect 10000, the wait of a first
    // failure, so attempts must not carry over from one row to the next.
    service->state().remove(kId);
    link(path);
    service->enqueueUpload(entry());
    // Has to be set in each row, as the first row signs the backend out and the later ones need it
    // signed in to reach their scripted failure.
    backend->signedIn = c.failure.has_value();
    if (c.failure) backend->uploadFailures.push_back(*c.failure);
    awaitTask(service->syncOnce());
    EXPECT_EQ(entry().status, c.status);
    EXPECT_EQ(entry().error, c.error);
    EXPECT_EQ(item() != nullptr, c.queued);
    if (c.queued) {
      EXPECT_EQ(waitOf(item()), c.wait);
    }
    if (c.accountDisabled) {
      EXPECT_FALSE(service->accounts().value(CloudPlace::quvrel).enabled);
    }
  }
  // This figure came with the quota failure. Three more failures followed it, so they must leave
  // the known usage alone.
  EXPECT_EQ(service->accounts().value(CloudPlace::quvrel).usedBytes, 10);
  EXPECT_TRUE(backend->uploads.empty());
}

// Only the time differs from the file; the digest still matches. The pass is expected to go by
// content, send nothing, drop the queue item and take over the file's real time.
TEST_F(SyncServiceTest, ContentAlreadyUploadedIsNotSentAgain) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path, QStringLiteral("4"), true);
  entry().mtime = 1;  // touched since
  service->enqueueUpload(entry());
  awaitTask(service->syncOnce());
  EXPECT_TRUE(backend->uploads.empty());
  EXPECT_EQ(entry().status, SyncStatus::synced);
  EXPECT_EQ(entry().mtime, fileStat(path).modifiedMs());
  EXPECT_EQ(item(), nullptr);
}

TEST_F(SyncServiceTest, ASaveDuringTheUploadQueuesTheProjectAgain) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path);
  service->enqueueUpload(entry());
  // Overwrites the file while its upload is under way. The new text has 11 bytes instead of 3, so
  // the change shows in the size even if both writes get the same time stamp.
  backend->duringUpload = [&](const CloudUploadRequest&) { writeAll(path, "two, longer"); };
  awaitTask(service->syncOnce());
  ASSERT_EQ(backend->uploads.size(), 1u);
  EXPECT_EQ(backend->uploads[0].bytes, QByteArray("one"));
  EXPECT_EQ(entry().status, SyncStatus::pending);
  EXPECT_NE(item(), nullptr);
  backend->duringUpload = nullptr;
  awaitTask(service->syncOnce());
  ASSERT_EQ(backend->uploads.size(), 2u);
  EXPECT_EQ(backend->uploads[1].bytes, QByteArray("two, longer"));
  // The second upload builds on the revision the first one produced; with an older base the
  // backend would take it for a conflict.
  EXPECT_EQ(backend->uploads[1].baseRevision, QStringLiteral("1"));
}

// The copy step is passed in, so the test can change the source in the middle of it. The snapshot
// must notice that, copy again, and report digest and size of the bytes it finally kept.
TEST(ProjectSnapshot, ASaveLandingDuringTheCopyIsNeverKept) {
  const QString dir = freshDir(QStringLiteral("snapshot"));
  const QString source = dir + QStringLiteral("/a.qvx"), staged = dir + QStringLiteral("/staged.qvx");
  writeAll(source, "first version, whole");
  int copies = 0;
  const ProjectSnapshot snapshot = snapshotProjectFile(source, staged, [&](const QString& from, const QString& to) {
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    // The first round leaves "first" in the staged file while the source grows from 20 to 30
    // bytes. The second round copies an unchanging source, so it is the one to keep.
    if (copies++ == 0) {
      writeAll(to, bytes.left(5));  // half of the first version...
      writeAll(from, "second version, saved mid-copy");  // ...when the save lands
      return;
    }
    writeAll(to, bytes);
  });
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(readAll(staged), QByteArray("second version, saved mid-copy"));
  EXPECT_EQ(snapshot.sha256, ScriptedBackend::sha("second version, saved mid-copy"));
  EXPECT_EQ(snapshot.size, 30);
}

TEST_F(SyncServiceTest, AMovedProjectKeepsItsLinkACopyDoesNot) {
  const QString moved = project(QStringLiteral("moved.qvx"), "one");
  // This file is never written. A save from another path while the linked file is gone counts as a
  // move, so the entry follows it.
  link(QDir(folder).filePath(QStringLiteral("gone.qvx")));
  awaitTask(service->projectSaved(kId, QStringLiteral("comic"), moved, QStringLiteral("Album")));
  EXPECT_EQ(entry().path, moved);
  EXPECT_NE(item(), nullptr);

  const QString copy = project(QStringLiteral("copy.qvx"), "one");
  // The linked file now exists, so a save from a second path counts as a copy. The queue is
  // emptied first so that a null item proves the copy queued nothing.
  service->state().queue.clear();
  awaitTask(service->projectSaved(kId, QStringLiteral("comic"), copy, QStringLiteral("Album")));
  EXPECT_EQ(entry().path, moved);
  EXPECT_EQ(item(), nullptr);
}

// The entry is based on revision 1 while the place already has revision 2, so the upload is
// refused. The other side's content must land beside the project, with the project's own file
// untouched.
TEST_F(SyncServiceTest, ARefusedUploadDownloadsTheOtherSideAsAConflictCopy) {
  const QString path = project(QStringLiteral("Album.qvx"), "mine");
  link(path, QStringLiteral("1"));
  // Given in local time because the copy's name shows local time, so the expected name holds in
  // whatever time zone the test runs.
  backend->putRemote(kId, QStringLiteral("2"), "theirs", QStringLiteral("Studio"),
                     QDateTime(QDate(2026, 1, 2), QTime(10, 30), Qt::LocalTime));
  service->enqueueUpload(entry());
  awaitTask(service->syncOnce());
  const QString copy = QDir(folder).filePath(QStringLiteral("Album (conflict, Studio, 2026-01-02 10.30).qvx"));
  EXPECT_EQ(entry().status, SyncStatus::conflict);
  EXPECT_EQ(entry().conflictPath, copy);
  EXPECT_EQ(entry().conflictRevision, QStringLiteral("2"));
  EXPECT_EQ(entry().conflictDevice, QStringLiteral("Studio"));
  EXPECT_EQ(readAll(copy), QByteArray("theirs"));
  EXPECT_EQ(readAll(path), QByteArray("mine"));
  // The download must not leave its hidden working file behind next to the finished copy.
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".Album (conflict, Studio, 2026-01-02 10.30).qvx.cloud"))));
  EXPECT_EQ(conflicts, QStringList{kId});
  EXPECT_EQ(item(), nullptr);
  EXPECT_TRUE(backend->uploads.empty());
  // Saves during the conflict only queue the project; the pass leaves it alone.
  awaitTask(service->projectSaved(kId, QStringLiteral("comic"), path, QStringLiteral("Album")));
  EXPECT_EQ(entry().status, SyncStatus::conflict);
  awaitTask(service->syncOnce());
  EXPECT_TRUE(backend->uploads.empty());
}

TEST_F(SyncServiceTest, ConflictCopiesAreNamedAfterTitleDeviceAndDate) {
  struct Case {
    const char* name;
    QString title, device;
    QStringList existing;
    QString expected;
  };
  // A taken name gets " 2", then " 3", after the bracket. Forbidden characters are dropped, not
  // replaced, so "a/b:c*" becomes "abc"; "<>" leaves nothing, and the name then starts at the
  // bracket with no space before it. An empty title gives "Album", which is also the base name of
  // the project file.
  const Case cases[] = {
      {"plain", "Album", "Studio", {}, "Album (conflict, Studio, 2026-01-02 10.30).qvx"},
      {"same minute twice", "Album", "Studio", {"Album (conflict, Studio, 2026-01-02 10.30).qvx"},
       "Album (conflict, Studio, 2026-01-02 10.30) 2.qvx"},
      {"three times", "Album", "Studio",
       {"Album (conflict, Studio, 2026-01-02 10.30).qvx", "Album (conflict, Studio, 2026-01-02 10.30) 2.qvx"},
       "Album (conflict, Studio, 2026-01-02 10.30) 3.qvx"},
      // "?" stands for the unknown device, and goes as a character no file system takes.
      {"no device", "Album", "", {}, "Album (conflict, , 2026-01-02 10.30).qvx"},
      {"no title", "", "Studio", {}, "Album (conflict, Studio, 2026-01-02 10.30).qvx"},
      {"forbidden characters", "a/b:c*", "Studio", {}, "abc (conflict, Studio, 2026-01-02 10.30).qvx"},
      {"only forbidden characters", "<>", "Studio", {}, "(conflict, Studio, 2026-01-02 10.30).qvx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must hold no copies from earlier rows, or a row such as "no title" would get a numbered
    // name.
    const QString dir = freshDir(QStringLiteral("names"));
    const QString path = dir + QStringLiteral("/Album.qvx");
    writeAll(path, "mine");
    for (const QString& name : c.existing) writeAll(dir + QStringLiteral("/") + name, "old");
    service->state().remove(kId);
    link(path, QStringLiteral("1"));
    entry().title = c.title;
    backend->putRemote(kId, QStringLiteral("2"), "theirs", c.device,
                       QDateTime(QDate(2026, 1, 2), QTime(10, 30), Qt::LocalTime));
    awaitTask(service->handleConflict(kId, *backend, std::nullopt));
    EXPECT_EQ(entry().conflictPath, dir + QStringLiteral("/") + c.expected);
    EXPECT_EQ(readAll(dir + QStringLiteral("/") + c.expected), QByteArray("theirs"));
  }
}

TEST_F(SyncServiceTest, AFailedConflictDownloadLeavesNoFileAndRetriesInTenSeconds) {
  const QString path = project(QStringLiteral("Album.qvx"), "mine");
  link(path, QStringLiteral("1"));
  backend->putRemote(kId, QStringLiteral("2"), "theirs", QStringLiteral("Studio"));
  backend->downloadFailures.push_back(CloudException(CloudFailure::offline));
  awaitTask(service->handleConflict(kId, *backend, std::nullopt));
  EXPECT_NE(entry().status, SyncStatus::conflict);
  EXPECT_EQ(entry().error, QStringLiteral("offline"));
  EXPECT_EQ(waitOf(item()), 10000);
  // Hidden files are listed too, since a half-finished download under a name starting with a dot
  // would otherwise go unseen.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Album.qvx")});
}

// A project in conflict with the other side's copy beside it.
class ConflictChoiceTest : public SyncServiceTest {
 protected:
  void SetUp() override {
    SyncServiceTest::SetUp();
    path = project(QStringLiteral("Album.qvx"), "mine");
    link(path, QStringLiteral("1"));
    backend->putRemote(kId, QStringLiteral("2"), "theirs", QStringLiteral("Studio"));
    awaitTask(service->handleConflict(kId, *backend, std::nullopt));
    // Dereferenced unchecked: these tests build on the conflict download above having succeeded.
    copy = *entry().conflictPath;
    // Only records the path, so the copy's bytes stay as they are. The capture lives in the stored
    // lambda, not in the coroutine, while the file name is taken by value so that the coroutine
    // owns it.
    service->detachCopy = [this](QString file) -> QCoro::Task<> {
      detached << file;
      co_return;
    };
  }
  QString path, copy;
  QStringList detached;
};

// Choosing this side adopts revision 2 as the base, so the backend accepts the upload. The upload
// runs in a detached pass, hence the settle before the checks.
TEST_F(ConflictChoiceTest, KeepMineUploadsOverTheOtherRevision) {
  awaitTask(service->applyConflictChoice(kId, ConflictChoice::keepMine));
  settle();
  EXPECT_FALSE(QFileInfo::exists(copy));
  ASSERT_EQ(backend->uploads.size(), 1u);
  EXPECT_EQ(backend->uploads[0].bytes, QByteArray("mine"));
  EXPECT_EQ(backend->uploads[0].baseRevision, QStringLiteral("2"));
  EXPECT_EQ(entry().status, SyncStatus::synced);
  EXPECT_FALSE(entry().conflictPath.has_value());
}

// The copy replaces the project file and the entry takes over its facts: revision 2, the 6 bytes
// of "theirs" and the file's new time. Nothing is queued, as both sides are now equal.
TEST_F(ConflictChoiceTest, KeepOtherPutsTheCopyInPlace) {
  awaitTask(service->applyConflictChoice(kId, ConflictChoice::keepOther));
  EXPECT_EQ(readAll(path), QByteArray("theirs"));
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(entry().status, SyncStatus::synced);
  EXPECT_EQ(entry().revision, QStringLiteral("2"));
  EXPECT_EQ(entry().size, 6);
  EXPECT_EQ(entry().mtime, fileStat(path).modifiedMs());
  EXPECT_EQ(item(), nullptr);
}

// With the copy gone, the choice needs a new download. If that fails, the error reaches the caller
// and the conflict stays, with this side's file intact and no partial file. The scripted failure
// is then used up, so the same choice works the second time.
TEST_F(ConflictChoiceTest, KeepOtherWithTheCopyDeletedDownloadsItAgain) {
  QFile::remove(copy);
  backend->downloadFailures.push_back(CloudException(CloudFailure::offline));
  EXPECT_THROW(awaitTask(service->applyConflictChoice(kId, ConflictChoice::keepOther)), CloudException);
  EXPECT_EQ(entry().status, SyncStatus::conflict);
  EXPECT_EQ(readAll(path), QByteArray("mine"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Album.qvx")});

  awaitTask(service->applyConflictChoice(kId, ConflictChoice::keepOther));
  EXPECT_EQ(readAll(path), QByteArray("theirs"));
  EXPECT_EQ(entry().status, SyncStatus::synced);
}

// The copy goes to the detach callback and stays on disk with its content, while this side's
// version is uploaded under the linked id.
TEST_F(ConflictChoiceTest, KeepBothDetachesTheCopyAndUploadsThisVersion) {
  awaitTask(service->applyConflictChoice(kId, ConflictChoice::keepBoth));
  settle();
  EXPECT_EQ(detached, QStringList{copy});
  EXPECT_EQ(readAll(copy), QByteArray("theirs"));
  ASSERT_EQ(backend->uploads.size(), 1u);
  EXPECT_EQ(backend->uploads[0].bytes, QByteArray("mine"));
}

TEST_F(ConflictChoiceTest, ACopyPathOutsideTheProjectsFolderIsNeverTouched) {
  const QString elsewhere = freshDir(QStringLiteral("elsewhere")) + QStringLiteral("/precious.qvx");
  writeAll(elsewhere, "keep me");
  // Keeping this version normally deletes the conflict copy. With the stored path leading to
  // another folder, the file there must survive, though the choice itself still takes effect.
  entry().conflictPath = elsewhere;
  awaitTask(service->applyConflictChoice(kId, ConflictChoice::keepMine));
  EXPECT_EQ(readAll(elsewhere), QByteArray("keep me"));
  // Checked without settling, so the upload that follows the choice has not run yet and the entry
  // is still pending.
  EXPECT_EQ(entry().status, SyncStatus::pending);
}

TEST_F(SyncServiceTest, PullReconcilesEachEntryByTheDecisionTable) {
  // The defaults describe a project at revision 1 on both sides with equal content, which a pull
  // leaves synced. A row names only what differs from that, in its setup and in its outcome.
  struct Case {
    const char* name;
    bool fileMissing = false;
    std::optional<QString> entryRevision = QStringLiteral("1");
    bool changedHere = false;
    std::optional<QString> remoteRevision = QStringLiteral("1");  // none: not on the place
    bool trashed = false;
    bool open = false;
    bool remoteEqualsLocal = false;
    // Expected:
    SyncStatus status = SyncStatus::synced;
    QString error = {};
    bool queued = false;
    QByteArray file = "local";
    std::optional<QString> revision = QStringLiteral("1");
    std::optional<QString> newerRevision = std::nullopt;
  };
  // A newer remote revision replaces the file only if the project is closed and unchanged here.
  // While it is open, the revision is merely noted; if it changed here as well, it is a conflict.
  // A project not found on the place loses its revision and is queued anew, whereas one in the bin
  // is not queued.
  const Case cases[] = {
      {.name = "missing file", .fileMissing = true, .status = SyncStatus::error, .error = "missing", .file = {}},
      {.name = "not on the place", .remoteRevision = std::nullopt, .status = SyncStatus::pending, .queued = true,
       .revision = std::nullopt},
      {.name = "in the bin", .trashed = true, .status = SyncStatus::error, .error = "trashed"},
      {.name = "same revision", .status = SyncStatus::synced},
      {.name = "same revision, changed here", .changedHere = true, .status = SyncStatus::pending, .queued = true,
       .file = "local, edited"},
      {.name = "only remote changed, open", .remoteRevision = QStringLiteral("2"), .open = true,
       .newerRevision = QStringLiteral("2")},
      {.name = "only remote changed, closed", .remoteRevision = QStringLiteral("2"), .file = "remote",
       .revision = QStringLiteral("2")},
      {.name = "both changed", .changedHere = true, .remoteRevision = QStringLiteral("2"), .status = SyncStatus::conflict,
       .file = "local, edited"},
      {.name = "never uploaded, equal content", .entryRevision = std::nullopt, .remoteRevision = QStringLiteral("2"),
       .remoteEqualsLocal = true, .revision = QStringLiteral("2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = freshDir(QStringLiteral("pull"));
    const QString path = dir + QStringLiteral("/Album.qvx");
    writeAll(path, "local");
    service->state().remove(kId);
    service->openPaths.clear();
    backend->projects.clear();
    // Linked before the edits below, so the entry holds the digest, size and time of "local" and a
    // later write counts as a change made here.
    link(path, c.entryRevision, true);
    if (c.changedHere) writeAll(path, "local, edited");
    if (c.fileMissing) QFile::remove(path);
    if (c.remoteRevision) {
      // Revision 1 goes in first even when the row wants revision 2, so the newer one arrives on
      // top of an existing history.
      backend->putRemote(kId, QStringLiteral("1"), "local");
      if (*c.remoteRevision != QStringLiteral("1"))
        backend->putRemote(kId, *c.remoteRevision, c.remoteEqualsLocal ? "local" : "remote", QStringLiteral("Studio"));
      if (c.trashed) backend->projects[kId].record.deletedAt = clock.nowUtc();
    }
    if (c.open) service->openPaths << path;
    awaitTask(service->pull());
    EXPECT_EQ(entry().status, c.status);
    EXPECT_EQ(entry().error.value_or(QString()), c.error);
    EXPECT_EQ(item() != nullptr, c.queued);
    EXPECT_EQ(readAll(path), c.file);
    // The table states no revision for a conflict row, so its default must not be compared there.
    if (c.status != SyncStatus::conflict) {
      EXPECT_EQ(entry().revision, c.revision);
    }
    EXPECT_EQ(entry().newerRevision, c.newerRevision);
  }
  // Over all the rows, just the open one may report a newer revision and just the one changed on
  // both sides a conflict.
  EXPECT_EQ(newer, QStringList{kId});
  EXPECT_EQ(conflicts, QStringList{kId});
}

TEST_F(SyncServiceTest, APullThatCannotReachThePlaceShowsSyncedEntriesOffline) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path, QStringLiteral("1"), true);
  backend->listFailure = CloudException(CloudFailure::offline);
  awaitTask(service->pull());
  EXPECT_EQ(entry().status, SyncStatus::offline);
  backend->listFailure.reset();
  // Needed before the second pull: with the backend reachable but the project absent, the entry
  // would turn pending instead of synced.
  backend->putRemote(kId, QStringLiteral("1"), "one");
  awaitTask(service->pull());
  EXPECT_EQ(entry().status, SyncStatus::synced);
}

TEST_F(SyncServiceTest, ClosingAProjectFetchesTheNewerRevisionNotedWhileOpen) {
  const QString path = project(QStringLiteral("a.qvx"), "one");
  link(path, QStringLiteral("1"), true);
  backend->putRemote(kId, QStringLiteral("2"), "two", QStringLiteral("Studio"));
  // Marks the file as open, so the pull only notes revision 2 and leaves the file alone.
  service->projectFileOpened(path);
  awaitTask(service->pull());
  EXPECT_EQ(readAll(path), QByteArray("one"));
  service->projectFileClosed(path);
  // Closing starts the fetch without a task to await. Both conditions are needed, since the file
  // may already be replaced while the entry still waits to be updated.
  EXPECT_TRUE(waitFor([&] { return readAll(path) == "two" && !entry().newerRevision; }));
  EXPECT_EQ(readAll(path), QByteArray("two"));
  EXPECT_EQ(entry().revision, QStringLiteral("2"));
  EXPECT_FALSE(entry().newerRevision.has_value());
}

// "Fox.qvx" and "Fox (2).qvx" are taken, so the download becomes "Fox (3).qvx". The project is
// linked at the downloaded revision right away.
TEST_F(SyncServiceTest, DownloadingACloudProjectTakesTheFirstFreeName) {
  writeAll(QDir(folder).filePath(QStringLiteral("Fox.qvx")), "a");
  writeAll(QDir(folder).filePath(QStringLiteral("Fox (2).qvx")), "b");
  backend->putRemote(kId, QStringLiteral("3"), "fox");
  // A copy of the record, so changing the title here leaves the backend's own record as it was.
  CloudRemoteProject item = backend->projects[kId].record;
  item.title = QStringLiteral("Fox");
  const QString path = awaitTask(service->downloadCloudProject(CloudPlace::quvrel, item, folder));
  EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("Fox (3).qvx")));
  EXPECT_EQ(readAll(path), QByteArray("fox"));
  EXPECT_EQ(entry().status, SyncStatus::synced);
  EXPECT_EQ(entry().revision, QStringLiteral("3"));

  const QString empty = freshDir(QStringLiteral("untitled"));
  item.title.clear();
  // The failed attempt must leave the folder empty; the retry then gets the plain, unnumbered
  // name. Without a title the file is called "Quvrel.qvx".
  backend->downloadFailures.push_back(CloudException(CloudFailure::offline));
  EXPECT_THROW(awaitTask(service->downloadCloudProject(CloudPlace::quvrel, item, empty)), CloudException);
  EXPECT_TRUE(QDir(empty).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(awaitTask(service->downloadCloudProject(CloudPlace::quvrel, item, empty)),
            QDir(empty).filePath(QStringLiteral("Quvrel.qvx")));
}

}  // namespace
}  // namespace quvrel::test

namespace quvrel::test {
namespace {

// The open document as the conflict asker sees it, with what was asked of it written down.
class RecordingDocument final : public CloudDocument {
 public:
  std::optional<QString> open;
  // When false, closing fails and the project stays open, as when its work can't be saved.
  bool saves = true;
  QStringList calls;
  QWidget window;
  UiText texts_ = UiText::load(QLocale(QLocale::English));

  std::optional<QString> openProjectPath() const override { return open; }
  QCoro::Task<bool> saveAndClose() override {
    // Noted before the outcome, so a refused attempt to close shows up in the list too.
    calls << QStringLiteral("close");
    if (saves) open.reset();
    co_return saves;
  }
  QCoro::Task<> reopen(QString path) override {
    calls << QStringLiteral("open ") + path;
    open = path;
    co_return;
  }
  QCoro::Task<> refreshRecent() override {
    calls << QStringLiteral("recent");
    co_return;
  }
  // The interface hands out a changeable widget from a const method, so the const has to be cast
  // away from the member.
  QWidget* dialogContext() const override { return const_cast<QWidget*>(&window); }
  std::optional<UiText> texts() const override { return texts_; }
};

class ConflictAskerTest : public ConflictChoiceTest {
 protected:
  void SetUp() override {
    ConflictChoiceTest::SetUp();
    document = std::make_shared<RecordingDocument>();
    // The function given here stands in for the dialog: it counts the question and returns the
    // prepared answer at once, so no window waits for a click.
    asker = std::make_unique<CloudConflictAsker>(*service, document,
                                                 [this](QWidget*, CloudProjectEntry, UiText) -> QCoro::Task<std::optional<ConflictChoice>> {
                                                   ++asked;
                                                   co_return answer;
                                                 });
  }
  std::shared_ptr<RecordingDocument> document;
  std::unique_ptr<CloudConflictAsker> asker;
  // No value stands for deciding later.
  std::optional<ConflictChoice> answer;
  int asked = 0;
};

TEST_F(ConflictAskerTest, KeepOtherClosesTheProjectOpenUnderAnotherSpellingAndReopensIt) {
  // The doubled slash names the same file by a different string. The asker must compare files, not
  // text, or it would replace a project still open; it reopens it under the spelling the document
  // used.
  const QString spelled = folder + QStringLiteral("//Album.qvx");
  document->open = spelled;
  answer = ConflictChoice::keepOther;
  awaitTask(asker->askConflictChoice(kId));
  EXPECT_EQ(document->calls, (QStringList{QStringLiteral("close"), QStringLiteral("open ") + spelled}));
  EXPECT_EQ(readAll(path), QByteArray("theirs"));
  EXPECT_EQ(entry().status, SyncStatus::synced);
  EXPECT_FALSE(asker->isAsking());
}

// Two ways to end without a change: the document refuses to close, so the other version must not
// replace the file, or the answer is empty. The conflict and its copy stay, and the question can
// be asked again.
TEST_F(ConflictAskerTest, NothingIsAppliedWhenSavingTheOpenWorkFailsOrTheChoiceIsLater) {
  document->open = path;
  document->saves = false;
  answer = ConflictChoice::keepOther;
  awaitTask(asker->askConflictChoice(kId));
  EXPECT_EQ(document->calls, QStringList{QStringLiteral("close")});
  EXPECT_EQ(readAll(path), QByteArray("mine"));
  EXPECT_EQ(entry().status, SyncStatus::conflict);

  answer.reset();
  awaitTask(asker->askConflictChoice(kId));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(entry().status, SyncStatus::conflict);
  EXPECT_TRUE(QFileInfo::exists(copy));
}

// No project is open here, so nothing is closed or reopened. The list is reloaded because the copy
// has become a project of its own.
TEST_F(ConflictAskerTest, KeepBothReloadsTheRecentList) {
  answer = ConflictChoice::keepBoth;
  awaitTask(asker->askConflictChoice(kId));
  settle();
  EXPECT_EQ(document->calls, QStringList{QStringLiteral("recent")});
  EXPECT_EQ(detached, QStringList{copy});
}


// A restore first closes the open project. If that fails, the remote stays at revision 2;
// otherwise the old content comes back to the file and the project is reopened.
TEST_F(SyncServiceTest, RestoringARevisionOfTheOpenProjectClosesRestoresAndReopensIt) {
  const QString path = project(QStringLiteral("Album.qvx"), "two");
  backend->putRemote(kId, QStringLiteral("1"), "one");
  backend->putRemote(kId, QStringLiteral("2"), "two");
  link(path, QStringLiteral("2"), true);
  RecordingDocument document;
  document.open = path;
  document.saves = false;
  awaitTask(restoreCloudRevision(*service, document, kId, QStringLiteral("1")));
  EXPECT_EQ(document.calls, QStringList{QStringLiteral("close")});
  EXPECT_EQ(backend->projects[kId].record.revision, QStringLiteral("2"));

  document.saves = true;
  document.calls.clear();
  awaitTask(restoreCloudRevision(*service, document, kId, QStringLiteral("1")));
  EXPECT_EQ(document.calls, (QStringList{QStringLiteral("close"), QStringLiteral("open ") + path}));
  EXPECT_EQ(readAll(path), QByteArray("one"));
  // Restoring revision 1 makes a new revision 3 with the content of the first; it does not turn
  // the history back.
  EXPECT_EQ(entry().revision, QStringLiteral("3"));
  EXPECT_EQ(entry().status, SyncStatus::synced);
}

}  // namespace
}  // namespace quvrel::test
