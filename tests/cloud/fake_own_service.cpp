/*
 * Plays the application's own cloud service for tests: sign-in with authorization codes and
 * tokens, projects uploaded in chunks and kept as revisions, and notes synced by a running cursor.
 * The constructor registers three groups of routes, which share their state under mutex_ with the
 * methods that tests call. The sign-in routes fill the set of access tokens that the cloud and
 * notes routes check. An upload is started, takes its chunks in any order, and becomes a project
 * revision on complete. Private helpers such as storeNote, issue and authorised do not lock, so
 * their callers must hold the mutex.
 */
#include "fake_own_service.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace quvrel::test {

namespace {

using nlohmann::json;

// One fixed time for every date sent here, so answers are repeatable but revisions cannot be
// ordered by date.
const char* const kCreatedAt = "2025-03-07T09:05:00Z";

// Gives lower-case hex. The complete route compares it as text with the digest the client sent, so
// that one has to be lower case too.
std::string sha256Hex(const std::string& data) {
  return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256).toHex().toStdString();
}

// The S256 form of a PKCE challenge: the raw digest in URL-safe base64 without padding, 43
// characters for 32 bytes. Hashing to hex first would not match a client's challenge.
std::string base64UrlSha256(const std::string& text) {
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
      .toStdString();
}

// Keeps a value in one piece inside a query: "a&b=c" becomes "a%26b%3Dc".
std::string encoded(const std::string& text) { return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString(); }

void answer(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

// The n-th piece of the decoded path ("/api/cloud/projects/<id>": 4 is the id).
std::string pathPart(const httplib::Request& request, std::size_t n) {
  // The path begins with a slash, so piece 0 is empty. In "/api/cloud/uploads/up-1/chunks/3" piece
  // 4 is "up-1" and piece 6 is "3".
  const QList<QByteArray> parts = QByteArray::fromStdString(request.path).split('/');
  // Past the end gives an empty string instead of reading outside the list.
  return n < std::size_t(parts.size()) ? parts[qsizetype(n)].toStdString() : std::string();
}

// Broken JSON, and JSON that is not an object, become an empty object. Callers can then use
// value() with defaults, which would throw on any other type.
json parseOrEmpty(const std::string& body) {
  json value = json::parse(body, nullptr, false);
  return value.is_object() ? value : json::object();
}

}  // namespace

// Splits into pairs before decoding, so an encoded & or = stays part of its value. If a key comes
// twice, the last one wins.
std::map<std::string, std::string> decodeForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  for (const QByteArray& pair : QByteArray::fromStdString(body).split('&')) {
    if (pair.isEmpty()) continue;
    // Only the first = separates: "k=a=b" gives the value "a=b". A pair without one is a key with
    // an empty value.
    const qsizetype eq = pair.indexOf('=');
    QByteArray key = eq < 0 ? pair : pair.left(eq), value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    // Plus signs turn into spaces before the percent decoding; the other way round a real plus,
    // sent as %2B, would be lost. "1%2B1+x" decodes to "1+1 x".
    key.replace('+', ' ');
    value.replace('+', ' ');
    fields[QByteArray::fromPercentEncoding(key).toStdString()] = QByteArray::fromPercentEncoding(value).toStdString();
  }
  return fields;
}

FakeOwnService::FakeOwnService() {
  routeOAuth();
  routeCloud();
  routeNotes();
}

// Goes through the same rule as notes from a client, so seeding a copy older than the stored one
// changes nothing.
void FakeOwnService::putServerNote(const std::string& project, const json& note) {
  std::lock_guard lock(mutex_);
  storeNote(project, note);
}

// Returns a copy that can be read without the lock. An unknown project gives an empty map and is
// not created; deleted notes are included with their mark.
std::map<std::string, FakeOwnService::ServerNote> FakeOwnService::serverNotes(const std::string& project) const {
  std::lock_guard lock(mutex_);
  const auto found = notes_.find(project);
  return found == notes_.end() ? std::map<std::string, ServerNote>{} : found->second;
}

// The later modified time wins; an older copy is ignored.
void FakeOwnService::storeNote(const std::string& project, const json& note) {
  const std::string uid = note.value("uid", "");
  // The uid is the key, so a note without one is dropped silently.
  if (uid.empty()) return;
  ServerNote& kept = notes_[project][uid];
  // Only a strictly later stored time refuses the new copy: stored 200 against 150 keeps the old,
  // 200 against 200 takes the new. A deleted note has no such protection and is replaced whatever
  // the times say.
  if (!kept.note.is_null() && !kept.deleted && kept.note.value("modified", 0ll) > note.value("modified", 0ll)) return;
  kept.note = note;
  kept.deleted = false;
  // Gives the note a new place in the order of changes, so that clients with an earlier cursor
  // receive it. An ignored copy returns before this and is not sent round again.
  kept.at = ++notesCursor_;
}

