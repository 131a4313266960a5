#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "core/http_exchange.h"

namespace quvrel {

// One HTTP answer as the cloud layer passes it around. Status 0: no answer came (no headers then).
// The body is the decoded text, or for a streamed download the SHA-256 of what was written.
struct CloudResponse {
  int status = 0;
  QString body;
  std::optional<HttpHeaders> headers;
  QString failure{};  // with status 0: why no answer came
};

// The first value of the named header; none without headers or without that header.
std::optional<QString> responseHeader(const CloudResponse& response, QByteArrayView name);

}  // namespace quvrel
