#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "base/errors.h"

namespace quvrel {

// The kinds of cloud failure; the stored form is the name (an entry's "error", the panel's text).
enum class CloudFailure {
  offline,       // no HTTP answer at all
  unauthorized,  // the credentials were refused
  notConnected,  // no account is connected for the place
  quota,         // the storage is full
  tooMany,       // rate limited
  notFound,      // the project, revision or upload session is missing
  unavailable,   // the provider is down for now
  server,        // any other failure; the message tells what
  conflict,      // the remote project changed since the base revision
  checksum,      // a digest did not match
  disabled,      // the own service refuses writes for this account
  invalid,       // the own service rejected the request
};

QString cloudFailureName(CloudFailure kind);
std::optional<CloudFailure> cloudFailureFromName(const QString& name);

// What some failures carry beside their kind.
struct CloudFailureDetail {
  std::optional<QString> currentRevision;  // on conflict: the remote project's revision
  std::optional<qint64> quotaBytes;        // on the own service's quota
  std::optional<qint64> usedBytes;
  std::optional<QString> reason;           // on disabled: the service's reason
  std::optional<QDateTime> readOnlyUntil;  // on disabled
};

// The one error of the cloud layer, an immutable value. Its text form is "CloudException(kind[, status][, message])",
// the status left out when 0 and the message when empty. It carries no request, header or token.
class CloudException : public AppError {
 public:
  explicit CloudException(CloudFailure kind, int status = 0, QString message = {}, CloudFailureDetail detail = {});

  CloudFailure kind() const { return kind_; }
  int status() const { return status_; }
  const CloudFailureDetail& detail() const { return detail_; }

  QString textForm() const override;

 private:
  CloudFailure kind_;
  int status_;
  CloudFailureDetail detail_;
};

// The layer's own words for a failure that is not the server's answer.
inline constexpr const char* kCloudTooLarge = "too large";

}  // namespace quvrel
