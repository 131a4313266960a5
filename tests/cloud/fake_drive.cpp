/*
 * Answers a client's Drive requests from maps held in memory. routes() registers handlers that
 * pass a token check and then run under mutex_, which the seeding and reading methods take as
 * well. Content arrives in two steps: a POST or PATCH opens an entry in uploads_ with the
 * metadata, and PUTs feed it through uploadPiece() until the declared size is reached and a
 * revision joins files_. nextId(), now(), fileJson() and uploadPiece() take no lock themselves and
 * rely on the caller's.
 */
#include "fake_drive.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <regex>

namespace quvrel::test {

namespace {

using nlohmann::json;

const char* const kFolderType = "application/vnd.google-apps.folder";

std::string sha256Hex(const std::string& data) {
  return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256).toHex().toStdString();
}

void answer(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json; charset=UTF-8");
}

// Google's error format.
void googleError(httplib::Response& response, int status, const std::string& reason, const std::string& message) {
  answer(response, status,
         {{"error", {{"code", status}, {"message", message}, {"errors", json::array({{{"domain", "global"}, {"reason", reason}, {"message", message}}})}}}});
}

// A string literal of a search expression: in single quotes, "\" escaping the next character.
const std::string kLiteral = R"('((?:[^'\\]|\\.)*)')";

std::string unescape(const std::string& literal) {
  std::string text;
  // A backslash is dropped and the character after it kept, whatever it is: it\'s becomes it's. A
  // lone backslash at the very end has nothing to escape and stays.
  for (std::size_t i = 0; i < literal.size(); ++i) text += literal[i] == '\\' && i + 1 < literal.size() ? literal[++i] : literal[i];
  return text;
}

// The piece of the path after the prefix, up to the next "/".
std::string segmentAfter(const std::string& path, const std::string& prefix) {
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  // "/drive/v3/files/file-3/revisions" then gives "file-3".
  if (path.rfind(prefix, 0) != 0) return {};
  const std::string rest = path.substr(prefix.size());
  return rest.substr(0, rest.find('/'));
}

// With exceptions off, a malformed body gives a discarded value instead of a throw, and the
// callers' is_object() tests catch it.
json parseOrNull(const std::string& body) { return json::parse(body, nullptr, false); }

}  // namespace

// tokens_ is built on server_, so server_ has to stay declared before it.
FakeDrive::FakeDrive() : tokens_(server_) { routes(); }

// One counter serves every prefix and now() too, so no two ids share a number: after folder-1
// comes file-2, not file-1.
std::string FakeDrive::nextId(const char* prefix) { return std::string(prefix) + std::to_string(++counter_); }

// Counter 75 gives 09:01:15. The increment lets revisions made one after another differ in time;
// at 3600 the minutes start over.
std::string FakeDrive::now() {
  char text[40];
  std::snprintf(text, sizeof text, "2025-03-07T09:%02d:%02d.000Z", (counter_ / 60) % 60, counter_ % 60);
  ++counter_;
  return text;
}

std::string FakeDrive::addFolder(const std::string& name) {
  std::lock_guard lock(mutex_);
  const std::string id = nextId("folder-");
  File folder;
  folder.name = name;
  folder.mimeType = kFolderType;
  files_[id] = folder;
  return id;
}

std::string FakeDrive::addFile(const std::string& name, const std::vector<std::string>& parents, const std::string& data,
                               json appProperties) {
  std::lock_guard lock(mutex_);
  const std::string id = nextId("file-");
  File file;
  file.name = name;
  file.parents = parents;
  // The hash is filled in only for a file that carries quvrel_id and brings no sha256, so a test
  // can seed one that disagrees with the data.
  if (appProperties.contains("quvrel_id") && !appProperties.contains("sha256")) appProperties["sha256"] = sha256Hex(data);
  file.appProperties = appProperties;
  // Braces evaluate from left to right, so the id is drawn before the time: on a new drive this is
  // file-1 with rev-2 at 09:00:02.
  file.revisions.push_back({nextId("rev-"), data, now()});
  files_[id] = file;
  return id;
}

void FakeDrive::addRevision(const std::string& fileId, const std::string& data, const std::string& sha256) {
  std::lock_guard lock(mutex_);
  // at() throws for an unknown id, where [] would quietly create a file.
  File& file = files_.at(fileId);
  file.revisions.push_back({nextId("rev-"), data, now()});
  file.appProperties["sha256"] = sha256.empty() ? sha256Hex(data) : sha256;
  file.appProperties["device"] = "Tablet";
}

void FakeDrive::setTrashed(const std::string& fileId, bool trashed) {
  std::lock_guard lock(mutex_);
  files_.at(fileId).trashed = trashed;
}