// One call does both directions: it stores what the client sends, then answers with what changed
// after the client's cursor. It does its own token check because it has to wait without the lock
// first.
void FakeOwnService::routeNotes() {
  server_.route("POST", "/api/cloud/projects/([^/]+)/notes", [this](const httplib::Request& request,
                                                                       httplib::Response& response) {
    std::chrono::milliseconds delay;
    {
      // Held just to read the delay. Pausing under the lock would hold up the other routes and the
      // test's own calls.
      std::lock_guard lock(mutex_);
      delay = notesDelay;
    }
    if (delay.count() > 0) server_.pause(delay);
    std::lock_guard lock(mutex_);
    if (!authorised(request)) {
      answer(response, 401, {{"error", "invalid_token"}});
      return;
    }
    // Answered before anything is stored, so a failed sync leaves the notes as they were and the
    // client has to send its changes again.
    if (notesFailure) {
      answer(response, notesFailure->first, notesFailure->second);
      return;
    }
    const std::string project = pathPart(request, 4);
    const json body = parseOrEmpty(request.body);
    const std::int64_t since = body.value("since", 0ll);
    for (const json& note : body.value("notes", json::array())) storeNote(project, note);
    // Runs after the notes are stored, so a uid found in both lists ends up deleted.
    for (const json& uid : body.value("deleted", json::array())) {
      if (!uid.is_string()) continue;
      ServerNote& kept = notes_[project][uid.get<std::string>()];
      // A deletion carries no time and always wins. The entry stays as a mark, even for a uid not
      // seen before, so that other clients hear of it.
      kept.deleted = true;
      kept.at = ++notesCursor_;
    }
    json changed = json::array();
    for (const auto& [uid, kept] : notes_[project]) {
      // The client sends the "at" of its last answer as since. With the cursor at 5 and since 5,
      // one sent note is stored at 6, comes back in this answer, and "at" is 6. The comparison
      // leaves out what stood at 5 already.
      if (kept.at <= since) continue;
      if (kept.deleted)
        changed.push_back({{"uid", uid}, {"deleted", true}});
      else
        changed.push_back(kept.note);
    }
    answer(response, 200, {{"notes", changed}, {"at", notesCursor_}});
  });
}

// Two random 64-bit numbers in base 36 after the prefix. Issuing only records the token for
// issuedTokens(); it becomes valid when the caller puts it into the matching set or map.
std::string FakeOwnService::issue(const char* prefix) {
  const quint64 a = QRandomGenerator::global()->generate64(), b = QRandomGenerator::global()->generate64();
  std::string token = std::string(prefix) + QByteArray::number(a, 36).toStdString() + QByteArray::number(b, 36).toStdString();
  issued_.push_back(token);
  return token;
}

bool FakeOwnService::authorised(const httplib::Request& request) const {
  const std::string header = request.get_header_value("authorization");
  // The scheme and its space are 7 characters, and the rest must be in the set. No time is
  // compared here, so a token does not run out through the expires_in that was sent with it.
  return header.rfind("Bearer ", 0) == 0 && accessTokens_.count(header.substr(7));
}

