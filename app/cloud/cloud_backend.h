#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "cloud/cloud_place.h"
#include "core/json_io.h"

namespace quvrel {

// A project as a provider lists it.
struct CloudRemoteProject {
  QString id;
  QString title;
  QString kind;      // "drawing" or "comic"
  QString revision;  // "" when unknown
  qint64 size = 0;
  QString sha256;    // "" when the provider keeps none
  std::optional<QDateTime> modified;
  QString device;
  std::optional<QDateTime> deletedAt;  // deleted, or in the provider's bin
  QString remoteRef;                   // the provider's handle of the file
  QString contentHash;                 // the provider's own digest of the content, "" when none
  bool operator==(const CloudRemoteProject&) const = default;
};

struct CloudRevision {
  QString revision;
  qint64 size = 0;
  std::optional<QDateTime> time;
  QString device;
  bool operator==(const CloudRevision&) const = default;
};

struct CloudAccountStatus {
  bool enabled = false;
  std::optional<QString> reason;
  std::optional<QDateTime> readOnlyUntil;
  qint64 quotaBytes = 0;
  qint64 usedBytes = 0;
  qint64 chunkSize = 0;            // the own service's upload chunk size; 0 elsewhere
  std::optional<QString> account;  // the signed-in address, where the provider tells it
  bool operator==(const CloudAccountStatus&) const = default;
};

// What the sync service hands to an upload. The provider keeps its resumable-upload state in
// resume (dropping it first when resume["sha256"] is not this file's) and awaits saveResume after
// every step it records there.
struct CloudUploadRequest {
  QString id;
  QString file;  // the staged copy
  qint64 size = 0;
  QString sha256;
  QString title;
  QString kind;
  std::optional<QString> baseRevision;
  OrderedJson resume = OrderedJson::object();
  std::function<QCoro::Task<>()> saveResume;
  QString device;
  std::function<void(qint64 sent, qint64 total)> progress;  // may be empty
};

// A cloud place as the sync service and the panels see it. Every operation but the three getters
// throws CloudException; on a place that is not signed in, notConnected before any request.
class CloudBackend {
 public:
  virtual ~CloudBackend() = default;
  virtual CloudPlace place() const = 0;
  virtual bool isAvailable() const = 0;
  virtual bool isSignedIn() const = 0;
  virtual QCoro::Task<CloudAccountStatus> fetchAccount() = 0;
  virtual QCoro::Task<QList<CloudRemoteProject>> listProjects() = 0;
  virtual QCoro::Task<QList<CloudRevision>> listRevisions(QString projectId) = 0;
  virtual QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) = 0;
  virtual QCoro::Task<> download(QString projectId, QString revision, QString targetFile,
                                 std::optional<QString> expectedSha256) = 0;
  virtual QCoro::Task<> restoreRevision(QString projectId, std::optional<QString> revision) = 0;
  // The provider's own digest of a local file, as CloudRemoteProject::contentHash gives it for a
  // remote one; "" for a provider that has none. Blocks on the disk (called on a worker).
  virtual QString contentHashOf(const QString& path) const {
    (void)path;
    return {};
  }
};

}  // namespace quvrel
