#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

#include "cloud/cloud_response.h"
#include "core/json_io.h"

namespace quvrel {

// The user agent of every cloud request.
inline constexpr const char* kCloudUserAgent = "Quvrel/windows";

// The body of a request: the first one given is sent (JSON, then form, then bytes).
struct CloudRequestBody {
  std::optional<OrderedJson> json;   // compact JSON, "application/json; charset=utf-8"
  std::optional<QString> form;       // "application/x-www-form-urlencoded", already encoded
  std::optional<QByteArray> bytes;   // "application/octet-stream" unless a content type is given
};

// The limits every cloud client uses unless its caller sets others.
HttpLimits cloudHttpLimits();

// Sends one request with a fresh client and returns the answer. No answer (refused, reset,
// timed out, TLS refused, broken HTTP) is status 0 with an empty body and no headers. Redirects
// are not followed. A body that is not UTF-8 throws FormatException; one over the text cap throws
// CloudException(server, "too large"). Nothing of the request is journalled.
QCoro::Task<CloudResponse> cloudHttpSend(QByteArray method, QUrl url, HttpHeaders headers = {},
                                         CloudRequestBody body = {}, HttpLimits limits = cloudHttpLimits());

// Sends one request and streams a 2xx body into the file (replacing it) while hashing it; the
// answer's body is then the SHA-256 of what was written. Another status leaves the file alone and
// gives the body as text. A body announced or counted over the cap (2 GiB) throws
// CloudException(server, "too large"); the file may then hold a part and is the caller's to
// delete, as after status 0.
QCoro::Task<CloudResponse> cloudHttpDownload(QUrl url, QString targetFile, HttpHeaders headers = {},
                                             QByteArray method = "GET", HttpLimits limits = cloudHttpLimits());

}  // namespace quvrel
