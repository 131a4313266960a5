/*
 * Keeps projects as single files in a Dropbox folder through Dropbox's HTTP API. Routes that only
 * exchange JSON go through post, upload steps through contentCall, and download streams straight
 * to a file before checking it. A project is known by the id inside its file name, so find reads
 * the whole folder listing, and listRevisions, upload and restoreRevision call it first to turn an
 * id into a remote path. upload writes its progress into request.resume and saves it as it goes,
 * so that a later call can go on in the same session. Failed answers become exceptions through
 * dropboxErrorFromResponse.
 */
#include "cloud/dropbox_client.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_paths.h"
#include "core/sha256_stream.h"

namespace quvrel {

namespace {

const char* const kUploadUnfinished = "upload did not finish";
constexpr int kUploadAttempts = 3;

// Judges one UTF-16 unit at a time. The halves of a surrogate pair match nothing here, so
// characters beyond the basic plane stay whole.
bool removedFromTitle(QChar c) {
  const char16_t u = c.unicode();
  if (u <= 0x1F) return true;
  switch (u) {
    case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?':
    case u'[': case u']': case u'\\': case u'|':
      return true;
    default:
      return false;
  }
}

// Reads back the names cloudFileName writes. The title part is greedy, so the id is taken from the
// last bracket: "Book [x] [<36 characters>].qvx" gives the title "Book [x]". The expression is
// compiled once, on the first call, and shared afterwards.
const QRegularExpression& remoteNamePattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^(.*) \[([0-9a-fA-F-]{36})\]\.qvx$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  return pattern;
}

// Dropbox's summary is a path of error words such as "path/not_found/..", which is why callers
// look for a word inside it instead of comparing the whole text.
QString summaryOf(const CloudResponse& response) {
  return jsonValueText(jsonField(parseJsonObjectOrEmpty(response), "error_summary"));
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments while
// it is suspended; the worker's lambda holds its own copies for the same reason.
QCoro::Task<QByteArray> readChunk(QString file, qint64 offset, qint64 length) {
  QCoro::Task<QByteArray> reading = onWorker([file, offset, length] { return readFileRange(file, offset, length); });
  co_return co_await std::move(reading);
}

// A size that is missing or not a number becomes 0; upload puts the request's size in its place
// when the commit's answer has none.
CloudRevision readRevision(const OrderedJson& object) {
  CloudRevision revision;
  revision.revision = jsonValueText(jsonField(object, "rev"));
  const OrderedJson size = jsonField(object, "size");
  revision.size = size.is_number() ? readLooseInt(size) : 0;
  revision.time = readCloudTime(jsonField(object, "server_modified"));
  return revision;
}

// The clamp keeps the reported count within 0..size even if a chunk read from a grown file carries
// the offset past request.size. The size must not be negative, since std::clamp needs ordered
// bounds.
void reportProgress(const CloudUploadRequest& request, qint64 offset) {
  if (request.progress) request.progress(std::clamp<qint64>(offset, 0, request.size), request.size);
}

}  // namespace

// Filters, trims, falls back, then cuts, in that order: a title made only of refused characters
// must be empty before the fallback is tested. "My: Book" becomes "/My Book [<id>].qvx". The form
// must stay in step with remoteNamePattern, or uploaded projects would no longer be listed.
QString cloudFileName(const QString& title, const QString& id) {
  QString name;
  name.reserve(title.size());
  for (QChar c : title)
    if (!removedFromTitle(c)) name += c;
  name = name.trimmed();
  if (name.isEmpty()) name = QStringLiteral("Quvrel");
  // The cut can end on a blank, so the name is trimmed a second time. It cannot become empty here,
  // because the first trim left a visible character at the front.
  if (name.size() > kDropboxTitleLength) name = name.left(kDropboxTitleLength).trimmed();
  return u'/' + name + QStringLiteral(" [") + id + QStringLiteral("].qvx");
}

QByteArray asciiSafeJson(const OrderedJson& value) {
  const QString text = QString::fromUtf8(encodeJson(value));
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u <= 0x7E) {
      out += char(u);
    } else {
      out += "\\u";
      // The number comes without leading zeros, while JSON demands exactly four digits: 0xE9 gives
      // "e9", padded to "00e9".
      out += QByteArray::number(u, 16).rightJustified(4, '0');
    }
  }
  return out;
}

