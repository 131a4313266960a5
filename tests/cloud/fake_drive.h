#pragma once

// Google Drive's version 3 API as the client meets it, on a local HTTPS test server with real
// state: files with parents, application properties, a bin and revisions; the search expressions
// the client uses, parsed literally (string literals with their escapes; any other expression is
// refused as Drive refuses it); paging; the resumable upload protocol with its sessions, status
// probes and 308 answers; errors in Google's error format.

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

class FakeDrive {
 public:
  struct Revision {
    std::string id;
    std::string data;
    std::string modified;
  };
  struct File {
    std::string name;
    std::string mimeType = "application/octet-stream";
    std::vector<std::string> parents;
    nlohmann::json appProperties = nlohmann::json::object();
    bool trashed = false;
    std::vector<Revision> revisions;  // oldest first
  };

  FakeDrive();

  HttpsTestServer& server() { return server_; }
  FakeProviderTokens& tokens() { return tokens_; }
  QString baseUrl() const { return server_.baseUrl(); }

  // --- state, read and seeded by tests
  std::string addFolder(const std::string& name);
  // A file with one revision; its "sha256" property is the data's unless properties say otherwise.
  std::string addFile(const std::string& name, const std::vector<std::string>& parents, const std::string& data,
                      nlohmann::json appProperties = nlohmann::json::object());
  // A new head revision, as another device's upload would make it.
  void addRevision(const std::string& fileId, const std::string& data, const std::string& sha256 = {});
  void setTrashed(const std::string& fileId, bool trashed);
  std::optional<File> file(const std::string& fileId) const;
  // The id of the file whose "quvrel_id" is the given one; "" when none.
  std::string fileOfProject(const std::string& projectId) const;
  std::vector<std::string> queries() const;  // every "q" received, decoded
  std::size_t bytesReceived() const;         // bytes of upload pieces taken
  int sessionsOpened() const;

  // --- behaviour
  std::size_t pageCap = 100;  // the most a page holds, whatever is asked
  // The next piece is answered 308 without a "range" header, and what the session held is lost.
  bool dropRangeOnce = false;
  // The next piece is taken only up to this many bytes, then answered 308 with its range.
  std::optional<std::size_t> acceptOnlyOnce;
  // Sessions answer 410 (gone), once or always.
  int expireSessions = 0;
  std::int64_t quotaLimit = 15000000000, quotaUsage = 4242;

 private:
  struct Upload {
    std::string fileId;  // "" for a new file
    nlohmann::json metadata;
    std::size_t size = 0;
    std::string data;
    std::string done;  // the file id once complete
  };

  nlohmann::json fileJson(const std::string& id, const File& file) const;  // under the mutex
  std::string nextId(const char* prefix);
  std::string now();
  void routes();
  void uploadPiece(const httplib::Request& request, httplib::Response& response);

  HttpsTestServer server_;
  FakeProviderTokens tokens_;
  mutable std::mutex mutex_;
  std::map<std::string, File> files_;
  std::map<std::string, Upload> uploads_;
  std::vector<std::string> queries_;
  std::size_t received_ = 0;
  int opened_ = 0;
  int counter_ = 0;
};

}  // namespace quvrel::test