void FakeOwnService::routeOAuth() {
  server_.route("GET", "/oauth/authorize", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    const std::string redirect = request.get_param_value("redirect_uri");
    const std::string state = request.get_param_value("state");
    // Kept before the checks, so lastChallengeMethod() also tells what a refused request sent.
    challengeMethod_ = request.get_param_value("code_challenge_method");
    // The redirect must go to a port on the loopback address. A bad request is answered directly
    // with 400 and not by a redirect, as its address may be the very thing that is wrong.
    if (request.get_param_value("response_type") != "code" || request.get_param_value("client_id").empty() ||
        request.get_param_value("code_challenge").empty() || redirect.rfind("http://127.0.0.1:", 0) != 0) {
      answer(response, 400, {{"error", "invalid_request"}});
      return;
    }
    // Comes after the checks, so a denial goes to an accepted address, and with the state so the
    // client can match it to its request.
    if (denyAuthorization) {
      response.set_redirect(redirect + "/?error=access_denied&state=" + encoded(state));
      return;
    }
    const std::string code = issue("code-");
    // Binds the code to the challenge and the redirect address; the token route demands the
    // fitting verifier and the same address.
    codes_[code] = {request.get_param_value("code_challenge"), redirect};
    response.set_redirect(redirect + "/?code=" + encoded(code) + "&state=" + encoded(state));
  });

  server_.route("POST", "/oauth/token", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    // Counted before the checks, so refused requests are in tokenRequests() too.
    ++tokenRequests_;
    auto form = decodeForm(request.body);
    const std::string grant = form["grant_type"];
    if (form["client_id"].empty()) {
      answer(response, 401, {{"error", "invalid_client"}});
      return;
    }
    if (grant == "authorization_code") {
      const auto code = codes_.find(form["code"]);
      // The end test stands first, as the other two read through the iterator. The verifier is
      // hashed here and must give the challenge stored with the code.
      const bool good = code != codes_.end() && code->second.redirectUri == form["redirect_uri"] &&
                        base64UrlSha256(form["code_verifier"]) == code->second.challenge;
      // The result is worked out before this line because erasing ends the iterator. A wrong
      // verifier uses up the code as well.
      if (code != codes_.end()) codes_.erase(code);  // a code is good once
      if (!good) {
        answer(response, 400, {{"error", "invalid_grant"}});
        return;
      }
    } else if (grant == "refresh_token") {
      // The token is looked up but not removed, so it can be used again until
      // revokeRefreshTokens().
      if (!refreshTokens_.count(form["refresh_token"])) {
        answer(response, 400, {{"error", "invalid_grant"}});
        return;
      }
    } else {
      answer(response, 400, {{"error", "unsupported_grant_type"}});
      return;
    }
    json body = {{"access_token", issue("access-")}, {"token_type", "bearer"}};
    accessTokens_.insert(body["access_token"].get<std::string>());
    // A null leaves the field out; anything else is sent just as the test set it.
    if (!expiresIn.is_null()) body["expires_in"] = expiresIn;
    // The new refresh token joins the earlier ones and does not replace them.
    if (issueRefreshTokens) {
      body["refresh_token"] = issue("refresh-");
      refreshTokens_.insert(body["refresh_token"].get<std::string>());
    }
    answer(response, 200, body);
  });
}

