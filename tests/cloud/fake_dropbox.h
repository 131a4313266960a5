#pragma once

// Dropbox's version 2 API as the client meets it, on a local HTTPS test server with real state:
// the RPC routes (listing with paging and deleted entries, revisions, restore, space usage) and
// the content routes (upload sessions with their offsets, commits with strict conflicts,
// downloads by revision with the content hash in "Dropbox-API-Result"). The argument header is
// read as Dropbox reads it: ASCII only.

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fake_provider_tokens.h"
#include "https_test_server.h"

namespace quvrel::test {

// Dropbox's content hash of bytes: the SHA-256 of the 4 MiB blocks' SHA-256s.
std::string dropboxHashOf(const std::string& data);

class FakeDropbox {
 public:
  struct Revision {
    std::string rev;
    std::string data;
    std::string modified;
  };
  struct File {
    std::string display;  // "/Name [id].qvx"
    std::vector<Revision> revisions;  // oldest first
    bool deleted = false;
    bool folder = false;
  };

  FakeDropbox();

  HttpsTestServer& server() { return server_; }
  FakeProviderTokens& tokens() { return tokens_; }
  QString baseUrl() const { return server_.baseUrl(); }

  // --- state, read and seeded by tests (paths compare in lower case)
  void putFile(const std::string& display, const std::string& data);
  void deleteFile(const std::string& display);
  void addFolder(const std::string& display);
  std::optional<File> file(const std::string& path) const;
  std::vector<std::string> paths() const;
  // Bytes taken by appends and starts over all sessions.
  std::size_t bytesReceived() const;
  int sessionsStarted() const;

  // --- behaviour
  std::size_t pageSize = 1000;
  // The next append stores its bytes but answers 503, as if the answer was lost.
  bool loseNextAppendAnswer = false;
  // Sessions are forgotten: every append and finish answers not_found (once, or always).
  int forgetSessions = 0;
  bool forgetSessionsAlways = false;
  // The download's Dropbox-API-Result: with the content hash, without, or with a wrong one.
  enum class HashHeader { real, none, wrong } hashHeader = HashHeader::real;
  std::int64_t allocated = 2000000000, used = 12345;

 private:
  struct Session {
    std::string data;
  };

  nlohmann::json metadata(const std::string& lower, const File& file) const;  // under the mutex
  void routes();

  HttpsTestServer server_;
  FakeProviderTokens tokens_;
  mutable std::mutex mutex_;
  std::map<std::string, File> files_;  // by lower-case path
  std::map<std::string, Session> sessions_;
  std::map<std::string, std::vector<nlohmann::json>> cursors_;
  int counter_ = 0;
  std::size_t received_ = 0;
  int started_ = 0;
};

}  // namespace quvrel::test
