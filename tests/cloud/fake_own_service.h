#pragma once

// The makers' service as the application's clients meet it, on a local HTTPS test server: an
// OAuth code flow with PKCE (authorize, token), and the cloud place under "/api/cloud" with real
// state — projects, a revision counter per project, uploads with their chunks, digests and a bin.

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "https_test_server.h"

namespace quvrel::test {

class FakeOwnService {
 public:
  static constexpr const char* kClientId = "quvrel-desktop";

  struct Revision {
    int number = 0;
    std::string data;
    std::string sha256;
    std::string device;
  };
  struct Project {
    std::string title;
    std::string kind;
    std::vector<Revision> revisions;  // oldest first
    int counter = 0;
    bool deleted = false;
  };

  FakeOwnService();

  HttpsTestServer& server() { return server_; }
  QString baseUrl() const { return server_.baseUrl(); }

  // --- state, read and seeded by tests
  void addProject(const std::string& id, const std::string& title, const std::vector<std::string>& revisions,
                  bool deleted = false);
  std::optional<Project> project(const std::string& id) const;
  std::vector<std::string> uploadIds() const;

  // --- behaviour
  std::size_t chunkSize = 5;
  // The token endpoint's "expires_in" (absent when null) and whether it hands out refresh tokens.
  nlohmann::json expiresIn = 3600;
  bool issueRefreshTokens = true;
  // The authorize endpoint sends the browser back with error=access_denied.
  bool denyAuthorization = false;
  // Every chunk answers 404, as if the service had forgotten the upload.
  bool forgetUploads = false;
  // The chunk of this number is dropped once it has been accepted (the completion then misses it).
  std::optional<int> loseChunkOnce;
  // The download's x-content-sha256 header: in capitals, or wrong.
  enum class DigestHeader { lower, upper, wrong, none } digestHeader = DigestHeader::lower;

  // --- the notes server of each project: a cursor "at" that grows with every stored change; an
  // answer holds every note changed after the request's "since", the ones just sent included.
  struct ServerNote {
    nlohmann::json note;  // uid, text, colour, x, y, created, modified
    bool deleted = false;
    std::int64_t at = 0;
  };
  // Stores a note as if another computer had sent it.
  void putServerNote(const std::string& project, const nlohmann::json& note);
  std::map<std::string, ServerNote> serverNotes(const std::string& project) const;
  // The notes endpoint waits this long before it reads the request (the client edits meanwhile).
  std::chrono::milliseconds notesDelay{0};
  // A status the notes endpoint answers instead, with its body.
  std::optional<std::pair<int, nlohmann::json>> notesFailure;

  // Refresh tokens stop working; access tokens stop being accepted.
  void revokeRefreshTokens();
  void revokeAccessTokens();

  // Every access and refresh token handed out so far.
  std::vector<std::string> issuedTokens() const;
  int tokenRequests() const;
  // What the authorize endpoint last saw.
  std::string lastChallengeMethod() const;

 private:
  struct Grant {
    std::string challenge;
    std::string redirectUri;
  };
  struct Upload {
    std::string project;
    std::string title, kind;
    std::int64_t size = 0;
    std::string sha256;
    std::size_t chunkSize = 0;
    std::int64_t chunks = 0;
    std::map<std::int64_t, std::string> received;
  };

  bool authorised(const httplib::Request& request) const;  // under the mutex
  std::string issue(const char* prefix);
  void routeOAuth();
  void routeCloud();
  void routeNotes();
  void storeNote(const std::string& project, const nlohmann::json& note);  // under the mutex

  HttpsTestServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, Grant> codes_;
  std::set<std::string> accessTokens_;
  std::set<std::string> refreshTokens_;
  std::vector<std::string> issued_;
  int tokenRequests_ = 0;
  std::string challengeMethod_;
  std::map<std::string, Project> projects_;
  std::map<std::string, Upload> uploads_;
  int uploadCounter_ = 0;
  std::map<std::string, std::map<std::string, ServerNote>> notes_;
  std::int64_t notesCursor_ = 0;
};

// The form fields of an x-www-form-urlencoded body, decoded ("+" as a blank).
std::map<std::string, std::string> decodeForm(const std::string& body);

}  // namespace quvrel::test
