/*
 * Takes a project through upload, conflict, choice and restore against fakes of Dropbox and Google
 * Drive, with the same steps for each place. Every simulated computer owns its folders and its
 * sync service, and the computers meet through the fake that the fixture holds for the place. A
 * test writes a file, makes it known with link() or projectSaved(), then awaits refresh(), pull()
 * or syncOnce() to move it. Results are read from two sides: the service's own entry, and the
 * fake's storage through remoteHead(), which goes round the client being tested.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>

#include "await_task.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/drive_client.h"
#include "cloud/dropbox_client.h"
#include "fake_drive.h"
#include "fake_dropbox.h"
#include "provider_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

// One id for all computers, because it ties their separate local files to the same remote project;
// remoteHead() looks the project up by it as well.
const QString kId = QStringLiteral("3c2b1a09-8f7e-4d6c-9b5a-4f3e2d1c0b9a");

// One computer: its own state folder, projects folder, account and service.
struct Computer {
  Computer(const QString& device, CloudPlace place, std::shared_ptr<CloudBackend> backend) : place(place) {
    // The state file receives its folder through a lambda, which must capture support by value:
    // the string is a local and the lambda outlives this constructor.
    const QString support = freshDir(QStringLiteral("support"));
    folder = freshDir(QStringLiteral("projects"));
    service = std::make_unique<CloudSyncService>(CloudSyncService::Backends{{place, std::move(backend)}}, device,
                                                 defaultCloudJournal(),
                                                 std::make_shared<SyncStateFile>([support] { return support; }));
    service->detachCopy = [](QString) -> QCoro::Task<> { co_return; };
    // Waits until the state is loaded, so that link() and entry() work on a service that is ready.
    awaitTask(service->load());
  }
  QString path() const { return QDir(folder).filePath(QStringLiteral("Album.qvx")); }
  // Valid only once the project is in the state, through link(), a download or a save: the result
  // of find() is dereferenced unchecked.
  CloudProjectEntry& entry() { return *service->state().find(kId); }
  // Links the file at path() to the project, as a saved cloud project does.
  void link(bool upload = true) {
    // No revision or hash is filled in here. With upload false nothing is queued either, so the
    // next pull() has to judge the file by its content.
    CloudProjectEntry entry;
    entry.id = kId;
    entry.path = path();
    entry.place = cloudPlaceName(place);
    entry.title = QStringLiteral("Album");
    service->state().put(entry);
    if (upload) service->enqueueUpload(*service->state().find(kId));
  }
  std::optional<CloudRemoteProject> remote() {
    // Pulls first, so that the listing read below is current. The match is returned as a copy and
    // stays usable when the listing changes.
    awaitTask(service->pull());
    for (const CloudRemoteProject& p : service->remoteProjects().value(place))
      if (p.id == kId) return p;
    return std::nullopt;
  }

  CloudPlace place;
  QString folder;
  std::unique_ptr<CloudSyncService> service;
};

class ProviderSyncEndToEndTest : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    // A fatal failure in the base set-up does not leave this method by itself, so it is checked
    // before the fakes are made.
    if (HasFatalFailure()) return;
    dropbox = std::make_unique<FakeDropbox>();
    drive = std::make_unique<FakeDrive>();
  }

  std::shared_ptr<CloudBackend> backend(CloudPlace place, const QString& device) {
    // The device becomes part of the credential name, such as "test.dropbox.laptop", so each
    // computer has its own refresh token while sharing the fake's stored projects.
    if (place == CloudPlace::dropbox)
      return std::make_shared<DropboxClient>(signedInClient(dropbox->tokens(), dropbox->baseUrl(), QStringLiteral("test.dropbox.") + device),
                                             dropbox->baseUrl(), dropbox->baseUrl());
    return std::make_shared<DriveClient>(signedInClient(drive->tokens(), drive->baseUrl(), QStringLiteral("test.gdrive.") + device),
                                         drive->baseUrl());
  }

  // The content of the project's current revision on the place; "" when it has none.
  std::string remoteHead(CloudPlace place) {
    // The Drive fake maps the project id to a file, while for Dropbox the id is searched for in
    // the stored paths. In both, the last element of revisions is the current one.
    if (place == CloudPlace::gdrive) {
      const auto file = drive->file(drive->fileOfProject(kId.toStdString()));
      return file ? file->revisions.back().data : std::string();
    }
    for (const std::string& path : dropbox->paths())
      if (path.find(kId.toStdString()) != std::string::npos) return dropbox->file(path)->revisions.back().data;
    return {};
  }

  std::unique_ptr<FakeDropbox> dropbox;
  std::unique_ptr<FakeDrive> drive;
};

TEST_F(ProviderSyncEndToEndTest, UploadChangeConflictAndRestoreOnEachPlace) {
  for (CloudPlace place : {CloudPlace::dropbox, CloudPlace::gdrive}) {
    SCOPED_TRACE(cloudPlaceName(place).toStdString());
    Computer laptop(QStringLiteral("Laptop"), place, backend(place, QStringLiteral("laptop")));
    Computer studio(QStringLiteral("Studio"), place, backend(place, QStringLiteral("studio")));
    QStringList asked;
    // Records the id each time the service reports a conflict, so the test can check that it was
    // reported exactly once.
    laptop.service->onConflict = [&](const CloudProjectEntry& entry) { asked << entry.id; };

    // Uploaded.
    writeBytes(laptop.path(), "first pages");
    laptop.link();
    awaitTask(laptop.service->refresh());
    // Fatal, as everything below builds on this first upload; the entry's error text is printed to
    // show why it failed.
    ASSERT_EQ(laptop.entry().status, SyncStatus::synced) << laptop.entry().error.value_or(QString()).toStdString();
    EXPECT_EQ(remoteHead(place), "first pages");
    // Kept for the end of the test, where this revision is restored.
    const QString firstRevision = laptop.entry().revision.value_or(QString());

    // Changed: the studio opens it from the place, draws and uploads.
    const std::optional<CloudRemoteProject> item = laptop.remote();
    // The item is fetched before the studio edits, so it still describes "first pages", and the
    // laptop's entry stays at the first revision from here on.
    ASSERT_TRUE(item.has_value());
    const QString studioPath = awaitTask(studio.service->downloadCloudProject(place, *item, studio.folder));
    EXPECT_EQ(readBytes(studioPath), QByteArray("first pages"));
    writeBytes(studioPath, "studio pages, inked");
    // Saving reports the changed file to the service; the syncOnce() after it carries the upload
    // to the place.
    awaitTask(studio.service->projectSaved(kId, QStringLiteral("comic"), studioPath, QStringLiteral("Album")));
    awaitTask(studio.service->syncOnce());
    EXPECT_EQ(studio.entry().status, SyncStatus::synced) << studio.entry().error.value_or(QString()).toStdString();
    EXPECT_EQ(remoteHead(place), "studio pages, inked");

    // Conflicted: the laptop changed its own copy meanwhile; its upload is refused, both kept.
    writeBytes(laptop.path(), "laptop pages, coloured and longer");
    awaitTask(laptop.service->projectSaved(kId, QStringLiteral("comic"), laptop.path(), QStringLiteral("Album")));
    // The laptop still builds on the first revision while the studio's is now current, so this
    // upload must not replace it.
    awaitTask(laptop.service->syncOnce());
    EXPECT_EQ(laptop.entry().status, SyncStatus::conflict);
    EXPECT_EQ(asked, QStringList{kId});
    const QString copy = laptop.entry().conflictPath.value_or(QString());
    // The other side's content lands in a separate file, and the place still holds the studio's
    // pages: the refused upload changed nothing there.
    EXPECT_EQ(readBytes(copy), QByteArray("studio pages, inked"));
    EXPECT_EQ(remoteHead(place), "studio pages, inked");
    awaitTask(laptop.service->applyConflictChoice(kId, ConflictChoice::keepBoth));
    // The choice settles the conflict, and this pass then puts the laptop's pages on top of the
    // studio's.
    awaitTask(laptop.service->syncOnce());
    EXPECT_EQ(laptop.entry().status, SyncStatus::synced) << laptop.entry().error.value_or(QString()).toStdString();
    EXPECT_EQ(remoteHead(place), "laptop pages, coloured and longer");

    // Restored: the first revision becomes the current one again and comes back to the laptop.
    const QList<CloudRevision> versions = awaitTask(laptop.service->listVersions(kId));
    // Three uploads went through: first, studio, laptop. The list runs from newest to oldest, so
    // last() is the first upload.
    ASSERT_GE(versions.size(), 3);
    EXPECT_EQ(versions.last().revision, firstRevision);
    awaitTask(laptop.service->restoreRevision(kId, firstRevision));
    // No syncOnce() is needed here: awaiting the restore alone must change the place, the laptop's
    // file and its entry.
    EXPECT_EQ(remoteHead(place), "first pages");
    EXPECT_EQ(readBytes(laptop.path()), QByteArray("first pages"));
    EXPECT_EQ(laptop.entry().status, SyncStatus::synced);
    EXPECT_NE(laptop.entry().revision, firstRevision);  // a new revision with the old content
  }
}

TEST_F(ProviderSyncEndToEndTest, SecondComputerAdoptsIdenticalContentWithoutConflict) {
  for (CloudPlace place : {CloudPlace::dropbox, CloudPlace::gdrive}) {
    SCOPED_TRACE(cloudPlaceName(place).toStdString());
    Computer laptop(QStringLiteral("Laptop"), place, backend(place, QStringLiteral("laptop")));
    writeBytes(laptop.path(), "the same pages on both");
    laptop.link();
    awaitTask(laptop.service->refresh());
    ASSERT_EQ(laptop.entry().status, SyncStatus::synced);

    // The desk has the same file (copied by hand) and links it without a revision of its own.
    Computer desk(QStringLiteral("Desk"), place, backend(place, QStringLiteral("desk")));
    writeBytes(desk.path(), "the same pages on both");
    // Passing false matters: a queued upload would test a different path from adopting what the
    // place already has.
    desk.link(false);
    QStringList asked;
    desk.service->onConflict = [&](const CloudProjectEntry& entry) { asked << entry.id; };
    awaitTask(desk.service->pull());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(desk.entry().status, SyncStatus::synced);
    // Adopting means taking over the laptop's revision and hash, so a later change on the desk has
    // a base to build on.
    EXPECT_EQ(desk.entry().revision, laptop.entry().revision);
    EXPECT_EQ(desk.entry().sha256, laptop.entry().sha256);
    EXPECT_FALSE(desk.entry().conflictPath.has_value());

    // Different content on a third computer is a conflict.
    Computer other(QStringLiteral("Other"), place, backend(place, QStringLiteral("other")));
    writeBytes(other.path(), "other pages");
    other.link(false);
    // The same start as the desk, a link without a revision, but the bytes differ, so the pull
    // cannot adopt the remote revision.
    awaitTask(other.service->pull());
    EXPECT_EQ(other.entry().status, SyncStatus::conflict);
  }
}

}  // namespace
}  // namespace quvrel::test