// Expects an answer already known to have failed; a 200 passed in would come out as a server
// failure. Dropbox uses 409 for errors particular to a route, so there the summary decides. A 409
// with none of the known words falls through to the last line and keeps its summary for the
// message.
CloudException dropboxErrorFromResponse(const CloudResponse& response) {
  const QString summary = summaryOf(response);
  const int status = response.status;
  if (status == 0) return CloudException(CloudFailure::offline);
  if (status == 401) return CloudException(CloudFailure::unauthorized, 401);
  if (status == 409) {
    if (summary.contains(QStringLiteral("insufficient_space"))) return CloudException(CloudFailure::quota, 409);
    if (summary.contains(QStringLiteral("conflict"))) return CloudException(CloudFailure::conflict, 409);
    if (summary.contains(QStringLiteral("not_found"))) return CloudException(CloudFailure::notFound, 409);
  }
  if (status == 429) return CloudException(CloudFailure::tooMany, 429);
  if (status == 500 || status == 502 || status == 503 || status == 504)
    return CloudException(CloudFailure::unavailable, status);
  return CloudException(CloudFailure::server, status, summary);
}

// A 10 MiB file is read as blocks of 4, 4 and 2 MiB; their three digests make 96 bytes, which are
// hashed once more. An empty file leaves nothing joined, so the result is the hash of no bytes.
QString dropboxContentHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read ") + path);
  QByteArray joined;
  while (true) {
    const QByteArray block = file.read(kDropboxHashBlock);
    if (block.isEmpty()) break;
    Sha256Stream digest;
    digest.add(block);
    // Dropbox joins the raw 32-byte digests, not their hex text, hence the conversion back to
    // bytes.
    joined += hexToBytes(digest.finish());
    // A short block is the last one. When the file's length is an exact multiple of the block, the
    // next read returns nothing and ends the loop above.
    if (block.size() < kDropboxHashBlock) break;
  }
  // read also returns few or no bytes when the disk fails. Without this test a half-read file
  // would get a hash that looks valid.
  if (file.error() != QFileDevice::NoError) throw FileSystemError(QStringLiteral("cannot read ") + path);
  Sha256Stream whole;
  whole.add(joined);
  return whole.finish();
}

std::optional<CloudRemoteProject> parseDropboxEntry(const OrderedJson& entry) {
  const QRegularExpressionMatch match = remoteNamePattern().match(jsonTextOrEmpty(entry, "name"));
  if (!match.hasMatch()) return std::nullopt;
  const QString tag = jsonTextOrEmpty(entry, ".tag");
  if (tag != u"file" && tag != u"deleted") return std::nullopt;
  CloudRemoteProject project;
  // Lower case here lets listFolder and find compare ids with plain equality.
  project.id = match.captured(2).toLower();
  // The pattern lets any 36 hex digits and hyphens through; only a UUID becomes a record's id.
  if (!isCloudProjectId(project.id)) return std::nullopt;
  project.title = match.captured(1);
  project.kind = QStringLiteral("comic");
  project.revision = jsonValueText(jsonField(entry, "rev"));
  const OrderedJson size = jsonField(entry, "size");
  project.size = size.is_number() ? readLooseInt(size) : 0;
  project.modified = readCloudTime(jsonField(entry, "server_modified"));
  // Dropbox describes a deleted file by name and path only, without a time of deletion, so the
  // current time stands in. The rest of the class tells deleted projects from live ones by this
  // field being set.
  if (tag == u"deleted") project.deletedAt = appClock().nowUtc();
  const OrderedJson lower = jsonField(entry, "path_lower");
  // remoteRef is sent back as the "path" of later calls; the display path serves only when no
  // lower-case one is given.
  project.remoteRef = lower.is_null() ? jsonValueText(jsonField(entry, "path_display")) : jsonValueText(lower);
  project.contentHash = jsonTextOrEmpty(entry, "content_hash").toLower();
  return project;
}

// Both base URLs are given without a closing slash, since download appends "/2/..." to the content
// one directly and the other calls pass paths that begin with a slash.
DropboxClient::DropboxClient(std::shared_ptr<OAuthClient> oauth, QString apiBaseUrl, QString contentBaseUrl,
                             HttpLimits limits)
    : oauth_(std::move(oauth)),
      apiBaseUrl_(std::move(apiBaseUrl)),
      contentBaseUrl_(std::move(contentBaseUrl)),
      limits_(limits) {}

