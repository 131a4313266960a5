#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

#include "cloud/cloud_backend.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_request.h"
#include "cloud/oauth_client.h"

namespace quvrel {

// A file object of the Drive API as a project; none when its "quvrel_id" property is missing or
// not a lower-case UUID. A file in the bin is dated by its modification.
std::optional<CloudRemoteProject> readDriveFile(const OrderedJson& file);

// The current revision of a file object.
CloudRevision driveHeadRevision(const OrderedJson& file);

// The next offset a "range" header of an unfinished upload gives: the end of "bytes=0-N" plus 1,
// 0 without one.
qint64 parseUploadRange(const std::optional<QString>& header);

// A text as a string literal of a Drive search expression: in single quotes, "\" and "'" escaped.
QString driveQueryLiteral(const QString& text);

// The place "gdrive": projects as files of one folder, each with the project's id and metadata as
// application properties, uploaded through resumable sessions, with every revision kept.
class DriveClient final : public CloudBackend {
 public:
  // Without an OAuth client every operation throws notConnected.
  DriveClient(std::shared_ptr<OAuthClient> oauth, QString apiBaseUrl, HttpLimits limits = cloudHttpLimits());

  qint64 chunkSize = 8388608;  // a multiple of 256 KiB, as the API asks of every piece but the last
  QString folderName = QStringLiteral("Quvrel");

  // The folder's id, found or created once for the run.
  QCoro::Task<QString> ensureFolder();
  // The file with the project's id, anywhere in the Drive and in the bin too; none without one
  // (and without a request when the id is not a project id).
  QCoro::Task<std::optional<OrderedJson>> findFile(QString id);

  // What an upload session says of itself: gone, finished (its file), or the next offset.
  using UploadStatus = std::variant<std::monostate, OrderedJson, qint64>;
  QCoro::Task<UploadStatus> uploadStatus(QUrl session, qint64 size);

  CloudPlace place() const override { return CloudPlace::gdrive; }
  bool isAvailable() const override { return oauth_ != nullptr; }
  bool isSignedIn() const override { return oauth_ && oauth_->isSignedIn(); }
  QCoro::Task<CloudAccountStatus> fetchAccount() override;
  QCoro::Task<QList<CloudRemoteProject>> listProjects() override;
  // Newest first.
  QCoro::Task<QList<CloudRevision>> listRevisions(QString projectId) override;
  // A session found in the resume map is used again only while the remote file is still the one
  // the upload was started over.
  QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) override;
  QCoro::Task<> download(QString projectId, QString revision, QString targetFile,
                         std::optional<QString> expectedSha256) override;
  // An old revision becomes the new current one by being uploaded again.
  QCoro::Task<> restoreRevision(QString projectId, std::optional<QString> revision) override;

 private:
  CloudApi api() const { return CloudApi{oauth_.get(), apiBaseUrl_, limits_}; }
  QCoro::Task<CloudResponse> send(QByteArray method, QString path, QList<QPair<QString, QString>> query,
                                  std::optional<OrderedJson> json = std::nullopt);
  // Session addresses come from the answers and the resume map: only ones on the API's own
  // origin are given the account's token.
  bool isOwnOrigin(const QUrl& url) const;
  // Throws conflict when the remote file moved past the base revision to other content.
  QCoro::Task<std::optional<OrderedJson>> checkRemote(const CloudUploadRequest& request);
  QCoro::Task<> downloadFile(OrderedJson file, QString revision, QString targetFile,
                             std::optional<QString> expectedSha256);

  std::shared_ptr<OAuthClient> oauth_;
  QString apiBaseUrl_;
  HttpLimits limits_;
  QString folderId_;
};

}  // namespace quvrel
