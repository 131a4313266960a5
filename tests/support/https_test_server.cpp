/*
 * Answers HTTPS requests on the loopback interface with routes and queued faults, so that clients
 * meet both ordinary replies and broken connections. The server's threads call dispatch, which
 * records the request, takes the oldest fault and finds a route under one mutex, then answers with
 * the lock released. Faults that cut or slow a body install content providers, which the library
 * runs after dispatch has returned. Their stalls go through pause, which waits on a condition
 * variable that stop signals, so shutdown need not sit out a long stall. The helpers at the end
 * supply ports that refuse connections or leave them unanswered.
 */
#include "https_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace quvrel::test {

namespace {

std::string filler(std::size_t n) { return std::string(n, 'x'); }

// Binds a TCP socket to 127.0.0.1 with a port the system picks; the socket and its port.
std::pair<int, int> bindLoopback() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system to pick a free port, so getsockname has to read back which one it was.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // The caller owns the descriptor and has to close it; the port is converted from network byte
  // order.
  return {fd, ntohs(address.sin_port)};
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  // A header sent with an empty value and an absent one both give ""; hasHeader tells them apart.
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

TestFault TestFault::answer(int status, std::string body, std::string contentType) {
  TestFault f;
  f.kind = Kind::answer;
  f.status = status;
  f.body = std::move(body);
  f.contentType = std::move(contentType);
  return f;
}

TestFault TestFault::dropAfter(std::size_t bytes) {
  TestFault f;
  f.kind = Kind::drop;
  f.bytes = bytes;
  return f;
}

TestFault TestFault::stallBeforeHead(std::chrono::milliseconds duration) {
  TestFault f;
  f.kind = Kind::stallHead;
  f.duration = duration;
  return f;
}

TestFault TestFault::stallInBody(std::size_t bytesFirst, std::chrono::milliseconds duration, std::size_t total) {
  TestFault f;
  f.kind = Kind::stallBody;
  f.bytes = bytesFirst;
  f.duration = duration;
  // For this kind, piece holds the length of the whole body. The maximum keeps total - offset from
  // wrapping below zero: with 50 bytes first and a total of 10, the body is 50 bytes long and
  // complete before any stall.
  f.piece = std::max(total, bytesFirst);
  return f;
}

TestFault TestFault::slowBody(std::size_t total, std::size_t piece, std::chrono::milliseconds pause) {
  TestFault f;
  f.kind = Kind::slowBody;
  f.bytes = total;
  // A piece of 0 would send nothing and leave the offset where it is, so the body would never end.
  f.piece = std::max<std::size_t>(piece, 1);
  f.duration = pause;
  return f;
}

HttpsTestServer::HttpsTestServer(const TestPki& pki) {
  server_ = std::make_unique<httplib::SSLServer>(pki.serverCertificate.toUtf8().constData(),
                                                 pki.serverKey.toUtf8().constData());
  if (!server_->is_valid()) throw std::runtime_error("the test server's certificate does not load");
  server_->set_tcp_nodelay(true);  // no delayed acknowledgement between a head and its body
  server_->set_keep_alive_timeout(1);
  server_->set_read_timeout(std::chrono::seconds(5));
  server_->set_write_timeout(std::chrono::seconds(5));
  const httplib::Server::Handler handler = [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response);
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Patch(".*", handler);
  server_->Delete(".*", handler);
  server_->Options(".*", handler);
  // Binding happens on the constructor's thread, so the port is known and a failure can be thrown
  // before there is a thread to join.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test server cannot bind 127.0.0.1");
  // The constructor then waits until the loop runs, because the library's stop has no effect on a
  // server that is not running yet and the join in stop would then hang.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsTestServer::~HttpsTestServer() { stop(); }

QString HttpsTestServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

void HttpsTestServer::route(const std::string& method, const std::string& pathPattern, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_.push_back({method, std::regex(pathPattern), std::move(handler)});
}

void HttpsTestServer::addFault(TestFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

std::vector<RecordedRequest> HttpsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpsTestServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool HttpsTestServer::pause(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  // wait_for gives the value of the predicate, which is true when stopping, hence the negation.
  // Once stopping_ is set, a later pause returns false at once.
  return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

bool HttpsTestServer::stopped() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void HttpsTestServer::stop() {
  {
    std::lock_guard lock(mutex_);
    // Makes a repeated call harmless, such as the destructor's after an explicit stop. Only the
    // first caller waits for the thread.
    if (stopping_) return;
    stopping_ = true;
  }
  // Stalled handlers are woken before the join, since the listening thread waits for its workers
  // to finish. The lock is already released, because pause must take it again to return.
  wake_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

// May run on several server threads at once. Handlers and faults run without the lock, since
// pause, requests and route take the same non-recursive mutex.
void HttpsTestServer::dispatch(const httplib::Request& request, httplib::Response& response) {
  std::optional<TestFault> fault;
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({request.method, request.path, request.target, request.headers, request.body});
    // A fault is used up by whichever request comes next, even one that has no route. With two
    // queued, the third request is answered normally.
    if (!faults_.empty()) {
      fault = std::move(faults_.front());
      faults_.pop_front();
    }
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it)
      if (it->method == request.method && std::regex_match(request.path, it->path)) {
        // A copy, so it stays valid after the unlock even if route grows the vector meanwhile.
        handler = it->handler;
        break;
      }
  }
  if (fault) {
    applyFault(*fault, request, response);
    // Only a stall before the head goes on to the route, and not when the server stopped during
    // the stall.
    if (fault->kind != TestFault::Kind::stallHead || stopped()) return;
  }
  if (!handler) {
    response.status = 404;
    return;
  }
  handler(request, response);
}

void HttpsTestServer::applyFault(const TestFault& fault, const httplib::Request&, httplib::Response& response) {
  switch (fault.kind) {
    case TestFault::Kind::answer:
      response.status = fault.status;
      response.set_content(fault.body, fault.contentType.c_str());
      return;
    case TestFault::Kind::stallHead:
      pause(fault.duration);
      return;
    case TestFault::Kind::drop: {
      // The providers outlive the fault, which is a local of dispatch, so they capture its numbers
      // by value.
      const std::size_t sent = fault.bytes;
      response.status = 200;
      // With 200 bytes to send, the head announces 1200. The first call writes 200, the second
      // starts at offset 200 and fails, so the client sees the body cut short.
      response.set_content_provider(sent + 1000, "application/octet-stream",
                                    [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset < sent) return sink.write(filler(sent - offset).data(), sent - offset);
                                      return false;  // the connection is closed here
                                    });
      return;
    }
    case TestFault::Kind::stallBody: {
      const std::size_t first = fault.bytes, total = fault.piece;
      const auto stall = fault.duration;
      response.status = 200;
      // With 100 bytes first and a total of 300, the call at offset 0 writes 100, and the call at
      // offset 100 stalls and then writes the other 200.
      response.set_content_provider(total, "application/octet-stream",
                                    [this, first, total, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset < first) return sink.write(filler(first - offset).data(), first - offset);
                                      if (!pause(stall)) return false;
                                      return sink.write(filler(total - offset).data(), total - offset);
                                    });
      return;
    }
    case TestFault::Kind::slowBody: {
      const std::size_t total = fault.bytes, piece = fault.piece;
      const auto gap = fault.duration;
      response.status = 200;
      // A total of 10 in pieces of 4 goes out as 4, 4 and 2, each after its own pause.
      response.set_content_provider(total, "application/octet-stream",
                                    [this, total, piece, gap](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (!pause(gap)) return false;
                                      const std::size_t n = std::min(piece, total - offset);
                                      return sink.write(filler(n).data(), n);
                                    });
      return;
    }
  }
}

int refusingPort() {
  const auto [fd, port] = bindLoopback();
  ::close(fd);  // bound and released: nothing listens there now
  return port;
}

SilentListener::SilentListener() {
  std::tie(socket_, port_) = bindLoopback();
  // The system completes the handshake of queued connections by itself, so clients connect
  // although accept is never called.
  if (::listen(socket_, 16) != 0) throw std::runtime_error("cannot listen on 127.0.0.1");
}

SilentListener::~SilentListener() {
  if (socket_ >= 0) ::close(socket_);
}

}  // namespace quvrel::test