// Hands over the bare OAuth pointer without sharing ownership, so the OAuth client must stay alive
// until the request using this value has ended.
CloudApi DropboxClient::api(const QString& base) const { return CloudApi{oauth_.get(), base, limits_}; }

// The route comes without version or leading slash: "files/restore" is sent to "/2/files/restore".
// A failed status is returned, not thrown, so each caller has to check it.
QCoro::Task<CloudResponse> DropboxClient::post(QString route, std::optional<OrderedJson> arguments) {
  CloudApiCall call;
  call.method = "POST";
  call.path = QStringLiteral("/2/") + route;
  call.json = std::move(arguments);
  QCoro::Task<CloudResponse> sending = cloudRequest(api(apiBaseUrl_), std::move(call));
  co_return co_await std::move(sending);
}

// The body is taken up by file bytes, so the arguments travel in a header. They can hold a path
// with a project's title, which is why they pass through asciiSafeJson.
QCoro::Task<CloudResponse> DropboxClient::contentCall(QString route, OrderedJson arguments, QByteArray bytes) {
  CloudApiCall call;
  call.method = "POST";
  call.path = QStringLiteral("/2/") + route;
  call.headers = {{"Dropbox-API-Arg", asciiSafeJson(arguments)}, {"content-type", "application/octet-stream"}};
  call.bytes = std::move(bytes);
  QCoro::Task<CloudResponse> sending = cloudRequest(api(contentBaseUrl_), std::move(call));
  co_return co_await std::move(sending);
}

QCoro::Task<CloudAccountStatus> DropboxClient::fetchAccount() {
  QCoro::Task<CloudResponse> sending = post(QStringLiteral("users/get_space_usage"));
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw dropboxErrorFromResponse(response);
  const OrderedJson body = parseJsonObjectOrEmpty(response);
  // A figure that is absent or not a number counts as 0, so an answer without an allocation yields
  // a quota of 0 instead of a failure.
  const auto number = [](const OrderedJson& value) { return value.is_number() ? readLooseInt(value) : 0; };
  CloudAccountStatus status;
  status.enabled = true;
  status.quotaBytes = number(jsonField(jsonField(body, "allocation"), "allocated"));
  status.usedBytes = number(jsonField(body, "used"));
  co_return status;
}

// Follows the pages until Dropbox reports no more: the first comes from list_folder, the others
// from list_folder/continue with the cursor of the page before. One failed page throws and
// discards what was gathered.
QCoro::Task<QList<CloudRemoteProject>> DropboxClient::listFolder() {
  QList<CloudRemoteProject> kept;
  OrderedJson arguments = {{"path", ""}, {"include_deleted", true}};
  QCoro::Task<CloudResponse> first = post(QStringLiteral("files/list_folder"), arguments);
  CloudResponse response = co_await std::move(first);
  while (true) {
    if (response.status != 200) throw dropboxErrorFromResponse(response);
    const OrderedJson body = parseJsonObjectOrEmpty(response);
    const OrderedJson entries = jsonField(body, "entries");
    if (entries.is_array())
      for (const OrderedJson& entry : entries) {
        std::optional<CloudRemoteProject> project = parseDropboxEntry(entry);
        if (!project) continue;
        // One id can appear twice, for instance as a deleted file under an old title and a live
        // one under a new title. Only a record marked deleted is replaced, so the live one wins in
        // either order; of two live entries the first stays.
        auto same = std::find_if(kept.begin(), kept.end(), [&](const CloudRemoteProject& p) { return p.id == project->id; });
        if (same == kept.end())
          kept.append(*project);
        else if (same->deletedAt)
          *same = *project;
      }
    const OrderedJson more = jsonField(body, "has_more");
    // A missing or malformed has_more counts as the last page, which keeps the loop from asking on
    // without a reason.
    if (!more.is_boolean() || !more.get<bool>()) co_return kept;
    QCoro::Task<CloudResponse> next =
        post(QStringLiteral("files/list_folder/continue"), OrderedJson{{"cursor", jsonField(body, "cursor")}});
    response = co_await std::move(next);
  }
}

