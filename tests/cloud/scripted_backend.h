/*
 * Implements the backend interface on a map, so a test can set up the remote side directly and
 * then look at what the service did to it. Uploads, restores of a revision and the test's own
 * putRemote() calls all end in putRemote(), which makes the given revision current and keeps the
 * bytes of earlier ones. Queued failures are used up one per call, whereas listFailure stays until
 * the test clears it.
 */
#pragma once

// A cloud place held in memory for the sync service's logic: projects with numbered revisions,
// failures scripted per call, and every upload it received kept for the test to read.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "cloud/cloud_backend.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_files.h"
#include "core/sha256_stream.h"

namespace quvrel::test {

class ScriptedBackend final : public CloudBackend {
 public:
  // The record describes the current revision; the map holds the bytes of each one by its number.
  // Keys sort as text, so "10" comes before "2" and map order is not age.
  struct Stored {
    CloudRemoteProject record;
    std::map<QString, QByteArray> revisions;
  };
  // Added only when an upload is accepted: one that hits a scripted failure or a conflict leaves
  // no trace here.
  struct Received {
    QString id;
    QByteArray bytes;
    std::optional<QString> baseRevision;
    QString device;
  };

  bool signedIn = true;
  std::map<QString, Stored> projects;
  std::vector<Received> uploads;
  std::deque<CloudException> uploadFailures;    // thrown by the next uploads, in turn
  std::deque<CloudException> downloadFailures;  // thrown by the next downloads, in turn
  // Not used up by a throw, and it makes fetchAccount() fail as well as listProjects().
  std::optional<CloudException> listFailure;
  std::function<void(const CloudUploadRequest&)> duringUpload;  // runs before the upload is taken
  // Counted on entry, so failed calls are included.
  int downloads = 0;
  int listings = 0;

  // A remote revision as another computer would leave it.
  void putRemote(const QString& id, const QString& revision, const QByteArray& bytes, const QString& device = {},
                 std::optional<QDateTime> modified = std::nullopt) {
    // An existing project keeps its title and deletion mark, but device and modified are
    // overwritten even when the caller leaves them out.
    Stored& stored = projects[id];
    stored.record.id = id;
    stored.record.revision = revision;
    stored.record.sha256 = sha(bytes);
    stored.record.size = bytes.size();
    stored.record.device = device;
    stored.record.modified = modified;
    stored.revisions[revision] = bytes;
  }

  static QString sha(const QByteArray& bytes) {
    Sha256Stream stream;
    stream.add(bytes);
    return stream.finish();
  }

  CloudPlace place() const override { return CloudPlace::quvrel; }
  bool isAvailable() const override { return true; }
  bool isSignedIn() const override { return signedIn; }

  QCoro::Task<CloudAccountStatus> fetchAccount() override {
    if (listFailure) throw *listFailure;
    CloudAccountStatus status;
    status.enabled = true;
    status.quotaBytes = 1000;
    co_return status;
  }

  QCoro::Task<QList<CloudRemoteProject>> listProjects() override {
    ++listings;
    if (listFailure) throw *listFailure;
    QList<CloudRemoteProject> list;
    for (const auto& [id, stored] : projects) list << stored.record;
    co_return list;
  }

  // Empty for any id, whatever revisions are stored.
  QCoro::Task<QList<CloudRevision>> listRevisions(QString) override { co_return QList<CloudRevision>(); }

  QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) override {
    // Runs ahead of the failure and conflict checks, so a hook that calls putRemote() can make
    // this very upload conflict.
    if (duringUpload) duringUpload(request);
    if (!uploadFailures.empty()) {
      // Copied before pop_front(), which destroys the queued element.
      const CloudException failure = uploadFailures.front();
      uploadFailures.pop_front();
      throw failure;
    }
    auto found = projects.find(request.id);
    // With "2" stored, a base of "1" is refused, and so is no base at all, since an empty optional
    // never equals a revision. A project not yet stored skips the check.
    if (found != projects.end() && request.baseRevision != found->second.record.revision)
      throw CloudException(CloudFailure::conflict, 409, QStringLiteral("conflict"));
    QFile file(request.file);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    uploads.push_back({request.id, bytes, request.baseRevision, request.device});
    // A new project starts at "1"; one at "4" moves to "5".
    const QString revision = QString::number(found == projects.end() ? 1 : found->second.record.revision.toInt() + 1);
    putRemote(request.id, revision, bytes, request.device);
    // Set separately because putRemote() takes no title, and after it because that call creates
    // the project if needed.
    projects[request.id].record.title = request.title;
    CloudRevision made;
    made.revision = revision;
    made.size = bytes.size();
    co_return made;
  }

  QCoro::Task<> download(QString id, QString revision, QString target, std::optional<QString>) override {
    ++downloads;
    if (!downloadFailures.empty()) {
      const CloudException failure = downloadFailures.front();
      downloadFailures.pop_front();
      writeFileBytes(target, QStringLiteral("part"));  // a partial file the caller must clear
      throw failure;
    }
    const auto found = projects.find(id);
    // Checks the revision with count() first, as the lookup by [] below would add an empty entry
    // for an unknown one.
    if (found == projects.end() || !found->second.revisions.count(revision)) throw CloudException(CloudFailure::notFound, 404);
    QFile file(target);
    file.open(QIODevice::WriteOnly);
    file.write(found->second.revisions[revision]);
    co_return;
  }

  QCoro::Task<> restoreRevision(QString id, std::optional<QString> revision) override {
    auto found = projects.find(id);
    if (found == projects.end()) throw CloudException(CloudFailure::notFound, 404);
    // Without a revision this only lifts the deletion mark; content and number stay.
    if (!revision) {
      found->second.record.deletedAt.reset();
      co_return;
    }
    // Restoring "1" while "3" is current creates "4" with the bytes of "1", so numbers keep
    // rising.
    const QByteArray bytes = found->second.revisions[*revision];
    putRemote(id, QString::number(found->second.record.revision.toInt() + 1), bytes);
  }
};

}  // namespace quvrel::test
