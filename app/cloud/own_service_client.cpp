/*
 * Turns cloud operations on projects into HTTP requests to one service, and its JSON answers into
 * the application's types. Requests go through send(), which asks for the token anew, except for
 * download(), which writes to a file with the same headers. An unexpected status becomes a
 * CloudException through ownServiceErrorFromResponse(). Only upload() has lasting progress: it
 * creates an upload, puts its chunks and then completes it, saving request.resume along the way so
 * that a later call can carry on.
 */
#include "cloud/own_service_client.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

#include "bridge/engine_calls.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_request.h"
#include "base/async.h"

namespace quvrel {

namespace {

const char* const kUploadIncomplete = "upload did not complete";

OrderedJson member(const OrderedJson& object, const char* key) { return jsonField(object, key); }
QString jsonText(const OrderedJson& value) { return jsonValueText(value); }
QString textOr(const OrderedJson& object, const char* key) { return jsonTextOrEmpty(object, key); }

// A revision the service counts: a whole number written plainly.
std::optional<qint64> wholeNumber(const QString& text) {
  // Eighteen digits at most, so toLongLong() cannot overflow 64 bits, whose limit has nineteen.
  // "12" passes; "1.0", "+3" and an empty text do not.
  static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  return text.toLongLong();
}

// No text and a text that is not a whole number both become JSON null.
OrderedJson wholeNumberOrNull(const std::optional<QString>& text) {
  if (!text) return OrderedJson();
  const auto number = wholeNumber(*text);
  return number ? OrderedJson(*number) : OrderedJson();
}

QString segment(const QString& text) { return cloudPathSegment(text); }

CloudRemoteProject readCloudDrawing(const OrderedJson& object) {
  CloudRemoteProject project;
  project.id = jsonText(member(object, "id"));
  project.title = textOr(object, "title");
  // Anything but "drawing" reads as a comic, an unknown kind included.
  project.kind = textOr(object, "kind") == u"drawing" ? QStringLiteral("drawing") : QStringLiteral("comic");
  project.revision = jsonText(member(object, "revision"));
  project.size = readLooseInt(member(object, "size"));
  project.sha256 = textOr(object, "sha256");
  project.modified = readCloudTime(member(object, "updated_at"));
  project.device = textOr(object, "device_name");
  project.deletedAt = readCloudTime(member(object, "deleted_at"));
  return project;
}

CloudRevision readCloudRevision(const OrderedJson& object) {
  CloudRevision revision;
  revision.revision = jsonText(member(object, "revision"));
  revision.size = readLooseInt(member(object, "size"));
  // created_at wins whenever its key is present; updated_at serves the answers without it, so one
  // reader fits both the revision list and a completed upload.
  const bool hasCreated = object.is_object() && object.contains("created_at");
  revision.time = readCloudTime(member(object, hasCreated ? "created_at" : "updated_at"));
  revision.device = textOr(object, "device_name");
  return revision;
}

// Every object of the answer's list under the key, read; no list reads as none.
template <typename T>
QList<T> readObjects(const CloudResponse& response, const char* key, T (*read)(const OrderedJson&)) {
  QList<T> items;
  // Held by value so that the elements stay alive through the loop below.
  const OrderedJson list = member(parseJsonObjectOrEmpty(response), key);
  if (list.is_array())
    for (const OrderedJson& item : list)
      if (item.is_object()) items.append(read(item));
  return items;
}

bool isStatus(const CloudResponse& response, std::initializer_list<int> statuses) {
  return std::find(statuses.begin(), statuses.end(), response.status) != statuses.end();
}

bool hasError(const CloudResponse& response, const char* code) {
  return response.status == 422 && textOr(parseJsonObjectOrEmpty(response), "error") == QLatin1String(code);
}

// The upload as the resume map records it.
struct UploadPlan {
  QString uploadId;
  qint64 chunkSize = 0;
  qint64 chunks = 0;
  std::set<qint64> done;
};

// None when the service's values cannot describe this file: no id, no chunk size, or a chunk
// count that does not cover the file exactly.
std::optional<UploadPlan> readUploadPlan(const OrderedJson& resume, qint64 fileSize) {
  UploadPlan plan;
  plan.uploadId = jsonText(member(resume, "upload_id"));
  plan.chunkSize = readLooseInt(member(resume, "chunk_size"));
  plan.chunks = readLooseInt(member(resume, "chunks"));
  // Has to come before the division below: a file with bytes in it needs a positive chunk size.
  // Only an empty file without chunks may do without one.
  if (plan.uploadId.isEmpty() || plan.chunks < 0 || ((plan.chunks > 0 || fileSize > 0) && plan.chunkSize <= 0))
    return std::nullopt;
  // A 10-byte file in chunks of 4 needs 10 / 4 = 2 full chunks and one for the remaining 2 bytes,
  // so 3; 8 bytes need exactly 2. An empty file may have no chunk or a single one.
  const bool fits = fileSize == 0 ? plan.chunks <= 1
                                  : plan.chunks == fileSize / plan.chunkSize + (fileSize % plan.chunkSize != 0);
  if (!fits) return std::nullopt;
  // Numbers outside 0 to chunks - 1 are dropped, so done holds only chunks the upload loop can
  // reach. Without a list, every chunk is sent.
  const OrderedJson done = member(resume, "done");
  if (done.is_array())
    for (const OrderedJson& n : done)
      if (n.is_number_integer() && n.get<qint64>() >= 0 && n.get<qint64>() < plan.chunks) plan.done.insert(n.get<qint64>());
  return plan;
}

OrderedJson doneList(const std::set<qint64>& done) {
  OrderedJson list = OrderedJson::array();
  for (qint64 n : done) list.push_back(n);
  return list;
}

}  // namespace

// Percent-encoded output is plain ASCII, so reading it as Latin-1 loses nothing.
QString encodePathSegment(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The status picks the kind of failure and the body only adds detail. Callers sort out the
// statuses they accept first, since a 200 given to this function would come out as a server
// failure.
CloudException ownServiceErrorFromResponse(const CloudResponse& response) {
  const OrderedJson body = parseJsonObjectOrEmpty(response);
  const QString message = jsonText(member(body, "error"));
  const int status = response.status;
  switch (status) {
    case 0: return CloudException(CloudFailure::offline);
    case 401: return CloudException(CloudFailure::unauthorized, status, message);
    case 403: {
      CloudFailureDetail detail;
      if (member(body, "reason").is_string()) detail.reason = textOr(body, "reason");
      detail.readOnlyUntil = readCloudTime(member(body, "read_only_until"));
      return CloudException(CloudFailure::disabled, status, message, detail);
    }
    case 404: return CloudException(CloudFailure::notFound, status, message);
    case 409: {
      CloudFailureDetail detail;
      // A missing or null current_revision is left out of the detail instead of being stored as a
      // text made from null.
      if (!member(body, "current_revision").is_null()) detail.currentRevision = jsonText(member(body, "current_revision"));
      return CloudException(CloudFailure::conflict, status, QString(), detail);
    }
    case 413: {
      CloudFailureDetail detail;
      // None keeps an absent or non-numeric figure apart from a reported 0.
      const auto wholePart = [&](const char* key) -> std::optional<qint64> {
        const OrderedJson value = member(body, key);
        if (!value.is_number()) return std::nullopt;
        return readLooseInt(value);
      };
      detail.quotaBytes = wholePart("quota_bytes");
      detail.usedBytes = wholePart("used_bytes");
      return CloudException(CloudFailure::quota, status, QString(), detail);
    }
    case 422:
      if (message == u"checksum_mismatch") return CloudException(CloudFailure::checksum, status);
      return CloudException(CloudFailure::invalid, status, message);
    case 429: return CloudException(CloudFailure::tooMany, status);
    case 502: case 503: case 504: return CloudException(CloudFailure::unavailable, status);
    default: return CloudException(CloudFailure::server, status, message);
  }
}

// Calling an empty std::function throws, so a source that was not given is replaced by a call into
// the engine.
OwnServiceClient::OwnServiceClient(TextSource baseUrl, TextSource token, HttpLimits limits)
    : baseUrl_(baseUrl ? std::move(baseUrl) : TextSource([] { return serviceBaseUrl(); })),
      token_(token ? std::move(token) : TextSource([] { return engineServiceToken(); })),
      limits_(limits) {}

// A source that throws a standard exception counts as signed out: isSignedIn() answers false and
// requireToken() raises notConnected, so callers meet one kind of failure.
QString OwnServiceClient::token() const {
  try {
    return token_();
  } catch (const std::exception&) {
    return QString();
  }
}

QString OwnServiceClient::requireToken() const {
  QString value = token();
  if (value.isEmpty()) throw CloudException(CloudFailure::notConnected);
  return value;
}

bool OwnServiceClient::isSignedIn() const { return !token().isEmpty(); }

QUrl OwnServiceClient::ownServiceUrl(const QString& path) const { return QUrl(baseUrl_() + path); }

HttpHeaders OwnServiceClient::headersFor(const QString& token) const {
  return {{"authorization", "Bearer " + token.toUtf8()}, {"accept", "application/json"}};
}

// The arguments are taken by value because the coroutine can be suspended after the caller's
// temporaries are gone. A missing token is thrown inside the coroutine, so it surfaces when the
// task is awaited.
QCoro::Task<CloudResponse> OwnServiceClient::send(QByteArray method, QString path, std::optional<OrderedJson> json,
                                                  std::optional<QByteArray> bytes) {
  const QString token = requireToken();
  CloudRequestBody body;
  body.json = std::move(json);
  body.bytes = std::move(bytes);
  QCoro::Task<CloudResponse> sending = cloudHttpSend(method, ownServiceUrl(path), headersFor(token), std::move(body), limits_);
  co_return co_await std::move(sending);
}

QCoro::Task<CloudAccountStatus> OwnServiceClient::fetchAccount() {
  QCoro::Task<CloudResponse> sending = send("GET", QStringLiteral("/api/cloud"));
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw ownServiceErrorFromResponse(response);
  co_return readServiceStatus(parseJsonObjectOrEmpty(response));
}

QCoro::Task<QList<CloudRemoteProject>> OwnServiceClient::listProjects() {
  QCoro::Task<CloudResponse> sending = send("GET", QStringLiteral("/api/cloud/projects"));
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw ownServiceErrorFromResponse(response);
  co_return readObjects(response, "projects", readCloudDrawing);
}

QCoro::Task<QList<CloudRevision>> OwnServiceClient::listRevisions(QString projectId) {
  const QString path = QStringLiteral("/api/cloud/projects/") + segment(projectId) + QStringLiteral("/revisions");
  QCoro::Task<CloudResponse> sending = send("GET", path);
  const CloudResponse response = co_await std::move(sending);
  // Has to stand before the general check, which would turn the 404 into a notFound failure.
  if (response.status == 404) co_return QList<CloudRevision>();
  if (response.status != 200) throw ownServiceErrorFromResponse(response);
  QList<CloudRevision> revisions = readObjects(response, "revisions", readCloudRevision);
  // Compared as numbers, since text order would put "9" above "10". A revision that is not a whole
  // number counts as 0, and equal ones keep the service's order.
  const auto number = [](const CloudRevision& r) { return wholeNumber(r.revision).value_or(0); };
  std::stable_sort(revisions.begin(), revisions.end(),
                   [&](const CloudRevision& a, const CloudRevision& b) { return number(a) > number(b); });
  co_return revisions;
}

// The request is held by reference across every suspension, so the caller must keep it alive until
// the task ends. resume is an alias into it, which is how saveUploadResume(request) gets to see
// each edit.
QCoro::Task<CloudRevision> OwnServiceClient::upload(CloudUploadRequest& request) {
  // Asked for up front, so that being signed out fails before the resume map is touched.
  requireToken();
  OrderedJson& resume = request.resume;
  // A recorded upload is continued only for the same content; another sha256 starts over with an
  // empty map.
  if (!resume.is_object() || jsonText(member(resume, "sha256")) != request.sha256) resume = OrderedJson::object();
  const QString projectPath = QStringLiteral("/api/cloud/projects/") + segment(request.id);

  // attempt grows only when the service no longer knows the upload or calls it incomplete. Values
  // 0 to 3 each get a pass, so the fourth such setback ends in the exception.
  for (int attempt = 0;;) {
    if (attempt > 3) throw CloudException(CloudFailure::server, 0, QString::fromLatin1(kUploadIncomplete));

    // Skipped when a recorded upload is continued, or when a pass only resends missing chunks.
    if (member(resume, "upload_id").is_null()) {
      OrderedJson body = OrderedJson::object();
      body["base_revision"] = wholeNumberOrNull(request.baseRevision);
      body["size"] = request.size;
      body["sha256"] = toStdString(request.sha256);
      body["title"] = toStdString(request.title);
      body["kind"] = toStdString(request.kind);
      QCoro::Task<CloudResponse> creating = send("POST", projectPath + QStringLiteral("/uploads"), body);
      const CloudResponse created = co_await std::move(creating);
      if (!isStatus(created, {200, 201})) throw ownServiceErrorFromResponse(created);
      const OrderedJson answer = parseJsonObjectOrEmpty(created);
      // Rebuilt from nothing so that no value of an earlier upload survives, and saved before the
      // first chunk so that an interruption from here on still finds the upload id.
      resume = OrderedJson::object();
      resume["sha256"] = toStdString(request.sha256);
      resume["upload_id"] = member(answer, "upload_id");
      resume["chunk_size"] = member(answer, "chunk_size");
      resume["chunks"] = member(answer, "chunks");
      resume["done"] = OrderedJson::array();
      co_await saveUploadResume(request);
    }

    std::optional<UploadPlan> plan = readUploadPlan(resume, request.size);
    // Unusable values are wiped and saved before the throw; otherwise a later call would read the
    // same map and fail the same way.
    if (!plan) {
      resume = OrderedJson::object();
      co_await saveUploadResume(request);
      throw CloudException(CloudFailure::server, 0, QStringLiteral("upload"));
    }
    const QString uploadPath = QStringLiteral("/api/cloud/uploads/") + segment(plan->uploadId);

    bool restart = false;
    for (qint64 n = 0; n < plan->chunks && !restart; ++n) {
      if (plan->done.count(n)) continue;
      // The worker gets its own copies of the path and range, so it does not reach into the
      // request from another thread. With chunks of 4, chunk 2 starts at 8 and asks for 4 bytes
      // even when the file ends at 10.
      const QString file = request.file;
      const qint64 offset = n * plan->chunkSize, length = plan->chunkSize;
      QCoro::Task<QByteArray> reading = onWorker([file, offset, length] { return readFileRange(file, offset, length); });
      const QByteArray chunk = co_await std::move(reading);
      const QString path = uploadPath + QStringLiteral("/chunks/") + segment(QString::number(n));
      QCoro::Task<CloudResponse> putting = send("PUT", path, std::nullopt, chunk);
      const CloudResponse put = co_await std::move(putting);
      if (isStatus(put, {200, 204})) {
        // Recorded once the service has accepted the chunk and saved before the next one starts,
        // so an interruption costs at most the chunk in flight. Progress is a position in the
        // file: 2 bytes read at offset 8 report 10.
        plan->done.insert(n);
        resume["done"] = doneList(plan->done);
        co_await saveUploadResume(request);
        if (request.progress) request.progress(std::clamp<qint64>(offset + chunk.size(), 0, request.size), request.size);
      } else if (put.status == 404) {  // the service no longer knows the upload
        // Without an upload_id in the map, the next pass creates a new upload and sends all its
        // chunks.
        resume = OrderedJson::object();
        co_await saveUploadResume(request);
        ++attempt;
        restart = true;
      } else {
        // The map keeps the chunks accepted so far, so a later call resumes from them.
        throw ownServiceErrorFromResponse(put);
      }
    }
    if (restart) continue;

    // Reached once every chunk is in done, which is at once when an earlier call had already sent
    // them all or the upload has no chunks.
    QCoro::Task<CloudResponse> completing = send("POST", uploadPath + QStringLiteral("/complete"));
    const CloudResponse completed = co_await std::move(completing);
    if (isStatus(completed, {200, 201})) {
      resume = OrderedJson::object();
      co_await saveUploadResume(request);
      co_return readCloudRevision(parseJsonObjectOrEmpty(completed));
    }
    if (hasError(completed, "incomplete")) {
      const OrderedJson missing = member(parseJsonObjectOrEmpty(completed), "missing");
      // The chunks named as missing leave done and are sent again in the next pass, while the
      // others stay. Without a list nothing tells which ones arrived, so all go again. The upload
      // id is kept either way.
      if (missing.is_array()) {
        for (const OrderedJson& n : missing)
          if (n.is_number_integer()) plan->done.erase(n.get<qint64>());
      } else {
        plan->done.clear();
      }
      resume["done"] = doneList(plan->done);
      co_await saveUploadResume(request);
      ++attempt;
      continue;
    }
    if (completed.status == 404) {
      resume = OrderedJson::object();
      co_await saveUploadResume(request);
      ++attempt;
      continue;
    }
    // After these answers the recorded upload is given up and a later call creates a new one.
    // Other failures keep the map with all its chunks done, so a later call only has to ask for
    // completion again.
    if (isStatus(completed, {409, 413}) || hasError(completed, "checksum_mismatch")) {
      resume = OrderedJson::object();
      co_await saveUploadResume(request);
    }
    throw ownServiceErrorFromResponse(completed);
  }
}

QCoro::Task<> OwnServiceClient::download(QString projectId, QString revision, QString targetFile,
                                         std::optional<QString> expectedSha256) {
  // Asked for outside the cleanup below, so being signed out ends the call before the target file
  // is involved.
  const QString token = requireToken();
  const QUrl url = ownServiceUrl(QStringLiteral("/api/cloud/projects/") + segment(projectId) +
                                 QStringLiteral("/revisions/") + segment(revision) + QStringLiteral("/download"));
  // The lambda borrows this coroutine's locals by reference, which holds because the task is
  // awaited before they go out of scope. Its exceptions, for a bad status or digest, are what has
  // the target file removed.
  QCoro::Task<> checked = deleteTargetOnFailure(targetFile, [&]() -> QCoro::Task<> {
    QCoro::Task<CloudResponse> fetching = cloudHttpDownload(url, targetFile, headersFor(token), "GET", limits_);
    const CloudResponse response = co_await std::move(fetching);
    if (response.status != 200) throw ownServiceErrorFromResponse(response);
    // The caller's digest and the one in the service's header are each checked when present and
    // not empty. response.body is used here as the lower-case digest of the download, not as its
    // content, so only the other side is lowered.
    const QList<std::optional<QString>> digests{expectedSha256, responseHeader(response, "x-content-sha256")};
    for (const std::optional<QString>& digest : digests)
      if (digest && !digest->isEmpty() && digest->toLower() != response.body)
        throw CloudException(CloudFailure::checksum, 0, QStringLiteral("download"));
  });
  co_await std::move(checked);
}

QCoro::Task<> OwnServiceClient::restoreRevision(QString projectId, std::optional<QString> revision) {
  OrderedJson body = OrderedJson::object();
  if (revision) {
    const auto number = wholeNumber(*revision);
    if (!number) throw CloudException(CloudFailure::invalid, 0, QStringLiteral("revision"));
    body["revision"] = *number;
  } else {
    // Written out as JSON null, so the body carries the revision key in both cases.
    body["revision"] = nullptr;  // out of the bin
  }
  const QString path = QStringLiteral("/api/cloud/projects/") + segment(projectId) + QStringLiteral("/restore");
  QCoro::Task<CloudResponse> sending = send("POST", path, body);
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw ownServiceErrorFromResponse(response);
}

}  // namespace quvrel
