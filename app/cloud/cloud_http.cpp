#include "cloud/cloud_http.h"

#include <QCoroFuture>
#include <QStringDecoder>

#include "base/errors.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_json.h"

namespace quvrel {

namespace {

bool hasHeader(const HttpHeaders& headers, QByteArrayView name) {
  for (const auto& header : headers)
    if (QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value) {
  for (auto& header : headers)
    if (QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0) {
      header.second = value;
      return;
    }
  headers.append({name, value});
}

CloudResponse toResponse(HttpExchangeResult result, bool streamed) {
  if (result.tooLarge) throw CloudException(CloudFailure::server, 0, QString::fromLatin1(kCloudTooLarge));
  CloudResponse response;
  response.status = result.status;
  if (result.status == 0) {
    response.failure = std::move(result.failure);
    return response;
  }
  response.headers = std::move(result.headers);
  response.body = streamed && !result.sha256.isEmpty() ? result.sha256 : strictUtf8Text(result.body);
  return response;
}

}  // namespace

HttpLimits cloudHttpLimits() { return HttpLimits{}; }

QCoro::Task<CloudResponse> cloudHttpSend(QByteArray method, QUrl url, HttpHeaders headers, CloudRequestBody body,
                                         HttpLimits limits) {
  HttpCall call{method, url, std::move(headers), std::nullopt, kCloudUserAgent, limits, std::nullopt};
  if (body.json) {
    setHeader(call.headers, "content-type", "application/json; charset=utf-8");
    call.body = encodeJson(*body.json);
  } else if (body.form) {
    setHeader(call.headers, "content-type", "application/x-www-form-urlencoded");
    call.body = body.form->toUtf8();
  } else if (body.bytes) {
    if (!hasHeader(call.headers, "content-type")) setHeader(call.headers, "content-type", "application/octet-stream");
    call.body = *body.bytes;
  } else if (method != "GET" && method != "DELETE") {
    call.body = QByteArray();  // sent with a length of 0
  }
  // Held in a local: temporaries inside a co_await expression are destroyed twice by GCC 12.
  QFuture<HttpExchangeResult> exchange = startHttpExchange(std::move(call));
  HttpExchangeResult result = co_await exchange;
  co_return toResponse(std::move(result), false);
}

QCoro::Task<CloudResponse> cloudHttpDownload(QUrl url, QString targetFile, HttpHeaders headers, QByteArray method,
                                             HttpLimits limits) {
  HttpCall call{method, url, std::move(headers), std::nullopt, kCloudUserAgent, limits, targetFile};
  if (method == "POST") call.body = QByteArray();
  QFuture<HttpExchangeResult> exchange = startHttpExchange(std::move(call));
  HttpExchangeResult result = co_await exchange;
  co_return toResponse(std::move(result), true);
}

}  // namespace quvrel
