/*
 * Answers Dropbox API calls from maps in memory: files with their revisions, open upload sessions
 * and listing cursors. The constructor registers the routes; after that a request passes the token
 * check, has its arguments parsed from header or body, and runs its handler under mutex_. The
 * public methods that touch the maps take the same mutex, so handlers use the maps directly and
 * must not call those methods. Uploaded bytes gather in a session through start and append and
 * become a file revision at finish. One counter numbers revisions, sessions and cursors, so a
 * number is not used twice.
 */
#include "fake_dropbox.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <algorithm>

namespace quvrel::test {

namespace {

using nlohmann::json;

// Block size of the content hash, 4 MiB. Another value would change the hash of data longer than
// one block.
constexpr std::size_t kBlock = 4194304;

// Goes through QString so that letters outside ASCII are lowered too; lowering byte by byte would
// miss them in UTF-8. The result is the key of files_.
std::string lowerPath(const std::string& path) { return QString::fromStdString(path).toLower().toStdString(); }

void answer(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

// Sets status 409, so a caller that needs another status has to overwrite it after this call.
void endpointError(httplib::Response& response, const std::string& summary, json error) {
  answer(response, 409, {{"error_summary", summary}, {"error", std::move(error)}});
}

// What Dropbox says when a request is malformed: 400 with a line of plain text.
void badRequest(httplib::Response& response, const std::string& text) {
  response.status = 400;
  response.set_content("Error in call to API function: " + text, "text/plain; charset=utf-8");
}

// The arguments of a content call: the header must be ASCII and JSON.
std::optional<json> headerArguments(const httplib::Request& request, httplib::Response& response) {
  if (!request.has_header("Dropbox-API-Arg")) {
    badRequest(response, "missing Dropbox-API-Arg");
    return std::nullopt;
  }
  const std::string text = request.get_header_value("Dropbox-API-Arg");
  // Read as unsigned char, a UTF-8 byte such as 0xC3 is 195 and fails the upper bound; as a signed
  // char it would be negative.
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) {
      badRequest(response, "could not decode input as JSON: Dropbox-API-Arg must be ASCII");
      return std::nullopt;
    }
  // With exceptions switched off, broken JSON gives a discarded value, which is not an object and
  // so takes the same error path as an array or a number.
  json value = json::parse(text, nullptr, false);
  if (!value.is_object()) {
    badRequest(response, "could not decode input as JSON");
    return std::nullopt;
  }
  return value;
}

std::optional<json> bodyArguments(const httplib::Request& request, httplib::Response& response) {
  // A call without arguments, such as the space usage, may send no body. This comes before the
  // content type check, so such a call needs no content type either.
  if (request.body.empty()) return json::object();
  // Tests the beginning of the value only, so "application/json; charset=utf-8" passes as well.
  if (request.get_header_value("content-type").rfind("application/json", 0) != 0) {
    badRequest(response, "bad content type");
    return std::nullopt;
  }
  json value = json::parse(request.body, nullptr, false);
  if (!value.is_object()) {
    badRequest(response, "could not decode input as JSON");
    return std::nullopt;
  }
  return value;
}

// "/a/b.qvx" gives "b.qvx"; a name without a slash comes back whole.
std::string nameOf(const std::string& display) {
  const auto slash = display.rfind('/');
  return slash == std::string::npos ? display : display.substr(slash + 1);
}

}  // namespace

// Joins the raw 32-byte digests of the blocks and hashes the result; hex comes only at the end. 5
// MiB makes one block of 4 MiB and one of 1 MiB, so 64 bytes go into the last hash. Empty data
// skips the loop and gives the SHA-256 of nothing.
std::string dropboxHashOf(const std::string& data) {
  QByteArray joined;
  for (std::size_t at = 0; at < data.size(); at += kBlock)
    joined += QCryptographicHash::hash(QByteArray::fromStdString(data.substr(at, kBlock)), QCryptographicHash::Sha256);
  return QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex().toStdString();
}

// tokens_ is built from server_, which works because the header declares server_ first. The routes
// come last, when both exist.
FakeDropbox::FakeDropbox() : tokens_(server_) { routes(); }

// Adds a revision on top of the older ones instead of replacing them, and brings a deleted file
// back.
void FakeDropbox::putFile(const std::string& display, const std::string& data) {
  std::lock_guard lock(mutex_);
  File& file = files_[lowerPath(display)];
  file.display = display;
  file.deleted = false;
  char rev[16];
  // Nine characters, a zero and eight hex digits: counter 26 gives "00000001a".
  std::snprintf(rev, sizeof rev, "0%08x", ++counter_);
  // The remainder keeps the seconds between 10 and 59, which are two digits: counter 49 gives 59
  // and counter 50 gives 10 again. The order of revisions is therefore their place in the vector,
  // not this time.
  file.revisions.push_back({rev, data, "2025-03-07T09:05:" + std::to_string(10 + counter_ % 50) + "Z"});
}

// Sets a mark and leaves the revisions, so that list_revisions, restore and a download by revision
// still find them.
void FakeDropbox::deleteFile(const std::string& display) {
  std::lock_guard lock(mutex_);
  files_[lowerPath(display)].deleted = true;
}

void FakeDropbox::addFolder(const std::string& display) {
  std::lock_guard lock(mutex_);
  File& file = files_[lowerPath(display)];
  file.display = display;
  file.folder = true;
}

// Returns a copy, which the test can read after the lock is gone while requests go on changing the
// map. A deleted file is returned too, with its mark set; nullopt means the path was never stored.
std::optional<FakeDropbox::File> FakeDropbox::file(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = files_.find(lowerPath(path));
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// Includes folders and deleted files, in the order of their lower-case paths.
std::vector<std::string> FakeDropbox::paths() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const auto& [lower, file] : files_) paths.push_back(file.display);
  return paths;
}