// Hands out a copy made under the lock, so it stays as it was while the server goes on changing
// the file.
std::optional<FakeDrive::File> FakeDrive::file(const std::string& fileId) const {
  std::lock_guard lock(mutex_);
  const auto it = files_.find(fileId);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// The map is ordered by id as text, so among files with the same quvrel_id file-10 is found before
// file-2. Trashed files count too.
std::string FakeDrive::fileOfProject(const std::string& projectId) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, file] : files_)
    if (file.appProperties.value("quvrel_id", std::string()) == projectId) return id;
  return {};
}

std::vector<std::string> FakeDrive::queries() const {
  std::lock_guard lock(mutex_);
  return queries_;
}

std::size_t FakeDrive::bytesReceived() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int FakeDrive::sessionsOpened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

json FakeDrive::fileJson(const std::string& id, const File& file) const {
  json object = {{"id", id}, {"name", file.name}, {"mimeType", file.mimeType}, {"trashed", file.trashed}, {"parents", file.parents}};
  // Folders, and files created from metadata alone, have no revision and so no size, head or time
  // here.
  if (!file.revisions.empty()) {
    object["size"] = std::to_string(file.revisions.back().data.size());  // int64 values travel as texts
    object["headRevisionId"] = file.revisions.back().id;
    object["modifiedTime"] = file.revisions.back().modified;
  }
  if (!file.appProperties.empty()) object["appProperties"] = file.appProperties;
  return object;
}