void FakeOwnService::routeCloud() {
  // Every cloud route checks the bearer token first.
  const auto guarded = [this](auto handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      if (!authorised(request)) {
        answer(response, 401, {{"error", "invalid_token"}});
        return;
      }
      handler(request, response);
    };
  };

  server_.route("GET", "/api/cloud", guarded([this](const httplib::Request&, httplib::Response& response) {
    std::int64_t used = 0;
    for (const auto& [id, project] : projects_)
      for (const Revision& revision : project.revisions) used += std::int64_t(revision.data.size());
    answer(response, 200, {{"enabled", true}, {"quota_bytes", 1000000}, {"used_bytes", used},
                           {"chunk_size", std::to_string(chunkSize)}});
  }));

  server_.route("GET", "/api/cloud/projects", guarded([this](const httplib::Request&, httplib::Response& response) {
    json list = json::array();
    for (const auto& [id, project] : projects_) {
      json item = {{"id", id}, {"title", project.title}, {"kind", project.kind}};
      // A project without revisions is listed without these fields; back() on an empty vector
      // would be undefined.
      if (!project.revisions.empty()) {
        const Revision& current = project.revisions.back();
        item["revision"] = current.number;
        item["size"] = current.data.size();
        item["sha256"] = current.sha256;
        item["updated_at"] = kCreatedAt;
        item["device_name"] = current.device;
      }
      // The field is always there: null for a live project, a time for one in the bin.
      item["deleted_at"] = project.deleted ? json(kCreatedAt) : json();
      list.push_back(item);
    }
    answer(response, 200, {{"projects", list}});
  }));

  server_.route("GET", "/api/cloud/projects/([^/]+)/revisions",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                  const auto found = projects_.find(pathPart(request, 4));
                  if (found == projects_.end()) {
                    answer(response, 404, {{"error", "not_found"}});
                    return;
                  }
                  json list = json::array();
                  for (const Revision& revision : found->second.revisions)
                    list.push_back({{"revision", std::to_string(revision.number)}, {"size", revision.data.size()},
                                    {"created_at", kCreatedAt}, {"device_name", revision.device}});
                  answer(response, 200, {{"revisions", list}});
                }));

  server_.route("POST", "/api/cloud/projects/([^/]+)/uploads",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                  const std::string id = pathPart(request, 4);
                  json body = parseOrEmpty(request.body);
                  const auto found = projects_.find(id);
                  // A project that is new or has no revisions has nothing to conflict with, so
                  // base_revision is not looked at.
                  if (found != projects_.end() && !found->second.revisions.empty()) {
                    const int current = found->second.revisions.back().number;
                    // The upload must build on the newest revision: with 3 current, a base of 2 is
                    // answered by 409 and "3". A missing base_revision reads as null and conflicts
                    // as well.
                    if (!body["base_revision"].is_number_integer() || body["base_revision"].get<int>() != current) {
                      answer(response, 409, {{"error", "conflict"}, {"current_revision", std::to_string(current)}});
                      return;
                    }
                  }
                  Upload upload;
                  upload.project = id;
                  upload.title = body.value("title", "");
                  upload.kind = body.value("kind", "comic");
                  upload.size = body.value("size", std::int64_t(0));
                  upload.sha256 = body.value("sha256", "");
                  // Copied into the upload, so a test that changes chunkSize later does not
                  // disturb one already open.
                  upload.chunkSize = chunkSize;
                  // Rounds up, so a shorter last chunk counts: 10 bytes in chunks of 4 give (10 +
                  // 3) / 4 = 3. A size of 0 gives no chunks, and complete can follow at once.
                  upload.chunks = (upload.size + std::int64_t(chunkSize) - 1) / std::int64_t(chunkSize);
                  // The same 1000000 that the routes report as quota_bytes; an upload of exactly
                  // that size still passes.
                  if (upload.size > 1000000) {
                    answer(response, 413, {{"error", "quota"}, {"quota_bytes", 1000000}, {"used_bytes", 0}});
                    return;
                  }
                  const std::string uploadId = "up-" + std::to_string(++uploadCounter_);
                  // The project itself is not created or changed until the upload is completed.
                  uploads_[uploadId] = upload;
                  answer(response, 201, {{"upload_id", uploadId}, {"chunk_size", upload.chunkSize}, {"chunks", upload.chunks}});
                }));

  server_.route("PUT", "/api/cloud/uploads/([^/]+)/chunks/([0-9]+)",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                  const auto found = uploads_.find(pathPart(request, 4));
                  // forgetUploads makes the chunks fail but leaves the stored upload alone.
                  if (forgetUploads || found == uploads_.end()) {
                    answer(response, 404, {{"error", "no_upload"}});
                    return;
                  }
                  // The route's pattern lets only digits through, so there is no sign or text to
                  // deal with.
                  const std::int64_t n = std::stoll(pathPart(request, 6));
                  // Chunks count from 0: with 3 of them, 2 is the last one taken.
                  if (n >= found->second.chunks) {
                    answer(response, 422, {{"error", "bad_chunk"}});
                    return;
                  }
                  // Drops the chunk yet answers 204 as if it had arrived, so the loss first shows
                  // as "missing" on complete. The reset lets the second try be stored.
                  if (loseChunkOnce == n) {
                    loseChunkOnce.reset();
                  } else {
                    // Stored by number, so sending a chunk again replaces it and adds nothing
                    // twice.
                    found->second.received[n] = request.body;
                  }
                  response.status = 204;
                }));

  server_.route("POST", "/api/cloud/uploads/([^/]+)/complete",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                  const auto found = uploads_.find(pathPart(request, 4));
                  if (found == uploads_.end()) {
                    answer(response, 404, {{"error", "no_upload"}});
                    return;
                  }
                  Upload& upload = found->second;
                  json missing = json::array();
                  std::string data;
                  // Goes by number, so the order in which chunks arrived does not matter, and
                  // collects every gap for one answer.
                  for (std::int64_t n = 0; n < upload.chunks; ++n) {
                    const auto chunk = upload.received.find(n);
                    if (chunk == upload.received.end()) {
                      missing.push_back(n);
                    } else {
                      data += chunk->second;
                    }
                  }
                  // The upload stays open, so the client can send just the missing chunks and
                  // complete again.
                  if (!missing.empty()) {
                    answer(response, 422, {{"error", "incomplete"}, {"missing", missing}});
                    return;
                  }
                  if (sha256Hex(data) != upload.sha256 || std::int64_t(data.size()) != upload.size) {
                    // Unlike an incomplete upload, one with wrong bytes is thrown away, and the
                    // client has to start a new one.
                    uploads_.erase(found);
                    answer(response, 422, {{"error", "checksum_mismatch"}});
                    return;
                  }
                  Project& project = projects_[upload.project];
                  project.title = upload.title;
                  project.kind = upload.kind;
                  // A completed upload takes a project out of the bin.
                  project.deleted = false;
                  // Numbers come from the project's counter, which restore and addProject raise
                  // too, so a number is not given twice within a project.
                  project.revisions.push_back({++project.counter, data, upload.sha256, ""});
                  // Comes last among the uses of upload, which refers into this entry.
                  uploads_.erase(found);
                  answer(response, 201, {{"revision", std::to_string(project.counter)}, {"size", data.size()},
                                         {"created_at", kCreatedAt}, {"device_name", ""}});
                }));

  server_.route("GET", "/api/cloud/projects/([^/]+)/revisions/([^/]+)/download",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                  const auto found = projects_.find(pathPart(request, 4));
                  const Revision* revision = nullptr;
                  if (found != projects_.end())
                    for (const Revision& r : found->second.revisions)
                      if (std::to_string(r.number) == pathPart(request, 6)) revision = &r;
                  if (!revision) {
                    answer(response, 404, {{"error", "not_found"}});
                    return;
                  }
                  std::string digest = revision->sha256;
                  if (digestHeader == DigestHeader::upper) digest = QByteArray::fromStdString(digest).toUpper().toStdString();
                  // A well-formed digest of other data, so only a comparison with the received
                  // bytes shows the difference.
                  if (digestHeader == DigestHeader::wrong) digest = sha256Hex("something else");
                  if (digestHeader != DigestHeader::none) response.set_header("x-content-sha256", digest);
                  response.status = 200;
                  response.set_content(revision->data, "application/octet-stream");
                }));

  server_.route("POST", "/api/cloud/projects/([^/]+)/restore",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                  const auto found = projects_.find(pathPart(request, 4));
                  if (found == projects_.end()) {
                    answer(response, 404, {{"error", "not_found"}});
                    return;
                  }
                  Project& project = found->second;
                  json body = parseOrEmpty(request.body);
                  // The contains test tells an explicit null from a missing field. Without it
                  // body["revision"] would create a null for a missing one, and the call would
                  // count as a restore from the bin. As it is, a missing revision ends in 422.
                  if (body.contains("revision") && body["revision"].is_null()) {
                    project.deleted = false;  // out of the bin
                  } else if (body["revision"].is_number_integer()) {
                    const int wanted = body["revision"].get<int>();
                    const Revision* old = nullptr;
                    for (const Revision& r : project.revisions)
                      if (r.number == wanted) old = &r;
                    if (!old) {
                      answer(response, 404, {{"error", "not_found"}});
                      return;
                    }
                    // Copied first because old points into the vector that push_back may move.
                    // With revisions 1 to 3, restoring 1 adds a number 4 with the data of 1;
                    // nothing is removed.
                    Revision copy = *old;
                    copy.number = ++project.counter;
                    project.revisions.push_back(copy);
                  } else {
                    answer(response, 422, {{"error", "bad_revision"}});
                    return;
                  }
                  answer(response, 200, json::object());
                }));
}

