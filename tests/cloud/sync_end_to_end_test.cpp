/*
 * Plays two computers that edit one project through the app's own cloud service, using the real
 * client against the fixture's test server. The laptop uploads, the studio downloads and changes
 * the project, and the laptop then collides with that change, keeps both versions and uploads
 * again. Every step relies on the revision state left by the one before, so the order cannot be
 * changed. Inside the test, plain service is the fixture's server side, while laptop.service and
 * studio.service are the sync services.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "await_task.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/own_service_client.h"
#include "core/sha256_stream.h"
#include "own_service_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

const QString kId = QStringLiteral("7d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

// Returns void because ASSERT_TRUE needs that. The file is closed when the function ends, so the
// bytes are there for the sync service to read.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file reads as empty, so a wrong path shows up as a failed comparison.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One computer: its own state folder, projects folder and service, against the shared test server.
struct Computer {
  explicit Computer(const QString& device) {
    // Captured by value in the lambda below, which is still held by the state file after the
    // constructor ends.
    const QString support = freshDir(QStringLiteral("support"));
    folder = freshDir(QStringLiteral("projects"));
    service = std::make_unique<CloudSyncService>(
        CloudSyncService::Backends{{CloudPlace::quvrel, std::make_shared<OwnServiceClient>()}}, device,
        defaultCloudJournal(), std::make_shared<SyncStateFile>([support] { return support; }));
    awaitTask(service->load());
  }
  QString path() const { return QDir(folder).filePath(QStringLiteral("Album.qvx")); }
  // Needs the project in the state already; the pointer from find() is not checked.
  CloudProjectEntry& entry() { return *service->state().find(kId); }
  void link() {
    CloudProjectEntry entry;
    entry.id = kId;
    entry.path = path();
    entry.place = QStringLiteral("quvrel");
    entry.title = QStringLiteral("Album");
    service->state().put(entry);
    // Queues the stored entry, the one entry() reads later, and not the local variable.
    service->enqueueUpload(*service->state().find(kId));
  }
  QString folder;
  std::unique_ptr<CloudSyncService> service;
};

using SyncEndToEndTest = OwnServiceTest;

TEST_F(SyncEndToEndTest, TwoComputersEditingTheSameProjectKeepBothVersions) {
  // A single sign-in covers both computers, as their clients are created without any account of
  // their own.
  signIn();
  Computer laptop(QStringLiteral("Laptop")), studio(QStringLiteral("Studio"));
  QStringList asked;
  laptop.service->onConflict = [&](const CloudProjectEntry& entry) { asked << entry.id; };

  writeAll(laptop.path(), "first pages");
  laptop.link();
  awaitTask(laptop.service->refresh());
  ASSERT_EQ(laptop.entry().status, SyncStatus::synced) << laptop.entry().error.value_or(QString()).toStdString();
  // Fatal, since the next line dereferences the project.
  ASSERT_TRUE(service->project(kId.toStdString()).has_value());
  EXPECT_EQ(service->project(kId.toStdString())->revisions.back().data, "first pages");

  // The studio opens it from the cloud, draws and uploads.
  awaitTask(laptop.service->pull());
  // Stays without an id if the listing lacks the project, which the assertion after the loop
  // catches before the download uses it.
  CloudRemoteProject item;
  for (const CloudRemoteProject& p : laptop.service->remoteProjects().value(CloudPlace::quvrel))
    if (p.id == kId) item = p;
  ASSERT_EQ(item.id, kId);
  const QString studioPath = awaitTask(studio.service->downloadCloudProject(CloudPlace::quvrel, item, studio.folder));
  EXPECT_EQ(readAll(studioPath), QByteArray("first pages"));
  // Overwrites the downloaded file in place, so the studio's change is based on the laptop's first
  // revision.
  writeAll(studioPath, "studio pages, inked");
  awaitTask(studio.service->projectSaved(kId, QStringLiteral("comic"), studioPath, QStringLiteral("Album")));
  awaitTask(studio.service->syncOnce());
  EXPECT_EQ(studio.entry().status, SyncStatus::synced);

  // Meanwhile the laptop changed its own copy: its upload is refused and the other side kept.
  writeAll(laptop.path(), "laptop pages, coloured and longer");
  awaitTask(laptop.service->projectSaved(kId, QStringLiteral("comic"), laptop.path(), QStringLiteral("Album")));
  // The laptop's entry still names its first revision, but the server has moved on to the
  // studio's.
  awaitTask(laptop.service->syncOnce());
  EXPECT_EQ(laptop.entry().status, SyncStatus::conflict);
  EXPECT_EQ(asked, QStringList{kId});
  const QString copy = laptop.entry().conflictPath.value_or(QString());
  // Only the start of the name is compared; what follows is left open.
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("Album (conflict, , "))) << copy.toStdString();
  EXPECT_EQ(readAll(copy), QByteArray("studio pages, inked"));
  // The laptop's unsent work must survive the conflict under its usual name.
  EXPECT_EQ(readAll(laptop.path()), QByteArray("laptop pages, coloured and longer"));

  // Keeping both: the laptop's version goes up over the studio's, the copy stays beside it.
  laptop.service->detachCopy = [](QString) -> QCoro::Task<> { co_return; };
  awaitTask(laptop.service->applyConflictChoice(kId, ConflictChoice::keepBoth));
  awaitTask(laptop.service->syncOnce());
  EXPECT_EQ(laptop.entry().status, SyncStatus::synced);
  EXPECT_EQ(service->project(kId.toStdString())->revisions.back().data, "laptop pages, coloured and longer");
  EXPECT_EQ(readAll(copy), QByteArray("studio pages, inked"));

  // The studio's next pull brings the laptop's version, as its file was not changed since.
  awaitTask(studio.service->pull());
  // Unlike the laptop earlier, the studio has no unsent change, so the pull replaces its file at
  // the same path and raises no conflict.
  EXPECT_EQ(readAll(studioPath), QByteArray("laptop pages, coloured and longer"));
  EXPECT_EQ(studio.entry().status, SyncStatus::synced);
}

}  // namespace
}  // namespace quvrel::test