// Finish adds the bytes of its own body as well. A refused append or finish adds nothing, so a
// test can tell how much was sent again.
std::size_t FakeDropbox::bytesReceived() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int FakeDropbox::sessionsStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

// Expects the caller to hold mutex_ and must not take it itself, as std::mutex cannot be locked
// twice by one thread.
json FakeDropbox::metadata(const std::string& lower, const File& file) const {
  json entry = {{"name", nameOf(file.display)}, {"path_lower", lower}, {"path_display", file.display}};
  if (file.folder) {
    entry[".tag"] = "folder";
  } else if (file.deleted || file.revisions.empty()) {
    entry[".tag"] = "deleted";
  } else {
    const Revision& head = file.revisions.back();
    entry[".tag"] = "file";
    entry["id"] = "id:" + lower;
    entry["rev"] = head.rev;
    entry["size"] = head.data.size();
    entry["server_modified"] = head.modified;
    entry["content_hash"] = dropboxHashOf(head.data);
  }
  return entry;
}

// Handlers get arguments that are already known to be a JSON object, so value() with a default
// works on them directly.
void FakeDropbox::routes() {
  // Every route checks the bearer token first, as Dropbox does, then reads its arguments.
  using Handler = std::function<void(const json& arguments, const httplib::Request&, httplib::Response&)>;
  // RPC calls take their arguments from the body, content calls from the header.
  const auto add = [this](const std::string& route, bool inHeader, Handler handler) {
    server_.route("POST", "/2/" + route, [this, inHeader, handler](const httplib::Request& request, httplib::Response& response) {
      if (!tokens_.authorised(request)) {
        endpointError(response, "expired_access_token/", {{".tag", "expired_access_token"}});
        // Has to follow endpointError, which has just set 409.
        response.status = 401;
        return;
      }
      const std::optional<json> arguments = inHeader ? headerArguments(request, response) : bodyArguments(request, response);
      // The parser has already written its error answer by now.
      if (!arguments) return;
      // Held until the handler returns, so the iterators and pointers it takes into the maps stay
      // good against other requests.
      std::lock_guard lock(mutex_);
      handler(*arguments, request, response);
    });
  };
  const auto rpc = [add](const std::string& route, Handler handler) { add(route, false, std::move(handler)); };
  const auto content = [add](const std::string& route, Handler handler) { add(route, true, std::move(handler)); };

  rpc("users/get_space_usage", [this](const json&, const httplib::Request&, httplib::Response& response) {
    answer(response, 200, {{"used", used}, {"allocation", {{".tag", "individual"}, {"allocated", allocated}}}});
  });

  // Sends the first pageSize entries and stores the rest under a new cursor. With a page size of
  // 2, five entries go out as 2, 2 and 1, and has_more is true, true and false. The last page gets
  // a cursor too, whose stored rest is empty. The entries were made when the listing began, so
  // later changes to files do not show in its later pages.
  const auto page = [this](std::vector<json> entries, httplib::Response& response) {
    const std::size_t count = std::min(pageSize, entries.size());
    json body = {{"entries", json(std::vector<json>(entries.begin(), entries.begin() + long(count)))}};
    entries.erase(entries.begin(), entries.begin() + long(count));
    const std::string cursor = "cursor-" + std::to_string(++counter_);
    body["cursor"] = cursor;
    body["has_more"] = !entries.empty();
    cursors_[cursor] = std::move(entries);
    answer(response, 200, body);
  };
  rpc("files/list_folder", [this, page](const json& arguments, const httplib::Request&, httplib::Response& response) {
    if (arguments.value("path", std::string("?")) != "") {
      endpointError(response, "path/not_found/", {{".tag", "path"}});
      return;
    }
    const bool deleted = arguments.value("include_deleted", false);
    std::vector<json> entries;
    for (const auto& [lower, file] : files_) {
      json entry = metadata(lower, file);
      // Deleted files are left out unless the call asked for them.
      if (entry[".tag"] != "deleted" || deleted) entries.push_back(entry);
    }
    page(std::move(entries), response);
  });
  rpc("files/list_folder/continue", [this, page](const json& arguments, const httplib::Request&, httplib::Response& response) {
    const auto it = cursors_.find(arguments.value("cursor", std::string()));
    if (it == cursors_.end()) {
      endpointError(response, "reset/", {{".tag", "reset"}});
      return;
    }
    // The rest is moved out before the erase destroys it. A cursor works once, and page() hands
    // out the next; using an old one again answers reset.
    std::vector<json> rest = std::move(it->second);
    cursors_.erase(it);
    page(std::move(rest), response);
  });

  rpc("files/list_revisions", [this](const json& arguments, const httplib::Request&, httplib::Response& response) {
    const auto it = files_.find(lowerPath(arguments.value("path", std::string())));
    if (it == files_.end() || it->second.folder) {
      endpointError(response, "path/not_found/", {{".tag", "path"}});
      return;
    }
    const std::size_t limit = arguments.value("limit", 10);
    json entries = json::array();
    const auto& revisions = it->second.revisions;
    // Stored oldest first, so walking backwards answers newest first and the limit cuts off the
    // oldest.
    for (auto r = revisions.rbegin(); r != revisions.rend() && entries.size() < limit; ++r)
      entries.push_back({{"name", nameOf(it->second.display)}, {"path_lower", it->first}, {"rev", r->rev},
                         {"size", r->data.size()}, {"server_modified", r->modified}});
    answer(response, 200, {{"is_deleted", it->second.deleted}, {"entries", entries}});
  });

  rpc("files/restore", [this](const json& arguments, const httplib::Request&, httplib::Response& response) {
    const auto it = files_.find(lowerPath(arguments.value("path", std::string())));
    const std::string rev = arguments.value("rev", std::string());
    if (it == files_.end()) {
      endpointError(response, "path_lookup/not_found/", {{".tag", "path_lookup"}});
      return;
    }
    File& file = it->second;
    const auto found = std::find_if(file.revisions.begin(), file.revisions.end(), [&](const Revision& r) { return r.rev == rev; });
    if (found == file.revisions.end()) {
      endpointError(response, "invalid_revision/", {{".tag", "invalid_revision"}});
      return;
    }
    char next[16];
    std::snprintf(next, sizeof next, "0%08x", ++counter_);
    // Restoring adds a copy as the newest revision and keeps the history. The copy is complete
    // before push_back can move the vector's storage; after this line found may no longer be used.
    file.revisions.push_back({next, found->data, "2025-03-08T10:00:00Z"});
    file.deleted = false;
    answer(response, 200, metadata(it->first, file));
  });

  content("files/upload_session/start", [this](const json&, const httplib::Request& request, httplib::Response& response) {
    const std::string id = "session-" + std::to_string(++counter_);
    // The body of the start call already counts: after a start with 100 bytes the next cursor must
    // name offset 100.
    sessions_[id].data = request.body;
    received_ += request.body.size();
    ++started_;
    answer(response, 200, {{"session_id", id}});
  });

  // The session a cursor names, or the error answer that says why there is none.
  const auto session = [this](const json& cursor, httplib::Response& response, const char* prefix) -> Session* {
    const auto it = sessions_.find(cursor.value("session_id", std::string()));
    if (it == sessions_.end() || forgetSessionsAlways || forgetSessions > 0) {
      // Each refused call uses up one count. The session itself is kept, so once the count is at
      // zero the same id works again.
      if (forgetSessions > 0) --forgetSessions;
      endpointError(response, std::string(prefix) + "not_found/", {{".tag", "not_found"}});
      return nullptr;
    }
    const std::size_t offset = cursor.value("offset", std::size_t(0));
    // The offset must equal the bytes held. If the client says 100 and the session has 150, the
    // answer carries correct_offset 150 and the client can go on from there.
    if (offset != it->second.data.size()) {
      endpointError(response, std::string(prefix) + "incorrect_offset/.",
                    {{".tag", "incorrect_offset"}, {"correct_offset", it->second.data.size()}});
      return nullptr;
    }
    return &it->second;
  };

  content("files/upload_session/append_v2",
          [this, session](const json& arguments, const httplib::Request& request, httplib::Response& response) {
            Session* open = session(arguments.value("cursor", json::object()), response, "");
            if (!open) return;
            open->data += request.body;
            received_ += request.body.size();
            // Comes after the bytes are stored, so a repeat at the old offset meets
            // incorrect_offset rather than storing them twice.
            if (loseNextAppendAnswer) {
              loseNextAppendAnswer = false;
              answer(response, 503, json::object());
              return;
            }
            // The body is a JSON null.
            answer(response, 200, nullptr);
          });

  content("files/upload_session/finish",
          [this, session](const json& arguments, const httplib::Request& request, httplib::Response& response) {
            const json commit = arguments.value("commit", json::object());
            // The defaults are the refused values, so a commit has to send both fields itself.
            if (!commit.value("strict_conflict", false) || commit.value("autorename", true)) {
              badRequest(response, "this fake only commits with strict conflicts and without renaming");
              return;
            }
            Session* open = session(arguments.value("cursor", json::object()), response, "lookup_failed/");
            if (!open) return;
            const std::string display = commit.value("path", std::string());
            const std::string lower = lowerPath(display);
            const auto existing = files_.find(lower);
            const bool live = existing != files_.end() && !existing->second.deleted && !existing->second.revisions.empty();
            const json mode = commit.value("mode", json("add"));
            // "add" conflicts with a live file. An update needs a live file whose newest rev is
            // the one named: head "000000002" against "000000001" is a conflict, and so is
            // updating a deleted file. The test of live stands before the use of existing, which
            // may be the end iterator. Any other mode is a conflict.
            const bool conflict = mode == "add" ? live
                                                : !mode.is_object() || mode.value(".tag", "") != "update" || !live ||
                                                      existing->second.revisions.back().rev != mode.value("update", "");
            if (conflict) {
              endpointError(response, "path/conflict/file/..", {{".tag", "path"}, {"reason", {{".tag", "conflict"}}}});
              // The session stays, so the client can finish it again with another path or mode.
              return;
            }
            File& file = files_[lower];
            // A live file keeps the spelling it has; a new or deleted one takes that of the
            // commit.
            if (file.display.empty() || !live) file.display = display;
            file.deleted = false;
            char rev[16];
            std::snprintf(rev, sizeof rev, "0%08x", ++counter_);
            // Finish may bring the last bytes itself: 150 in the session and 20 in the body make a
            // file of 170.
            file.revisions.push_back({rev, open->data + request.body, "2025-03-09T11:00:00Z"});
            received_ += request.body.size();
            // Erased only now, because open points into this entry and was read just above.
            sessions_.erase(arguments["cursor"].value("session_id", std::string()));
            answer(response, 200, metadata(lower, file));
          });

  content("files/download", [this](const json& arguments, const httplib::Request&, httplib::Response& response) {
    const std::string path = arguments.value("path", std::string());
    // Serves revisions by "rev:" only, deleted files included; a path by name falls through to
    // not_found.
    if (path.rfind("rev:", 0) == 0)
      for (const auto& [lower, file] : files_)
        for (const Revision& r : file.revisions)
          if (r.rev == path.substr(4)) {
            json result = {{"name", nameOf(file.display)}, {"path_lower", lower}, {"rev", r.rev}, {"size", r.data.size()}};
            if (hashHeader == HashHeader::real) result["content_hash"] = dropboxHashOf(r.data);
            // A well-formed hash that belongs to other bytes, so the client can notice it only by
            // comparing.
            if (hashHeader == HashHeader::wrong) result["content_hash"] = dropboxHashOf(r.data + "x");
            response.set_header("Dropbox-API-Result", result.dump(-1, ' ', true));
            response.status = 200;
            response.set_content(r.data, "application/octet-stream");
            return;
          }
    endpointError(response, "path/not_found/..", {{".tag", "path"}});
  });
}

}  // namespace quvrel::test
