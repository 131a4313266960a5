/*
 * Keeps projects as files on Google Drive by turning backend operations into HTTP calls and JSON
 * answers into project and revision records. Operations that start from a project id first go
 * through findFile, and readDriveFile decides which file objects count as projects. Uploading
 * opens or resumes a session, sends the file in pieces and compares the remote revision before it
 * begins and again before the last piece. Restoring an old revision chains the download and upload
 * paths through a temporary folder. State outlives a call in two places: the cached folder id, and
 * the resume map inside the upload request, which must be saved whenever it changes.
 */
#include "cloud/drive_client.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include "base/async.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_paths.h"
#include "core/sha256_stream.h"

namespace quvrel {

namespace {

// These are the fields readDriveFile reads. One dropped here is missing from the answers as well:
// without appProperties, for example, no file would be recognised as a project.
const char* const kFileFields = "id,name,size,modifiedTime,headRevisionId,trashed,appProperties";
const char* const kFolderType = "application/vnd.google-apps.folder";
const char* const kUploadUnfinished = "upload did not finish";
// A session that answers this many times in a row without taking more bytes is given up.
constexpr int kStalledSteps = 3;

using Query = QList<QPair<QString, QString>>;

QString fileFields() { return QString::fromLatin1(kFileFields); }
QString listFields() { return QStringLiteral("files(") + fileFields() + u')'; }

// Called when a session has ended or must not go on, so that a later attempt with this request
// opens a new one instead of asking the old one again.
QCoro::Task<> clearResume(CloudUploadRequest& request) {
  request.resume = OrderedJson::object();
  QCoro::Task<> saving = saveUploadResume(request);
  co_await std::move(saving);
}

bool isStatus(const CloudResponse& response, std::initializer_list<int> statuses) {
  return std::find(statuses.begin(), statuses.end(), response.status) != statuses.end();
}

// The remote file moved past the upload's base revision to other content than the upload's.
std::optional<CloudException> conflictWith(const std::optional<OrderedJson>& file, const CloudUploadRequest& request) {
  // With no remote file there is nothing to overwrite, so even a request with a base revision
  // passes and the file is created anew.
  if (!file) return std::nullopt;
  const std::optional<CloudRemoteProject> remote = readDriveFile(*file);
  const QString revision = remote ? remote->revision : jsonValueText(jsonField(*file, "headRevisionId"));
  const QString sha256 = remote ? remote->sha256 : QString();
  // A missing base revision compares as empty text, so a first upload conflicts with a file that
  // already has a revision and other content. With base "r1" and remote "r2" the hashes decide:
  // equal ones pass, because the remote already holds this content, and different ones conflict.
  if (revision == request.baseRevision.value_or(QString()) || sha256 == request.sha256) return std::nullopt;
  CloudFailureDetail detail;
  detail.currentRevision = revision;
  // The 409 is set here and not taken from an answer; the detail carries the remote revision that
  // was found.
  return CloudException(CloudFailure::conflict, 409, QString(), detail);
}

// An untitled project gets the file name "Quvrel.qvx", but its title property stays empty, so
// readDriveFile gives back an empty title and not the file name.
OrderedJson uploadMetadata(const CloudUploadRequest& request) {
  const QString title = request.title.isEmpty() ? QStringLiteral("Quvrel") : request.title;
  OrderedJson metadata = OrderedJson::object();
  metadata["name"] = toStdString(title + QStringLiteral(".qvx"));
  // readDriveFile reads these keys back and findFile searches by "quvrel_id", so a key renamed
  // here must be renamed there too, and files already stored would no longer be found.
  metadata["appProperties"] = {{"quvrel_id", toStdString(request.id)},
                               {"title", toStdString(request.title)},
                               {"kind", toStdString(request.kind)},
                               {"sha256", toStdString(request.sha256)},
                               {"device", toStdString(request.device)}};
  return metadata;
}

QByteArray contentRange(qint64 offset, qint64 length, qint64 size) {
  if (length <= 0) return "bytes */" + QByteArray::number(size);
  return "bytes " + QByteArray::number(offset) + '-' + QByteArray::number(offset + length - 1) + '/' +
         QByteArray::number(size);
}

}  // namespace

std::optional<CloudRemoteProject> readDriveFile(const OrderedJson& file) {
  const OrderedJson found = jsonField(file, "appProperties");
  const OrderedJson properties = found.is_object() ? found : OrderedJson::object();
  const OrderedJson id = jsonField(properties, "quvrel_id");
  if (!id.is_string()) return std::nullopt;
  CloudRemoteProject project;
  project.id = jsonValueText(id);
  // Ids become file names and search expressions: a property any app can write is checked.
  if (!isCloudProjectId(project.id)) return std::nullopt;
  const OrderedJson title = jsonField(properties, "title");
  // The file name stands in only when the property is missing or not text; an empty title is kept
  // as it is.
  project.title = title.is_string() ? jsonValueText(title) : jsonTextOrEmpty(file, "name");
  // Any kind other than "drawing", a missing one included, is read as a comic.
  project.kind = jsonTextOrEmpty(properties, "kind") == u"drawing" ? QStringLiteral("drawing") : QStringLiteral("comic");
  project.revision = jsonValueText(jsonField(file, "headRevisionId"));
  project.size = readLooseInt(jsonField(file, "size"));
  // This is the hash uploadMetadata wrote, not one computed from the stored bytes. It goes with
  // the head revision and says nothing about older ones.
  project.sha256 = jsonTextOrEmpty(properties, "sha256");
  project.modified = readCloudTime(jsonField(file, "modifiedTime"));
  project.device = jsonTextOrEmpty(properties, "device");
  const OrderedJson trashed = jsonField(file, "trashed");
  if (trashed.is_boolean() && trashed.get<bool>()) project.deletedAt = project.modified;
  project.remoteRef = jsonValueText(jsonField(file, "id"));
  return project;
}

// A file object without a valid project id still yields its revision and time, but its size is
// left at the default.
CloudRevision driveHeadRevision(const OrderedJson& file) {
  CloudRevision revision;
  if (const std::optional<CloudRemoteProject> project = readDriveFile(file)) {
    revision.revision = project->revision;
    revision.size = project->size;
    revision.time = project->modified;
  } else {
    revision.revision = jsonValueText(jsonField(file, "headRevisionId"));
    revision.time = readCloudTime(jsonField(file, "modifiedTime"));
  }
  return revision;
}

// "bytes=0-524287" means 524288 bytes have arrived, so the next offset is 524288. A number too
// large for qint64 gives 0, like a missing header, and the upload then starts again from the
// beginning.
qint64 parseUploadRange(const std::optional<QString>& header) {
  static const QRegularExpression range(QStringLiteral(R"(bytes=0-(\d+))"));
  const QRegularExpressionMatch match = range.match(header.value_or(QString()));
  if (!match.hasMatch()) return 0;
  bool ok = false;
  const qint64 last = match.captured(1).toLongLong(&ok);
  return ok ? last + 1 : 0;
}

QString driveQueryLiteral(const QString& text) {
  QString escaped = text;
  // Backslashes must be doubled first; the other way round, the ones added before quotes would be
  // doubled too. The text it's becomes 'it\'s'.
  escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
  return u'\'' + escaped + u'\'';
}

DriveClient::DriveClient(std::shared_ptr<OAuthClient> oauth, QString apiBaseUrl, HttpLimits limits)
    : oauth_(std::move(oauth)), apiBaseUrl_(std::move(apiBaseUrl)), limits_(limits) {}

bool DriveClient::isOwnOrigin(const QUrl& url) const {
  // A port left out counts as 443 on both sides, so an address with ":443" matches a base without
  // it. A relative address fails on scheme and host.
  const QUrl base(apiBaseUrl_);
  return url.isValid() && url.scheme() == base.scheme() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
         url.port(443) == base.port(443) && url.userInfo().isEmpty();
}

// Serves the calls that need only a path, a query and optional JSON. The status is not judged
// here: callers compare it themselves and throw.
QCoro::Task<CloudResponse> DriveClient::send(QByteArray method, QString path, Query query,
                                             std::optional<OrderedJson> json) {
  CloudApiCall call;
  call.method = std::move(method);
  call.path = std::move(path);
  call.query = std::move(query);
  call.json = std::move(json);
  QCoro::Task<CloudResponse> sending = cloudRequest(api(), std::move(call));
  co_return co_await std::move(sending);
}

QCoro::Task<CloudAccountStatus> DriveClient::fetchAccount() {
  QCoro::Task<CloudResponse> sending =
      send("GET", QStringLiteral("/drive/v3/about"), {{QStringLiteral("fields"), QStringLiteral("storageQuota,user(emailAddress)")}});
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw cloudErrorFromResponse(response);
  const OrderedJson body = parseJsonObjectOrEmpty(response);
  const OrderedJson quota = jsonField(body, "storageQuota");
  CloudAccountStatus status;
  status.enabled = true;
  status.quotaBytes = readLooseInt(jsonField(quota, "limit"));
  status.usedBytes = readLooseInt(jsonField(quota, "usage"));
  const OrderedJson address = jsonField(jsonField(body, "user"), "emailAddress");
  // An answer without an address still counts as a working account; only the name stays unset.
  if (address.is_string()) status.account = jsonValueText(address);
  co_return status;
}

QCoro::Task<QString> DriveClient::ensureFolder() {
  // After the first success no request is made, so a later change of folderName has no effect on
  // this object.
  if (!folderId_.isEmpty()) co_return folderId_;
  // A folder in the bin does not match, so a new one is created instead of storing projects inside
  // a binned folder.
  const QString query = QStringLiteral("name = ") + driveQueryLiteral(folderName) + QStringLiteral(" and mimeType = '") +
                        QString::fromLatin1(kFolderType) + QStringLiteral("' and trashed = false");
  QCoro::Task<CloudResponse> searching =
      send("GET", QStringLiteral("/drive/v3/files"),
           {{QStringLiteral("q"), query}, {QStringLiteral("fields"), QStringLiteral("files(id)")},
            {QStringLiteral("spaces"), QStringLiteral("drive")}});
  const CloudResponse found = co_await std::move(searching);
  if (found.status != 200) throw cloudErrorFromResponse(found);
  const OrderedJson files = jsonField(parseJsonObjectOrEmpty(found), "files");
  QString id;
  // Drive allows several folders of the same name; the first one in the answer is taken.
  if (files.is_array() && !files.empty()) {
    id = jsonValueText(jsonField(files[0], "id"));
  } else {
    OrderedJson body = {{"name", toStdString(folderName)}, {"mimeType", kFolderType}};
    QCoro::Task<CloudResponse> creating =
        send("POST", QStringLiteral("/drive/v3/files"), {{QStringLiteral("fields"), QStringLiteral("id")}}, body);
    const CloudResponse created = co_await std::move(creating);
    if (created.status != 200) throw cloudErrorFromResponse(created);
    id = jsonValueText(jsonField(parseJsonObjectOrEmpty(created), "id"));
  }
  // A successful answer can still lack an id. Throwing before the assignment keeps an empty id out
  // of the cache.
  if (id.isEmpty()) throw CloudException(CloudFailure::server, 200, QStringLiteral("folder"));
  folderId_ = id;
  co_return folderId_;
}

QCoro::Task<QList<CloudRemoteProject>> DriveClient::listProjects() {
  QCoro::Task<QString> finding = ensureFolder();
  const QString folder = co_await std::move(finding);
  QList<CloudRemoteProject> projects;
  QString pageToken;
  do {
    // Binned files are not filtered out, so deleted projects are listed too, with deletedAt set by
    // readDriveFile.
    Query query{{QStringLiteral("q"), driveQueryLiteral(folder) + QStringLiteral(" in parents")},
                {QStringLiteral("fields"), QStringLiteral("nextPageToken,") + listFields()},
                {QStringLiteral("pageSize"), QStringLiteral("1000")}};
    if (!pageToken.isEmpty()) query.append({QStringLiteral("pageToken"), pageToken});
    QCoro::Task<CloudResponse> listing = send("GET", QStringLiteral("/drive/v3/files"), query);
    const CloudResponse response = co_await std::move(listing);
    // A failure on a later page discards the pages already read, so a caller does not take a
    // partial list for the whole.
    if (response.status != 200) throw cloudErrorFromResponse(response);
    const OrderedJson body = parseJsonObjectOrEmpty(response);
    const OrderedJson files = jsonField(body, "files");
    // Files in the folder that carry no valid project id are skipped without an error.
    if (files.is_array())
      for (const OrderedJson& file : files)
        if (std::optional<CloudRemoteProject> project = readDriveFile(file)) projects.append(*project);
    // An absent or empty token ends the loop; otherwise the next round asks for the page after
    // this one.
    pageToken = jsonTextOrEmpty(body, "nextPageToken");
  } while (!pageToken.isEmpty());
  co_return projects;
}

QCoro::Task<std::optional<OrderedJson>> DriveClient::findFile(QString id) {
  // This comes before the id check, so without a client even an invalid id throws notConnected and
  // does not look like a missing project.
  if (!oauth_) throw CloudException(CloudFailure::notConnected);
  if (!isCloudProjectId(id)) co_return std::nullopt;
  const QString query = QStringLiteral("appProperties has { key='quvrel_id' and value=") + driveQueryLiteral(id) +
                        QStringLiteral(" }");
  QCoro::Task<CloudResponse> searching = send("GET", QStringLiteral("/drive/v3/files"),
                                              {{QStringLiteral("q"), query}, {QStringLiteral("fields"), listFields()}});
  const CloudResponse response = co_await std::move(searching);
  if (response.status != 200) throw cloudErrorFromResponse(response);
  const OrderedJson files = jsonField(parseJsonObjectOrEmpty(response), "files");
  // The search result is not taken on its word: a file must parse as a project and carry exactly
  // this id. The first such file wins.
  if (files.is_array())
    for (const OrderedJson& file : files)
      if (const std::optional<CloudRemoteProject> project = readDriveFile(file); project && project->id == id)
        co_return file;
  co_return std::nullopt;
}

QCoro::Task<QList<CloudRevision>> DriveClient::listRevisions(QString projectId) {
  QCoro::Task<std::optional<OrderedJson>> finding = findFile(projectId);
  const std::optional<OrderedJson> file = co_await std::move(finding);
  if (!file) co_return QList<CloudRevision>();
  // The value is always there, because findFile returns only files that readDriveFile accepted.
  const CloudRemoteProject project = readDriveFile(*file).value();
  QCoro::Task<CloudResponse> listing =
      send("GET", QStringLiteral("/drive/v3/files/") + cloudPathSegment(project.remoteRef) + QStringLiteral("/revisions"),
           {{QStringLiteral("fields"), QStringLiteral("revisions(id,modifiedTime,size)")}});
  const CloudResponse response = co_await std::move(listing);
  if (response.status != 200) throw cloudErrorFromResponse(response);
  QList<CloudRevision> revisions;
  const OrderedJson list = jsonField(parseJsonObjectOrEmpty(response), "revisions");
  if (list.is_array())
    for (const OrderedJson& item : list) {
      if (!item.is_object()) continue;
      CloudRevision revision;
      revision.revision = jsonValueText(jsonField(item, "id"));
      revision.size = readLooseInt(jsonField(item, "size"));
      revision.time = readCloudTime(jsonField(item, "modifiedTime"));
      // The device property is kept once per file and describes the last upload, so only the head
      // revision can be given a device.
      if (revision.revision == project.revision) revision.device = project.device;
      // Prepending reverses the order of the answer, which puts the newest revision first.
      revisions.prepend(revision);
    }
  co_return revisions;
}

QCoro::Task<DriveClient::UploadStatus> DriveClient::uploadStatus(QUrl session, qint64 size) {
  CloudApiCall call;
  call.method = "PUT";
  call.url = session;
  // A range with only the total size and an empty body asks how far the session got without
  // sending any data.
  call.headers = {{"content-range", "bytes */" + QByteArray::number(size)}};
  call.bytes = QByteArray();
  QCoro::Task<CloudResponse> asking = cloudRequest(api(), std::move(call));
  const CloudResponse response = co_await std::move(asking);
  if (isStatus(response, {200, 201})) co_return UploadStatus(parseJsonObjectOrEmpty(response));
  // A 308 means the session is still open; if it has no range header, nothing has been stored yet
  // and the offset is 0.
  if (response.status == 308) co_return UploadStatus(parseUploadRange(responseHeader(response, "range")));
  if (isStatus(response, {404, 410})) co_return UploadStatus();
  throw cloudErrorFromResponse(response);
}

// Works in three steps: settle whether a stored session is usable, open one if not, then send
// pieces until the session reports the finished file. The request is taken by reference and its
// resume map is changed on the way, so it must stay alive until the task completes.
QCoro::Task<CloudRevision> DriveClient::upload(CloudUploadRequest& request) {
  if (!oauth_) throw CloudException(CloudFailure::notConnected);
  OrderedJson& resume = request.resume;
  // A session belongs to one content. If the file changed since the session was stored, continuing
  // would join pieces of two different files.
  if (!resume.is_object() || jsonValueText(jsonField(resume, "sha256")) != request.sha256) resume = OrderedJson::object();
  QString session = jsonTextOrEmpty(resume, "session");
  if (!session.isEmpty() && !isOwnOrigin(QUrl(session))) session.clear();

  // The remote file is read again before a stored session goes on, as before a new one opens:
  // another computer may have uploaded since, and the session would replace its work.
  QCoro::Task<std::optional<OrderedJson>> finding = findFile(request.id);
  const std::optional<OrderedJson> remote = co_await std::move(finding);
  if (const std::optional<CloudException> conflict = conflictWith(remote, request)) {
    if (!session.isEmpty()) co_await clearResume(request);
    throw *conflict;
  }

  if (session.isEmpty()) {
    OrderedJson metadata = uploadMetadata(request);
    // The fields for the finished file are asked for here, because the later PUTs go to the
    // session address with no query of their own.
    Query query{{QStringLiteral("uploadType"), QStringLiteral("resumable")}, {QStringLiteral("fields"), fileFields()}};
    QString path = QStringLiteral("/upload/drive/v3/files");
    QByteArray method = "POST";
    // An existing file is updated in place, so it keeps its id and gains a revision; a POST would
    // create a second file with the same project id.
    if (remote) {
      method = "PATCH";
      path += u'/' + cloudPathSegment(jsonValueText(jsonField(*remote, "id")));
      // Drive may purge old revisions of a binary file unless they are marked to be kept, and
      // listRevisions and restoreRevision depend on them.
      query.append({QStringLiteral("keepRevisionForever"), QStringLiteral("true")});
      const OrderedJson trashed = jsonField(*remote, "trashed");
      // Uploading to a binned project also takes it out of the bin.
      if (trashed.is_boolean() && trashed.get<bool>()) metadata["trashed"] = false;
    } else {
      QCoro::Task<QString> ensuring = ensureFolder();
      const QString folder = co_await std::move(ensuring);
      // The folder is set only on creation, so a file the user has moved elsewhere in the Drive
      // stays there.
      metadata["parents"] = OrderedJson::array({toStdString(folder)});
    }
    CloudApiCall call;
    call.method = method;
    call.path = path;
    call.query = query;
    call.headers = {{"X-Upload-Content-Type", "application/octet-stream"},
                    {"X-Upload-Content-Length", QByteArray::number(request.size)}};
    call.json = metadata;
    QCoro::Task<CloudResponse> opening = cloudRequest(api(), std::move(call));
    const CloudResponse opened = co_await std::move(opening);
    if (opened.status != 200) throw cloudErrorFromResponse(opened);
    const std::optional<QString> location = responseHeader(opened, "location");
    if (!location || location->isEmpty()) throw cloudErrorFromResponse(opened);
    // Checked before the address is stored or used, since requests to it carry the account's
    // token.
    if (!isOwnOrigin(QUrl(*location))) throw CloudException(CloudFailure::server, 200, QStringLiteral("upload session"));
    session = *location;
    resume = OrderedJson::object();
    resume["sha256"] = toStdString(request.sha256);
    resume["session"] = toStdString(session);
    // Saved before the first piece is sent, so an upload interrupted at any later point can find
    // its session again.
    co_await saveUploadResume(request);
  }

  const QUrl sessionUrl(session);
  // A new session is asked as well, so new and resumed uploads enter the loop the same way. A
  // session completed earlier, whose answer was lost, ends here without sending anything again.
  QCoro::Task<UploadStatus> asking = uploadStatus(sessionUrl, request.size);
  UploadStatus status = co_await std::move(asking);
  // Starting at -1 makes a first offset of 0 count as progress. If the offset then stays 0,
  // stalled goes 0, 1, 2, 3 and the upload is given up after three pieces without effect.
  qint64 reached = -1;
  int stalled = 0;
  while (true) {
    if (std::holds_alternative<std::monostate>(status)) {
      co_await clearResume(request);
      // The session is forgotten before the throw, so the next attempt opens a new one.
      throw CloudException(CloudFailure::notFound, 0, QStringLiteral("upload session"));
    }
    if (const OrderedJson* file = std::get_if<OrderedJson>(&status)) {
      const CloudRevision revision = driveHeadRevision(*file);
      co_await clearResume(request);
      co_return revision;
    }
    // The offset comes from the server, so it is held within the file before it is used for
    // reading.
    const qint64 offset = std::clamp<qint64>(std::get<qint64>(status), 0, request.size);
    stalled = offset > reached ? 0 : stalled + 1;
    reached = std::max(reached, offset);
    if (stalled >= kStalledSteps) throw CloudException(CloudFailure::server, 0, QString::fromLatin1(kUploadUnfinished));
    const QString file = request.file;
    const qint64 length = chunkSize;
    QCoro::Task<QByteArray> reading = onWorker([file, offset, length] { return readFileRange(file, offset, length); });
    const QByteArray chunk = co_await std::move(reading);
    // Only an empty read before the end is an error. A short one is sent as it is, and an empty
    // one at the very end is allowed.
    if (offset + chunk.size() < request.size && chunk.isEmpty())
      throw CloudException(CloudFailure::server, 0, QStringLiteral("upload"));  // the file shrank
    // With 20000000 bytes and the default chunk size, the pieces start at 0, 8388608 and 16777216,
    // and only the third, of 3222784 bytes, reaches the end and triggers this check.
    if (offset + chunk.size() >= request.size) {
      // The last piece commits the file: the remote side is checked once more just before.
      QCoro::Task<std::optional<OrderedJson>> again = findFile(request.id);
      const std::optional<OrderedJson> now = co_await std::move(again);
      if (const std::optional<CloudException> conflict = conflictWith(now, request)) {
        co_await clearResume(request);
        throw *conflict;
      }
    }
    CloudApiCall call;
    call.method = "PUT";
    call.url = sessionUrl;
    call.headers = {{"content-range", contentRange(offset, chunk.size(), request.size)}};
    call.bytes = chunk;
    QCoro::Task<CloudResponse> putting = cloudRequest(api(), std::move(call));
    const CloudResponse put = co_await std::move(putting);
    if (isStatus(put, {200, 201})) {
      status = UploadStatus(parseJsonObjectOrEmpty(put));
    } else if (put.status == 308) {
      // The server may keep less than was sent, so the next piece starts where its range ends and
      // not at offset plus chunk size.
      const qint64 next = parseUploadRange(responseHeader(put, "range"));
      if (request.progress) request.progress(std::clamp<qint64>(next, 0, request.size), request.size);
      status = UploadStatus(next);
    } else if (isStatus(put, {404, 410})) {
      status = UploadStatus();
    } else {
      // Other failures leave the resume map as it is, so a later call can continue this session.
      throw cloudErrorFromResponse(put);
    }
  }
}

QCoro::Task<> DriveClient::downloadFile(OrderedJson file, QString revision, QString targetFile,
                                        std::optional<QString> expectedSha256) {
  const std::optional<CloudRemoteProject> project = readDriveFile(file);
  const QString head = jsonValueText(jsonField(file, "headRevisionId"));
  QString path = QStringLiteral("/drive/v3/files/") + cloudPathSegment(jsonValueText(jsonField(file, "id")));
  // The head is fetched through the file itself, older revisions through their own path.
  if (revision != head) path += QStringLiteral("/revisions/") + cloudPathSegment(revision);
  CloudApiCall call;
  call.path = path;
  call.query = {{QStringLiteral("alt"), QStringLiteral("media")}};
  const QUrl url = cloudCallUrl(api(), call);
  // The stored hash describes only the head, so an older revision is checked only if the caller
  // brings a hash.
  if (!expectedSha256 && revision == head && project && !project->sha256.isEmpty()) expectedSha256 = project->sha256;

  const HttpLimits limits = limits_;
  // The coroutine reads its captures from this lambda object, not from copies of its own, so the
  // lambda must stay a local that outlives the awaited download below.
  auto step = [url, targetFile, limits](QString token) -> QCoro::Task<CloudResponse> {
    QCoro::Task<CloudResponse> fetching =
        cloudHttpDownload(url, targetFile, {{"authorization", "Bearer " + token.toUtf8()}}, "GET", limits);
    co_return co_await std::move(fetching);
  };
  // The status and hash checks run inside the wrapper, so a refused or damaged download fails
  // through it just as a broken transfer does.
  QCoro::Task<> checked = deleteTargetOnFailure(targetFile, [&]() -> QCoro::Task<> {
    QCoro::Task<CloudResponse> running = runWithToken(*oauth_, step);
    const CloudResponse response = co_await std::move(running);
    if (response.status != 200) throw cloudErrorFromResponse(response);
    // On success the body holds the hash of the downloaded bytes in lower case, not the content
    // itself. An empty expected hash means no check.
    if (expectedSha256 && !expectedSha256->isEmpty() && expectedSha256->toLower() != response.body)
      throw CloudException(CloudFailure::checksum, 0, QStringLiteral("download"));
  });
  co_await std::move(checked);
}

QCoro::Task<> DriveClient::download(QString projectId, QString revision, QString targetFile,
                                    std::optional<QString> expectedSha256) {
  QCoro::Task<std::optional<OrderedJson>> finding = findFile(projectId);
  const std::optional<OrderedJson> file = co_await std::move(finding);
  // An unknown project is an error here, while listRevisions answers it with an empty list.
  if (!file) throw CloudException(CloudFailure::notFound);
  QCoro::Task<> downloading = downloadFile(*file, revision, targetFile, expectedSha256);
  co_await std::move(downloading);
}

// Without a revision this only takes the project out of the bin. With one, it also downloads that
// revision and uploads it over the current head.
QCoro::Task<> DriveClient::restoreRevision(QString projectId, std::optional<QString> revision) {
  QCoro::Task<std::optional<OrderedJson>> finding = findFile(projectId);
  const std::optional<OrderedJson> file = co_await std::move(finding);
  if (!file) throw CloudException(CloudFailure::notFound);
  const CloudRemoteProject project = readDriveFile(*file).value();
  if (project.deletedAt) {
    QCoro::Task<CloudResponse> untrashing = send("PATCH", QStringLiteral("/drive/v3/files/") + cloudPathSegment(project.remoteRef),
                                                 {}, OrderedJson{{"trashed", false}});
    const CloudResponse untrashed = co_await std::move(untrashing);
    if (untrashed.status != 200) throw cloudErrorFromResponse(untrashed);
  }
  // The current revision is already in place, so uploading it again would only add a duplicate.
  if (!revision || *revision == project.revision) co_return;

  QCoro::Task<QString> making = onWorker([] {
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quvrel-restore-XXXXXX"));
    if (!folder.isValid()) throw FileSystemError(QStringLiteral("cannot make a temporary folder"));
    // The QTemporaryDir is destroyed when this lambda returns and would take the folder with it,
    // so from here on the method has to remove the folder itself.
    folder.setAutoRemove(false);
    return folder.path();
  });
  const QString folder = co_await std::move(making);
  // A catch block cannot contain co_await, so the exception is kept, the folder is removed, and
  // only then is it thrown again.
  std::exception_ptr failure;
  try {
    const QString work = folder + QStringLiteral("/restore.qvx");
    QCoro::Task<> downloading = downloadFile(*file, *revision, work, std::nullopt);
    co_await std::move(downloading);
    // Size and hash are measured from the downloaded file, because the project record describes
    // the head and not this revision.
    QCoro::Task<std::pair<qint64, QString>> measuring =
        onWorker([work] { return std::make_pair(fileStat(work).size, fileSha256(work)); });
    const std::pair<qint64, QString> measured = co_await std::move(measuring);
    const auto& [size, sha256] = measured;
    CloudUploadRequest request;
    request.id = project.id;
    request.file = work;
    request.size = size;
    request.sha256 = sha256;
    request.title = project.title;
    request.kind = project.kind;
    // The head seen at the start is the base, so if another device uploads different content in
    // the meantime, upload throws a conflict instead of replacing it.
    request.baseRevision = project.revision;
    // The work file is deleted below, so a stored session would have nothing left to continue
    // from.
    request.saveResume = []() -> QCoro::Task<> { co_return; };
    request.device = project.device;
    QCoro::Task<CloudRevision> uploading = upload(request);
    co_await std::move(uploading);
  } catch (...) {
    failure = std::current_exception();
  }
  QCoro::Task<> removing = onWorker([folder] { QDir(folder).removeRecursively(); });
  co_await std::move(removing);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quvrel
