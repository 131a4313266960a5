#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "cloud/cloud_backend.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_request.h"
#include "cloud/cloud_response.h"
#include "cloud/oauth_client.h"

namespace quvrel {

// The remote path of a project in the application's Dropbox folder: "/<title> [<id>].qvx", the
// title without the characters file names refuse (brackets too, so the id stays findable), trimmed,
// at most 80 UTF-16 units, "Quvrel" when nothing is left.
QString cloudFileName(const QString& title, const QString& id);
inline constexpr int kDropboxTitleLength = 80;

// The compact JSON text with every UTF-16 unit outside 0x20-0x7E written as a lower-case "\uXXXX",
// so that it travels in a header as ASCII.
QByteArray asciiSafeJson(const OrderedJson& value);

// A failed Dropbox answer as the failure it means; only a "server" failure carries the answer's
// error summary as its message.
CloudException dropboxErrorFromResponse(const CloudResponse& response);

// Dropbox's content hash of a file: the SHA-256 of the SHA-256s of its 4 MiB blocks, in lower-case
// hex. Blocks on the disk; FileSystemError when the file cannot be read.
QString dropboxContentHash(const QString& path);
inline constexpr qint64 kDropboxHashBlock = 4194304;

// One entry of a folder listing as a project; none for a folder, a name that is not a project's,
// or an id that is not a lower-case UUID once lowered. A deleted entry is dated now.
std::optional<CloudRemoteProject> parseDropboxEntry(const OrderedJson& entry);

// The place "dropbox": projects as single files in the root of the application's folder, uploaded
// through sessions that survive interruptions, committed only over the revision they replace.
class DropboxClient final : public CloudBackend {
 public:
  // Without an OAuth client every operation throws notConnected.
  DropboxClient(std::shared_ptr<OAuthClient> oauth, QString apiBaseUrl, QString contentBaseUrl,
                HttpLimits limits = cloudHttpLimits());

  // The bytes of each upload step.
  qint64 chunkSize = 8388608;

  // An RPC call: the arguments as JSON body, none giving an empty body. The answer as it came.
  QCoro::Task<CloudResponse> post(QString route, std::optional<OrderedJson> arguments = std::nullopt);
  // A content call: the arguments in "Dropbox-API-Arg", the bytes as body.
  QCoro::Task<CloudResponse> contentCall(QString route, OrderedJson arguments, QByteArray bytes);

  // Every project of the folder, deleted ones included; of two entries with one id a live one wins.
  QCoro::Task<QList<CloudRemoteProject>> listFolder();
  QCoro::Task<std::optional<CloudRemoteProject>> find(QString id);

  CloudPlace place() const override { return CloudPlace::dropbox; }
  bool isAvailable() const override { return oauth_ != nullptr; }
  bool isSignedIn() const override { return oauth_ && oauth_->isSignedIn(); }
  QCoro::Task<CloudAccountStatus> fetchAccount() override;
  QCoro::Task<QList<CloudRemoteProject>> listProjects() override;
  QCoro::Task<QList<CloudRevision>> listRevisions(QString projectId) override;
  QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) override;
  QCoro::Task<> download(QString projectId, QString revision, QString targetFile,
                         std::optional<QString> expectedSha256) override;
  QCoro::Task<> restoreRevision(QString projectId, std::optional<QString> revision) override;
  QString contentHashOf(const QString& path) const override { return dropboxContentHash(path); }

 private:
  CloudApi api(const QString& base) const;

  std::shared_ptr<OAuthClient> oauth_;
  QString apiBaseUrl_;
  QString contentBaseUrl_;
  HttpLimits limits_;
};

}  // namespace quvrel
