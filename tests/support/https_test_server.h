#pragma once

// A local HTTPS server for the network clients' tests: cpp-httplib over TLS on 127.0.0.1 with a
// port the system picks, serving from its own threads. Tests add routes, read back every request
// it received, and make it misbehave (a status, a dropped connection, a stall, a slow body).

#include <QString>
#include <QUrl>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "test_certificates.h"

namespace quvrel::test {

// A request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string path;
  std::string target;  // path and query as sent
  httplib::Headers headers;
  std::string body;

  bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
  // The first value of the header (names compare without case); "" when absent.
  std::string header(const std::string& name) const;
};

// What the server does with one request instead of, or before, its route's answer.
struct TestFault {
  enum class Kind { answer, drop, stallHead, stallBody, slowBody };
  Kind kind = Kind::answer;
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::size_t bytes = 0;      // drop, stallBody: sent before; slowBody: in all
  std::size_t piece = 1;      // slowBody: sent at a time
  std::chrono::milliseconds duration{0};  // stallHead, stallBody: the stall; slowBody: between pieces

  // Answers with this status and body, whatever the route.
  static TestFault answer(int status, std::string body = {}, std::string contentType = "application/json");
  // Announces more than it sends: the head and the first bytes, then the connection is closed.
  static TestFault dropAfter(std::size_t bytes);
  // Waits before the route answers.
  static TestFault stallBeforeHead(std::chrono::milliseconds duration);
  // Sends the head and the first bytes of a body, waits, then sends the rest.
  static TestFault stallInBody(std::size_t bytesFirst, std::chrono::milliseconds duration, std::size_t total);
  // Sends a body of total bytes a piece at a time, with a pause before each piece.
  static TestFault slowBody(std::size_t total, std::size_t piece, std::chrono::milliseconds pause);
};

class HttpsTestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Starts serving at once; throws std::runtime_error when it cannot.
  explicit HttpsTestServer(const TestPki& pki = trustedTestPki());
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:<port>", the base address the clients under test are given.
  QString baseUrl() const;
  QUrl url(const QString& pathAndQuery) const { return QUrl(baseUrl() + pathAndQuery); }

  // A route: the method and a regular expression that the whole path must match. A later route
  // wins over an earlier one; a request without route gets 404 and an empty body.
  void route(const std::string& method, const std::string& pathPattern, Handler handler);

  // The next requests, in order, get these faults.
  void addFault(TestFault fault);

  std::vector<RecordedRequest> requests() const;
  void clearRequests();

  // Waits for the duration, or less when the server stops meanwhile (then false): for handlers
  // that stall.
  bool pause(std::chrono::milliseconds duration) const;

  // Stops serving; a stalled handler is woken. Called by the destructor.
  void stop();

 private:
  struct Route {
    std::string method;
    std::regex path;
    Handler handler;
  };

  bool stopped() const;
  void dispatch(const httplib::Request& request, httplib::Response& response);
  void applyFault(const TestFault& fault, const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<Route> routes_;
  std::deque<TestFault> faults_;
  std::vector<RecordedRequest> requests_;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
int refusingPort();

// A listener on 127.0.0.1 that never accepts: connections open, then nothing ever answers.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace quvrel::test