// Costs a full folder listing on each call. The result may be a deleted project, so a caller that
// needs a live file must look at deletedAt.
QCoro::Task<std::optional<CloudRemoteProject>> DropboxClient::find(QString id) {
  QCoro::Task<QList<CloudRemoteProject>> listing = listFolder();
  const QList<CloudRemoteProject> projects = co_await std::move(listing);
  const QString wanted = id.toLower();
  for (const CloudRemoteProject& project : projects)
    if (project.id == wanted) co_return project;
  co_return std::nullopt;
}

QCoro::Task<QList<CloudRemoteProject>> DropboxClient::listProjects() {
  QCoro::Task<QList<CloudRemoteProject>> listing = listFolder();
  co_return co_await std::move(listing);
}

// An unknown id gives an empty list instead of an exception. A deleted project is still found, so
// its history stays reachable through its old path.
QCoro::Task<QList<CloudRevision>> DropboxClient::listRevisions(QString projectId) {
  QCoro::Task<std::optional<CloudRemoteProject>> finding = find(projectId);
  const std::optional<CloudRemoteProject> project = co_await std::move(finding);
  if (!project) co_return QList<CloudRevision>();
  QCoro::Task<CloudResponse> sending =
      post(QStringLiteral("files/list_revisions"), OrderedJson{{"path", toStdString(project->remoteRef)}, {"limit", 30}});
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw dropboxErrorFromResponse(response);
  QList<CloudRevision> revisions;
  const OrderedJson entries = jsonField(parseJsonObjectOrEmpty(response), "entries");
  if (entries.is_array())
    for (const OrderedJson& entry : entries)
      if (entry.is_object()) revisions.append(readRevision(entry));
  co_return revisions;
}