// For an id that exists already, the title and the bin mark are replaced and the revisions are
// added after the old ones, numbered onward.
void FakeOwnService::addProject(const std::string& id, const std::string& title,
                                const std::vector<std::string>& revisions, bool deleted) {
  std::lock_guard lock(mutex_);
  Project& project = projects_[id];
  project.title = title;
  project.kind = "drawing";
  project.deleted = deleted;
  for (const std::string& data : revisions) project.revisions.push_back({++project.counter, data, sha256Hex(data), "atelier"});
}

// A copy, so the test can look at it while requests go on. A project in the bin is returned as
// well.
std::optional<FakeOwnService::Project> FakeOwnService::project(const std::string& id) const {
  std::lock_guard lock(mutex_);
  const auto found = projects_.find(id);
  if (found == projects_.end()) return std::nullopt;
  return found->second;
}

// Names uploads still open: completing one, or failing its checksum, takes it out.
std::vector<std::string> FakeOwnService::uploadIds() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, upload] : uploads_) ids.push_back(id);
  return ids;
}

// Access tokens go on working, so a client notices only at its next refresh.
void FakeOwnService::revokeRefreshTokens() {
  std::lock_guard lock(mutex_);
  refreshTokens_.clear();
}

// The next cloud call gets 401, while a refresh token can still fetch a new access token.
void FakeOwnService::revokeAccessTokens() {
  std::lock_guard lock(mutex_);
  accessTokens_.clear();
}

std::vector<std::string> FakeOwnService::issuedTokens() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> tokens;
  for (const std::string& t : issued_)
    if (t.rfind("code-", 0) != 0) tokens.push_back(t);
  return tokens;
}

int FakeOwnService::tokenRequests() const {
  std::lock_guard lock(mutex_);
  return tokenRequests_;
}

std::string FakeOwnService::lastChallengeMethod() const {
  std::lock_guard lock(mutex_);
  return challengeMethod_;
}

}  // namespace quvrel::test