void FakeDrive::routes() {
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // The token check comes before the handler, so a refused request leaves files_, uploads_ and
  // queries_ untouched. Handlers run with mutex_ held and must not call the public methods that
  // lock it, such as file(): a std::mutex cannot be taken twice by one thread.
  const auto guarded = [this](const std::string& method, const std::string& pattern, Handler handler) {
    server_.route(method, pattern, [this, handler](const httplib::Request& request, httplib::Response& response) {
      if (!tokens_.authorised(request)) {
        googleError(response, 401, "authError", "Invalid Credentials");
        return;
      }
      std::lock_guard lock(mutex_);
      handler(request, response);
    });
  };

  guarded("GET", "/drive/v3/about", [this](const httplib::Request&, httplib::Response& response) {
    answer(response, 200,
           {{"storageQuota", {{"limit", std::to_string(quotaLimit)}, {"usage", std::to_string(quotaUsage)}}},
            {"user", {{"emailAddress", "artist@example.org"}}}});
  });

  guarded("GET", "/drive/v3/files", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string q = request.get_param_value("q");
    // Recorded before parsing, so an expression refused below shows up in queries() as well.
    queries_.push_back(q);
    static const std::regex folderQuery("^name = " + kLiteral + " and mimeType = '" + kFolderType + "' and trashed = false$");
    static const std::regex parentQuery("^" + kLiteral + " in parents$");
    static const std::regex propertyQuery(R"(^appProperties has \{ key='quvrel_id' and value=)" + kLiteral + R"( \}$)");
    std::smatch m;
    std::function<bool(const File&)> matches;
    if (std::regex_match(q, m, folderQuery)) {
      const std::string name = unescape(m[1]);
      matches = [name](const File& f) { return f.mimeType == kFolderType && f.name == name && !f.trashed; };
    } else if (std::regex_match(q, m, parentQuery)) {
      const std::string parent = unescape(m[1]);
      // This expression says nothing of the bin, so trashed children are listed too; only the
      // folder search leaves them out.
      matches = [parent](const File& f) { return std::count(f.parents.begin(), f.parents.end(), parent) > 0; };
    } else if (std::regex_match(q, m, propertyQuery)) {
      const std::string value = unescape(m[1]);
      // The default is a control character because an empty one would make every file without
      // quvrel_id match a search for the empty value.
      matches = [value](const File& f) { return f.appProperties.value("quvrel_id", std::string("\x01")) == value; };
    } else {
      googleError(response, 400, "invalid", "Invalid Value");
      return;
    }
    std::vector<json> found;
    for (const auto& [id, file] : files_)
      if (matches(file)) found.push_back(fileJson(id, file));
    // pageSize can lower the page but not raise it above pageCap. With a cap of 2 and five
    // matches, pages start at 0, 2 and 4, linked by page-2 and page-4; the last has no token, as 4
    // + 2 is not below 5.
    const std::size_t size = std::min<std::size_t>(
        pageCap, request.has_param("pageSize") ? std::stoul(request.get_param_value("pageSize")) : 100);
    // Drops the five characters of "page-" to get the index. The list is built anew for each
    // request, so changes between two pages can shift it.
    const std::size_t from = request.has_param("pageToken") ? std::stoul(request.get_param_value("pageToken").substr(5)) : 0;
    json body = {{"files", json::array()}};
    for (std::size_t i = from; i < found.size() && i < from + size; ++i) body["files"].push_back(found[i]);
    if (from + size < found.size()) body["nextPageToken"] = "page-" + std::to_string(from + size);
    answer(response, 200, body);
  });

  guarded("POST", "/drive/v3/files", [this](const httplib::Request& request, httplib::Response& response) {
    const json body = parseOrNull(request.body);
    if (!body.is_object() || !body.contains("name")) {
      googleError(response, 400, "required", "Required");
      return;
    }
    // The prefix is "folder-" whatever mimeType was sent.
    const std::string id = nextId("folder-");
    File file;
    file.name = body["name"];
    file.mimeType = body.value("mimeType", std::string("application/octet-stream"));
    files_[id] = file;
    answer(response, 200, {{"id", id}});
  });

  guarded("PATCH", "/drive/v3/files/[^/]+", [this](const httplib::Request& request, httplib::Response& response) {
    const auto it = files_.find(segmentAfter(request.path, "/drive/v3/files/"));
    const json body = parseOrNull(request.body);
    if (it == files_.end()) return googleError(response, 404, "notFound", "File not found");
    // No other field is read; a body without "trashed" still gets 200 and the file as it stands.
    if (body.is_object() && body.contains("trashed")) it->second.trashed = body["trashed"];
    answer(response, 200, fileJson(it->first, it->second));
  });

  guarded("GET", "/drive/v3/files/[^/]+(/revisions(/[^/]+)?)?", [this](const httplib::Request& request, httplib::Response& response) {
    const auto it = files_.find(segmentAfter(request.path, "/drive/v3/files/"));
    if (it == files_.end()) return googleError(response, 404, "notFound", "File not found");
    const File& file = it->second;
    // What follows the id tells the three shapes apart: nothing for the file, "/revisions" for the
    // list, "/revisions/rev-3" for one of them.
    const std::string tail = request.path.substr(std::string("/drive/v3/files/").size() + it->first.size());
    const bool media = request.get_param_value("alt") == "media";
    if (tail.empty()) {
      if (media) return response.set_content(file.revisions.back().data, "application/octet-stream");
      return answer(response, 200, fileJson(it->first, file));
    }
    if (tail == "/revisions") {
      json list = json::array();
      for (const Revision& r : file.revisions)
        list.push_back({{"id", r.id}, {"modifiedTime", r.modified}, {"size", std::to_string(r.data.size())}});
      return answer(response, 200, {{"revisions", list}});
    }
    const std::string rev = tail.substr(std::string("/revisions/").size());
    for (const Revision& r : file.revisions)
      if (r.id == rev) {
        if (media) return response.set_content(r.data, "application/octet-stream");
        return answer(response, 200, {{"id", r.id}, {"modifiedTime", r.modified}, {"size", std::to_string(r.data.size())}});
      }
    googleError(response, 404, "notFound", "Revision not found");
  });

  // Opening a session: the metadata now, the content through the session's address.
  const auto open = [this](const httplib::Request& request, httplib::Response& response, const std::string& fileId) {
    const json body = parseOrNull(request.body);
    if (request.get_param_value("uploadType") != "resumable" || !body.is_object() ||
        request.get_header_value("X-Upload-Content-Length").empty())
      return googleError(response, 400, "badRequest", "Bad Request");
    // An empty fileId means a new file. Its id is drawn only once the content is complete, so an
    // abandoned session leaves nothing in files_.
    if (!fileId.empty() && !files_.count(fileId)) return googleError(response, 404, "notFound", "File not found");
    Upload upload;
    upload.fileId = fileId;
    upload.metadata = body;
    // Fixed here for the whole session: each probe and piece must state this same total.
    upload.size = std::stoul(request.get_header_value("X-Upload-Content-Length"));
    const std::string id = nextId("upload-");
    uploads_[id] = upload;
    ++opened_;
    // The path of the opening request is repeated, with or without a file id, and the PUT route
    // takes both; the session itself is found by upload_id alone.
    response.set_header("Location", baseUrl().toStdString() + request.path + "?uploadType=resumable&upload_id=" + id);
    response.status = 200;
  };
  guarded("POST", "/upload/drive/v3/files",
          [open](const httplib::Request& request, httplib::Response& response) { open(request, response, {}); });
  guarded("PATCH", "/upload/drive/v3/files/[^/]+", [open](const httplib::Request& request, httplib::Response& response) {
    if (request.get_param_value("keepRevisionForever") != "true") return googleError(response, 400, "badRequest", "keep");
    open(request, response, segmentAfter(request.path, "/upload/drive/v3/files/"));
  });
  guarded("PUT", "/upload/drive/v3/files(/[^/]+)?",
          [this](const httplib::Request& request, httplib::Response& response) { uploadPiece(request, response); });
}