// Fixes the target once, then runs: start a session with the first chunk, append the rest, commit.
// With 8 MiB chunks a 20 MiB file goes as start 8, append 8, append 4, then a finish without
// bytes. The request is held by reference, so it must outlive the coroutine, and the caller sees
// resume change.
QCoro::Task<CloudRevision> DropboxClient::upload(CloudUploadRequest& request) {
  if (!oauth_) throw CloudException(CloudFailure::notConnected);
  OrderedJson& resume = request.resume;
  // The record belongs to one exact content. With another hash it is dropped, or new bytes would
  // be appended to a session that holds old ones.
  if (!resume.is_object() || jsonValueText(jsonField(resume, "sha256")) != request.sha256) resume = OrderedJson::object();

  // A recorded path means an earlier call has already looked up the file and passed the conflict
  // check. That look-up is skipped; the recorded revision still guards the commit.
  if (jsonField(resume, "path").is_null()) {
    QCoro::Task<std::optional<CloudRemoteProject>> finding = find(request.id);
    std::optional<CloudRemoteProject> remote = co_await std::move(finding);
    // A deleted file counts as none, so the project is uploaded as a new file.
    if (remote && remote->deletedAt) remote.reset();
    // A live file may be replaced only by someone who knows its current revision. Base "a1"
    // against remote "a2" is a conflict, and so is having no base at all; the exception carries
    // "a2" for the caller.
    if (remote && (!request.baseRevision || *request.baseRevision != remote->revision)) {
      CloudFailureDetail detail;
      detail.currentRevision = remote->revision;
      throw CloudException(CloudFailure::conflict, 409, QString(), detail);
    }
    resume = OrderedJson::object();
    resume["sha256"] = toStdString(request.sha256);
    // An existing project keeps its remote path even when its title has changed; a name is built
    // only for a new file.
    resume["path"] = toStdString(remote ? remote->remoteRef : cloudFileName(request.title, request.id));
    // A null revision is what later selects the "add" mode for the commit.
    resume["rev"] = remote ? OrderedJson(toStdString(remote->revision)) : OrderedJson();
    co_await saveUploadResume(request);
  }

  // Each pass uses one session, and a further pass comes only after a session was lost. Other
  // failures throw at once and are not tried again here.
  for (int attempt = 0; attempt < kUploadAttempts; ++attempt) {
    QString session = jsonTextOrEmpty(resume, "session_id");
    qint64 offset = readLooseInt(jsonField(resume, "offset"));
    if (session.isEmpty()) {
      QCoro::Task<QByteArray> reading = readChunk(request.file, 0, chunkSize);
      const QByteArray chunk = co_await std::move(reading);
      QCoro::Task<CloudResponse> starting =
          contentCall(QStringLiteral("files/upload_session/start"), OrderedJson{{"close", false}}, chunk);
      const CloudResponse started = co_await std::move(starting);
      if (started.status != 200) throw dropboxErrorFromResponse(started);
      session = jsonValueText(jsonField(parseJsonObjectOrEmpty(started), "session_id"));
      offset = chunk.size();
      // Session and offset are saved before anything is appended, so an interruption from here on
      // costs no more than the chunk under way.
      resume["session_id"] = toStdString(session);
      resume["offset"] = offset;
      co_await saveUploadResume(request);
      reportProgress(request, offset);
    }

    bool sessionLost = false;
    while (!sessionLost) {
      const OrderedJson cursor = {{"session_id", toStdString(session)}, {"offset", offset}};
      // All bytes are in the session. A file that fits into the first chunk arrives here straight
      // after the start.
      if (offset >= request.size) {
        const OrderedJson rev = jsonField(resume, "rev");
        OrderedJson commit = OrderedJson::object();
        commit["path"] = jsonField(resume, "path");
        // "add" refuses a path that is taken, and "update" replaces only the named revision. With
        // autorename off, a change made by another device since the look-up surfaces as a conflict
        // instead of a second copy.
        commit["mode"] = rev.is_null() ? OrderedJson("add") : OrderedJson{{".tag", "update"}, {"update", rev}};
        commit["autorename"] = false;
        commit["mute"] = true;
        commit["strict_conflict"] = true;
        QCoro::Task<CloudResponse> finishing = contentCall(QStringLiteral("files/upload_session/finish"),
                                                            OrderedJson{{"cursor", cursor}, {"commit", commit}}, {});
        const CloudResponse finished = co_await std::move(finishing);
        if (finished.status == 200) {
          resume = OrderedJson::object();
          co_await saveUploadResume(request);
          const OrderedJson body = parseJsonObjectOrEmpty(finished);
          CloudRevision revision = readRevision(body);
          if (!jsonField(body, "size").is_number()) revision.size = request.size;
          co_return revision;
        }
        const CloudException failure = dropboxErrorFromResponse(finished);
        // The session is gone on the server, so the file is sent again in a new one. After another
        // failure the whole record is dropped, and the next call looks the remote file up afresh
        // instead of repeating the same commit.
        if (failure.kind() == CloudFailure::notFound) {
          sessionLost = true;
          break;
        }
        resume = OrderedJson::object();
        co_await saveUploadResume(request);
        throw failure;
      }
      QCoro::Task<QByteArray> reading = readChunk(request.file, offset, chunkSize);
      const QByteArray chunk = co_await std::move(reading);
      if (chunk.isEmpty()) throw CloudException(CloudFailure::server, 0, QStringLiteral("upload"));  // the file shrank
      QCoro::Task<CloudResponse> appending = contentCall(QStringLiteral("files/upload_session/append_v2"),
                                                          OrderedJson{{"cursor", cursor}, {"close", false}}, chunk);
      const CloudResponse appended = co_await std::move(appending);
      if (appended.status == 409) {
        const OrderedJson body = parseJsonObjectOrEmpty(appended);
        const QString summary = jsonValueText(jsonField(body, "error_summary"));
        if (summary.contains(QStringLiteral("incorrect_offset"))) {
          // The session holds a different length than recorded: go on from where it stands.
          const OrderedJson correct = jsonField(jsonField(body, "error"), "correct_offset");
          // This happens when an append arrived but its answer was lost: the record says 8388608,
          // the session already holds 16777216, and sending goes on from there.
          if (correct.is_number()) offset = std::clamp<qint64>(readLooseInt(correct), 0, request.size);
          resume["offset"] = offset;
          co_await saveUploadResume(request);
          reportProgress(request, offset);
          continue;
        }
        if (summary.contains(QStringLiteral("not_found"))) {
          sessionLost = true;
          break;
        }
      }
      // The record is left as last saved, so a later upload of the same content continues from
      // that offset.
      if (appended.status != 200) throw dropboxErrorFromResponse(appended);
      offset += chunk.size();
      resume["offset"] = offset;
      co_await saveUploadResume(request);
      reportProgress(request, offset);
    }
    // Only the session is forgotten. Path, revision and hash stay, so the next pass starts at byte
    // 0 without another look-up and commits against the same revision.
    resume.erase("session_id");
    resume.erase("offset");
    co_await saveUploadResume(request);
  }
  throw CloudException(CloudFailure::server, 0, QString::fromLatin1(kUploadUnfinished));
}

