/*
 * Sends authorised requests to cloud providers and turns their answers into plain values or typed
 * failures. cloudRequest settles the address with cloudCallUrl, wraps the sending in a step that
 * takes a token, and hands that step to runWithToken, which decides whether it runs a second time.
 * Answers come back whatever their status; a caller that wants an exception builds one with
 * cloudErrorFromResponse. The other helpers serve path building, upload and download steps, and
 * lenient reading of JSON fields.
 */
#include "cloud/cloud_request.h"

#include <QCoroTask>

#include <cmath>

#include "base/async.h"
#include "cloud/cloud_backend.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_json.h"

namespace quvrel {

QCoro::Task<CloudResponse> runWithToken(CloudTokenSource& tokens,
                                        std::function<QCoro::Task<CloudResponse>(QString token)> step) {
  // Tasks are held in locals before they are awaited: GCC 12 destroys temporaries inside a
  // co_await expression twice.
  QCoro::Task<QString> first = tokens.accessToken(false);
  QString token = co_await std::move(first);
  QCoro::Task<CloudResponse> sending = step(token);
  CloudResponse response = co_await std::move(sending);
  // Status 0 (no answer) leaves here too: only a refused token is worth a second run, and other
  // failures are the caller's to judge.
  if (response.status != 401) co_return response;
  QCoro::Task<QString> fresh = tokens.accessToken(true);
  token = co_await std::move(fresh);
  QCoro::Task<CloudResponse> again = step(token);
  co_return co_await std::move(again);
}

QUrl cloudCallUrl(const CloudApi& api, const CloudApiCall& call) {
  if (call.url) return *call.url;
  QUrl url(api.baseUrl + call.path);
  if (!call.query.isEmpty()) {
    // Each key and value is encoded on its own before joining, so a value such as "a&b=c" becomes
    // "a%26b%3Dc" and cannot be read as a second pair.
    QByteArray query;
    for (const auto& [key, value] : call.query) {
      if (!query.isEmpty()) query += '&';
      query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  }
  return url;
}

// The token source must outlive the task, because runWithToken keeps a reference to it. The call
// is taken by value, so its headers and body are still there for a second run.
QCoro::Task<CloudResponse> cloudRequest(const CloudApi& api, CloudApiCall call) {
  if (!api.tokens) throw CloudException(CloudFailure::notConnected);
  const QUrl url = cloudCallUrl(api, call);
  const HttpLimits limits = api.limits;
  // Captures by reference are sound here because this coroutine stays suspended in the last
  // co_await, with its locals alive, until runWithToken has finished with the step.
  auto step = [&](QString token) -> QCoro::Task<CloudResponse> {
    HttpHeaders headers{{"authorization", "Bearer " + token.toUtf8()}};
    for (const auto& header : call.headers) {
      bool replaced = false;
      // Header names are compared without regard to case, so a call that passes "Authorization"
      // replaces the bearer value instead of sending the header twice.
      for (auto& existing : headers)
        if (QByteArrayView(existing.first).compare(header.first, Qt::CaseInsensitive) == 0) {
          existing.second = header.second;
          replaced = true;
        }
      if (!replaced) headers.append(header);
    }
    CloudRequestBody body;
    body.json = call.json;
    body.bytes = call.bytes;
    QCoro::Task<CloudResponse> sending = cloudHttpSend(call.method, url, headers, body, limits);
    co_return co_await std::move(sending);
  };
  QCoro::Task<CloudResponse> running = runWithToken(*api.tokens, step);
  co_return co_await std::move(running);
}

QCoro::Task<> saveUploadResume(CloudUploadRequest& request) {
  if (!request.saveResume) co_return;
  QCoro::Task<> saving = request.saveResume();
  co_await std::move(saving);
}

QCoro::Task<> deleteTargetOnFailure(QString targetFile, std::function<QCoro::Task<>()> steps) {
  std::exception_ptr failure;
  try {
    QCoro::Task<> running = steps();
    co_await std::move(running);
  } catch (...) {
    // C++ does not allow co_await inside a catch handler, so the failure is kept and the deletion
    // is awaited after the block.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  QCoro::Task<> deleting = onWorker([targetFile] { deleteFileQuietly(targetFile); });
  co_await std::move(deleting);
  std::rethrow_exception(failure);
}

QString cloudPathSegment(const QString& text) {
  // Percent-encoding turns "a/b" into "a%2Fb" but leaves dots as they are, so the dot segments
  // have to be refused rather than encoded.
  if (text.isEmpty() || text == u"." || text == u"..")
    throw CloudException(CloudFailure::invalid, 0, QStringLiteral("path"));
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

CloudException cloudErrorFromResponse(const CloudResponse& response) {
  const OrderedJson map = parseJsonObjectOrEmpty(response);
  QString reason;
  const auto error = map.find("error");
  // Each level is checked before the next is entered; an answer of another shape leaves the reason
  // empty and the status alone decides.
  if (error != map.end() && error->is_object()) {
    const auto errors = error->find("errors");
    if (errors != error->end() && errors->is_array() && !errors->empty() && (*errors)[0].is_object())
      reason = jsonStringOr((*errors)[0], "reason", QString());
  }
  const int status = response.status;
  switch (status) {
    case 0: return CloudException(CloudFailure::offline);
    case 401: return CloudException(CloudFailure::unauthorized, 401);
    case 403:
      if (reason == u"storageQuotaExceeded") return CloudException(CloudFailure::quota, 403);
      if (reason.contains(QStringLiteral("RateLimitExceeded"), Qt::CaseSensitive))
        return CloudException(CloudFailure::tooMany, 403);
      return CloudException(CloudFailure::server, 403, reason);
    case 404: return CloudException(CloudFailure::notFound, 404);
    case 429: return CloudException(CloudFailure::tooMany, 429);
    case 500: case 502: case 503: case 504: return CloudException(CloudFailure::unavailable, status);
    // A successful status such as 200 would also end here as a server failure, so check the status
    // before asking for the error.
    default: return CloudException(CloudFailure::server, status, reason);
  }
}

qint64 readLooseInt(const OrderedJson& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Casting a double outside the range of qint64 is undefined, so the limit sits just below 2^63
    // (about 9.223e18); infinities and NaN give 0 as well.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return qint64(std::trunc(d));
  }
  if (value.is_string()) {
    bool ok = false;
    // The whole text must be an integer: "42" gives 42, while "4.5" gives 0.
    const qint64 n = toQString(value.get_ref<const std::string&>()).toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

std::optional<QDateTime> readCloudTime(const OrderedJson& value) {
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) return std::nullopt;
  return parseDateOrNull(value);
}

CloudAccountStatus readServiceStatus(const OrderedJson& map) {
  CloudAccountStatus status;
  if (!map.is_object()) return status;
  // A missing key yields a null value, which fails the type checks below and reads as 0 or none,
  // so a partial object still gives a usable status.
  const auto field = [&](const char* key) -> OrderedJson {
    const auto it = map.find(key);
    return it == map.end() ? OrderedJson() : *it;
  };
  status.enabled = field("enabled").is_boolean() && field("enabled").get<bool>();
  if (field("reason").is_string()) status.reason = toQString(field("reason").get<std::string>());
  status.readOnlyUntil = readCloudTime(field("read_only_until"));
  status.quotaBytes = readLooseInt(field("quota_bytes"));
  status.usedBytes = readLooseInt(field("used_bytes"));
  status.chunkSize = readLooseInt(field("chunk_size"));
  return status;
}

}  // namespace quvrel