void FakeDrive::uploadPiece(const httplib::Request& request, httplib::Response& response) {
  const auto it = uploads_.find(request.get_param_value("upload_id"));
  if (it == uploads_.end()) return googleError(response, 404, "notFound", "Not Found");
  // Each request to a known session uses up one count and erases that session, which from then on
  // gets 404 even with the count back at 0.
  if (expireSessions > 0) {
    --expireSessions;
    uploads_.erase(it);
    return googleError(response, 410, "backendError", "Gone");
  }
  Upload& upload = it->second;
  const auto progress = [&](bool withRange) {
    response.status = 308;
    // The end is inclusive: 5 bytes held give "bytes=0-4". With nothing held there is no header,
    // since 0 - 1 would wrap around.
    if (withRange && !upload.data.empty()) response.set_header("Range", "bytes=0-" + std::to_string(upload.data.size() - 1));
  };
  // Also answers a PUT repeated after completion, so a resend gets the file again without adding a
  // second revision.
  const auto finished = [&] {
    const File& file = files_.at(upload.done);
    answer(response, 200, fileJson(upload.done, file));
  };
  static const std::regex probe(R"(^bytes \*/(\d+)$)"), piece(R"(^bytes (\d+)-(\d+)/(\d+)$)");
  const std::string range = request.get_header_value("content-range");
  std::smatch m;
  if (std::regex_match(range, m, probe)) {
    if (std::stoul(m[1]) != upload.size) return googleError(response, 400, "badContentRange", "size");
    if (!upload.done.empty()) return finished();
    if (upload.size == 0 && request.body.empty()) {
      // An empty file is complete with its probe; otherwise the probe only asks.
    } else {
      return progress(true);
    }
  } else if (std::regex_match(range, m, piece)) {
    const std::size_t first = std::stoul(m[1]), last = std::stoul(m[2]);
    // The span must fit the body and the declared size and may not start beyond what is held. With
    // 10 of 20 bytes held, 8-14/20 is taken, while 12-19/20 would leave a gap and is refused.
    // Testing last < first before subtracting keeps the unsigned difference from wrapping.
    if (std::stoul(m[3]) != upload.size || last < first || last - first + 1 != request.body.size() || last >= upload.size ||
        first > upload.data.size())
      return googleError(response, 400, "badContentRange", "Bad content range");
    if (!upload.done.empty()) return finished();
    if (dropRangeOnce) {
      dropRangeOnce = false;
      // This piece and all earlier ones go, so the client has to begin again at byte 0.
      upload.data.clear();
      return progress(false);
    }
    std::string body = request.body;
    if (acceptOnlyOnce) {
      // With a limit of 4, the piece 0-9/10 leaves four bytes and the answer "bytes=0-3". A
      // shorter piece is taken whole and still uses up the limit.
      body = body.substr(0, *acceptOnlyOnce);
      acceptOnlyOnce.reset();
    }
    // Cutting back to the start of the piece lets an overlapping resend replace bytes instead of
    // doubling them: 10 held, a start at 8 and 7 new bytes make 15.
    upload.data.resize(first);
    upload.data += body;
    // Bytes sent again count again; those cut off or dropped above do not.
    received_ += body.size();
    if (upload.data.size() < upload.size) return progress(true);
  } else {
    return googleError(response, 400, "badContentRange", "Bad content range");
  }

  // Complete: the content becomes the head revision, the metadata is applied.
  const std::string id = upload.fileId.empty() ? nextId("file-") : upload.fileId;
  // Creates the entry for a new id and finds the existing one when content is replaced.
  File& file = files_[id];
  const json& metadata = upload.metadata;
  if (metadata.contains("name")) file.name = metadata["name"];
  if (metadata.contains("parents")) file.parents = metadata["parents"].get<std::vector<std::string>>();
  // Merged key by key, so properties the upload does not name keep their values, whereas parents
  // are replaced as a whole.
  if (metadata.contains("appProperties"))
    for (const auto& [key, value] : metadata["appProperties"].items()) file.appProperties[key] = value;
  if (metadata.contains("trashed")) file.trashed = metadata["trashed"];
  file.revisions.push_back({nextId("rev-"), upload.data, now()});
  // Has to be set before finished(), which looks the file up by it.
  upload.done = id;
  finished();
}

}  // namespace quvrel::test
