#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "cloud/cloud_backend.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"

namespace quvrel {

// One path component percent-encoded as UTF-8: every character outside RFC 3986's unreserved set
// ("A-Z a-z 0-9 - . _ ~"), so a "/" becomes %2F and a space %20.
QString encodePathSegment(const QString& text);

// A failed answer of the makers' service as the failure it means; the message is at most the
// service's "error" code.
CloudException ownServiceErrorFromResponse(const CloudResponse& response);

// The client of the makers' service: the own cloud place under "/api/cloud", and the request
// layer the notes sync shares. It keeps no state between calls: the base address and the account
// token are asked for at every request, so a sign-in or sign-out counts from the next one.
class OwnServiceClient final : public CloudBackend {
 public:
  using TextSource = std::function<QString()>;

  // Without sources, the engine's (serviceBaseUrl, engineServiceToken).
  explicit OwnServiceClient(TextSource baseUrl = {}, TextSource token = {}, HttpLimits limits = cloudHttpLimits());

  // The base address followed directly by the path.
  QUrl ownServiceUrl(const QString& path) const;

  // One request with "authorization: Bearer <token>" and "accept: application/json" and an
  // optional body; notConnected, with nothing sent, while no one is signed in.
  QCoro::Task<CloudResponse> send(QByteArray method, QString path, std::optional<OrderedJson> json = std::nullopt,
                                  std::optional<QByteArray> bytes = std::nullopt);

  CloudPlace place() const override { return CloudPlace::quvrel; }
  bool isAvailable() const override { return true; }
  bool isSignedIn() const override;
  QCoro::Task<CloudAccountStatus> fetchAccount() override;
  QCoro::Task<QList<CloudRemoteProject>> listProjects() override;
  // Highest revision number first; a project the service does not know has none.
  QCoro::Task<QList<CloudRevision>> listRevisions(QString projectId) override;
  // In numbered chunks that survive interruptions: the request's resume map records the upload,
  // so a later call sends only the chunks the service has not accepted.
  QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) override;
  // A failed or mismatching download leaves no file behind.
  QCoro::Task<> download(QString projectId, QString revision, QString targetFile,
                         std::optional<QString> expectedSha256) override;
  // No revision takes the project out of the bin; a revision that is no whole number is refused
  // (invalid) without a request.
  QCoro::Task<> restoreRevision(QString projectId, std::optional<QString> revision) override;

 private:
  QString token() const;  // "" when it cannot be had
  HttpHeaders headersFor(const QString& token) const;
  QString requireToken() const;  // notConnected when empty

  TextSource baseUrl_;
  TextSource token_;
  HttpLimits limits_;
};

}  // namespace quvrel
