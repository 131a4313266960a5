#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quvrel {

// Header names as sent, each pair in order; names compare without regard to case.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One HTTP answer as the cloud layer passes it around. Status 0: no answer came (no headers then).
// The body is the decoded text, or for a streamed download the SHA-256 of what was written.
struct CloudResponse {
  int status = 0;
  QString body;
  std::optional<HttpHeaders> headers;
};

// The first value of the named header; none without headers or without that header.
std::optional<QString> responseHeader(const CloudResponse& response, QByteArrayView name);

}  // namespace quvrel