// The revision alone names the content, through Dropbox's "rev:" form of a path, so no listing is
// needed and older revisions can be fetched as well.
QCoro::Task<> DropboxClient::download(QString projectId, QString revision, QString targetFile,
                                      std::optional<QString> expectedSha256) {
  (void)projectId;
  if (!oauth_) throw CloudException(CloudFailure::notConnected);
  const QUrl url(contentBaseUrl_ + QStringLiteral("/2/files/download"));
  const QByteArray argument = asciiSafeJson(OrderedJson{{"path", toStdString(QStringLiteral("rev:") + revision)}});
  const HttpLimits limits = limits_;
  // A coroutine lambda reads its captures from the lambda object, not from its own frame; step is
  // therefore a named local that stays alive while the transfer runs.
  auto step = [url, argument, targetFile, limits](QString token) -> QCoro::Task<CloudResponse> {
    HttpHeaders headers{{"authorization", "Bearer " + token.toUtf8()}, {"Dropbox-API-Arg", argument}};
    QCoro::Task<CloudResponse> fetching = cloudHttpDownload(url, targetFile, headers, "POST", limits);
    co_return co_await std::move(fetching);
  };
  // The checks run inside the guarded coroutine, so a wrong checksum is handled like a broken
  // transfer and leaves no bad file behind. Capturing by reference holds because this frame waits
  // for the inner one to end.
  QCoro::Task<> checked = deleteTargetOnFailure(targetFile, [&]() -> QCoro::Task<> {
    QCoro::Task<CloudResponse> running = runWithToken(*oauth_, step);
    const CloudResponse response = co_await std::move(running);
    if (response.status != 200) throw dropboxErrorFromResponse(response);
    std::optional<QString> contentHash;
    if (const std::optional<QString> result = responseHeader(response, "dropbox-api-result")) {
      const OrderedJson hash = jsonField(parseJsonObjectOrEmpty(result->toUtf8()), "content_hash");
      if (hash.is_string()) contentHash = jsonValueText(hash).toLower();
    }
    // The answer's body is compared as the lower-case SHA-256 of what was received, not as file
    // content. An absent or empty expectation skips this check.
    bool wrong = expectedSha256 && !expectedSha256->isEmpty() && expectedSha256->toLower() != response.body;
    // The second check reads the whole file again, so it is left out when the first has already
    // failed or Dropbox sent no content hash.
    if (!wrong && contentHash) {
      QCoro::Task<QString> hashing = onWorker([targetFile] { return dropboxContentHash(targetFile); });
      wrong = co_await std::move(hashing) != *contentHash;
    }
    if (wrong) throw CloudException(CloudFailure::checksum, 0, QStringLiteral("download"));
  });
  co_await std::move(checked);
}

// With a revision, brings that one back. Without one, it only undoes a deletion: a live project is
// left as it is, and a deleted one gets its latest listed revision.
QCoro::Task<> DropboxClient::restoreRevision(QString projectId, std::optional<QString> revision) {
  QCoro::Task<std::optional<CloudRemoteProject>> finding = find(projectId);
  const std::optional<CloudRemoteProject> project = co_await std::move(finding);
  if (!project) throw CloudException(CloudFailure::notFound);
  QString chosen;
  if (revision) {
    chosen = *revision;
  } else {
    if (!project->deletedAt) co_return;
    QCoro::Task<CloudResponse> listing =
        post(QStringLiteral("files/list_revisions"), OrderedJson{{"path", toStdString(project->remoteRef)}, {"limit", 1}});
    const CloudResponse listed = co_await std::move(listing);
    if (listed.status != 200) throw dropboxErrorFromResponse(listed);
    const OrderedJson entries = jsonField(parseJsonObjectOrEmpty(listed), "entries");
    // A deleted file whose revisions are no longer offered cannot be brought back, which is
    // reported as notFound.
    if (!entries.is_array() || entries.empty()) throw CloudException(CloudFailure::notFound);
    chosen = jsonValueText(jsonField(entries[0], "rev"));
  }
  QCoro::Task<CloudResponse> restoring = post(
      QStringLiteral("files/restore"), OrderedJson{{"path", toStdString(project->remoteRef)}, {"rev", toStdString(chosen)}});
  const CloudResponse restored = co_await std::move(restoring);
  if (restored.status != 200) throw dropboxErrorFromResponse(restored);
}

}  // namespace quvrel
