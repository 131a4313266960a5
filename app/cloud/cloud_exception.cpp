/*
 * Converts cloud failure kinds to and from their stored names and builds the text form of
 * CloudException. The reverse lookup runs cloudFailureName over a table of kinds, so the spellings
 * exist in one place only.
 */
#include "cloud/cloud_exception.h"

#include <array>

namespace quvrel {

namespace {
// A new kind needs an entry here, a larger size and a case in the switch; a kind left out could be
// written by name but not read back.
constexpr std::array<CloudFailure, 12> kFailures = {
    CloudFailure::offline,  CloudFailure::unauthorized, CloudFailure::notConnected, CloudFailure::quota,
    CloudFailure::tooMany,  CloudFailure::notFound,     CloudFailure::unavailable,  CloudFailure::server,
    CloudFailure::conflict, CloudFailure::checksum,     CloudFailure::disabled,     CloudFailure::invalid};
}

// These names are stored, so renaming one makes older entries unreadable.
QString cloudFailureName(CloudFailure kind) {
  switch (kind) {
    case CloudFailure::offline: return QStringLiteral("offline");
    case CloudFailure::unauthorized: return QStringLiteral("unauthorized");
    case CloudFailure::notConnected: return QStringLiteral("notConnected");
    case CloudFailure::quota: return QStringLiteral("quota");
    case CloudFailure::tooMany: return QStringLiteral("tooMany");
    case CloudFailure::notFound: return QStringLiteral("notFound");
    case CloudFailure::unavailable: return QStringLiteral("unavailable");
    case CloudFailure::server: return QStringLiteral("server");
    case CloudFailure::conflict: return QStringLiteral("conflict");
    case CloudFailure::checksum: return QStringLiteral("checksum");
    case CloudFailure::disabled: return QStringLiteral("disabled");
    case CloudFailure::invalid: return QStringLiteral("invalid");
  }
  // Reached only by a value outside the enumeration.
  return QStringLiteral("server");
}

std::optional<CloudFailure> cloudFailureFromName(const QString& name) {
  // The match is exact and case-sensitive: "quota" is found, "Quota" gives none.
  for (CloudFailure kind : kFailures)
    if (cloudFailureName(kind) == name) return kind;
  return std::nullopt;
}

CloudException::CloudException(CloudFailure kind, int status, QString message, CloudFailureDetail detail)
    : AppError(std::move(message)), kind_(kind), status_(status), detail_(std::move(detail)) {}

// Kind quota with status 507 and message "full" gives "CloudException(quota, 507, full)"; offline
// with neither gives "CloudException(offline)".
QString CloudException::textForm() const {
  QString text = QStringLiteral("CloudException(") + cloudFailureName(kind_);
  if (status_ != 0) text += QStringLiteral(", ") + QString::number(status_);
  if (!message().isEmpty()) text += QStringLiteral(", ") + message();
  return text + u')';
}

}  // namespace quvrel
