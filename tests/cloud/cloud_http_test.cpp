/*
 * Sends real HTTPS requests to a test server and checks what the caller gets back, what the server
 * received and what lands on disk. A test sets up routes or queues a fault, calls send or
 * download, which wait for the coroutine to end, and then reads the response and the recorded
 * requests. A missing or broken answer comes back as status 0, while a refused body or an unusable
 * target file is an exception. Faults must be queued before the request they are meant for, and
 * recorded requests add up within a test until they are cleared.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>

#include "../core/core_test_util.h"
#include "await_task.h"
#include "base/errors.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_request.h"
#include "cloud_fixture.h"
#include "https_test_server.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

// Short limits, so that a stalled server costs the suite a fraction of a second.
HttpLimits quickLimits() {
  // Fields not set here, such as maxStreamBytes, keep their defaults. Tests that move many
  // megabytes pass cloudHttpLimits() instead, so that these short times do not end them.
  HttpLimits limits;
  limits.connect = 300ms;
  limits.open = 2000ms;
  limits.head = 300ms;
  limits.body = 300ms;
  limits.streamIdle = 300ms;
  return limits;
}

// Gives each test its own server with one known route, on top of the journal from CloudTest. The
// server goes away with the fixture object, which is after TearDown has closed the journal.
class CloudHttpTest : public CloudTest {
 protected:
  void SetUp() override {
    // The base class must run first, so that the journal is in place before any request is made.
    CloudTest::SetUp();
    server = std::make_unique<HttpsTestServer>();
    // The "ö" makes the body differ between UTF-8 and Latin-1, so a wrong decoding shows.
    server->route("GET", "/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"hello":"wörld"})", "application/json");
    });
  }

  // Waits until the request is over, so a test can look at the server's records right after it.
  // The arguments are moved into the coroutine.
  CloudResponse send(QByteArray method, const QString& path, HttpHeaders headers = {}, CloudRequestBody body = {},
                     HttpLimits limits = quickLimits()) {
    return awaitTask(cloudHttpSend(std::move(method), server->url(path), std::move(headers), std::move(body), limits));
  }

  // After a success the body of the response is the SHA-256 of the file in hex, not its content.
  // For an error status it is the text of the answer.
  CloudResponse download(const QString& path, const QString& target, QByteArray method = "GET",
                         HttpLimits limits = quickLimits()) {
    return awaitTask(cloudHttpDownload(server->url(path), target, {}, std::move(method), limits));
  }

  std::unique_ptr<HttpsTestServer> server;
};

TEST_F(CloudHttpTest, AnswersComeBackWithStatusTextAndHeaders) {
  const CloudResponse response = send("GET", QStringLiteral("/hello"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, QStringLiteral(R"({"hello":"wörld"})"));
  // The header is looked up in two spellings because HTTP header names ignore case.
  EXPECT_EQ(responseHeader(response, "Content-Type"), QStringLiteral("application/json"));
  EXPECT_EQ(responseHeader(response, "content-type"), QStringLiteral("application/json"));
  EXPECT_FALSE(responseHeader(response, "x-none").has_value());

  // An error status is still an answer: its headers are there, even with an empty body. Status 0
  // comes without headers, which tells the two apart.
  const CloudResponse missing = send("GET", QStringLiteral("/nothing"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, QString());
  EXPECT_TRUE(missing.headers.has_value());
}

TEST_F(CloudHttpTest, RequestsCarryTheirBodyTypeLengthAndUserAgent) {
  server->route("POST", "/echo", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server->route("PUT", "/echo", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server->route("DELETE", "/echo", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  struct Case {
    const char* name;
    QByteArray method;
    HttpHeaders headers;
    CloudRequestBody body;
    std::string contentType;  // "-" when there must be none
    bool hasLength;
    std::string sent;
  };
  CloudRequestBody json, form, bytes, jsonOverBytes;
  json.json = OrderedJson::parse(R"({"title":"Été","size":1.0,"n":[1,2]})");
  form.form = QStringLiteral("grant_type=refresh_token&code=a%2Bb");
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end.
  bytes.bytes = QByteArray("\x00\x01\x02", 3);
  // Two bodies are set at once to show that JSON goes before bytes, and that an empty object still
  // counts as a body.
  jsonOverBytes.json = OrderedJson::object();
  jsonOverBytes.bytes = QByteArray("ignored");
  // The JSON goes out without spaces, with its key order and the 1.0 kept. Bytes get a general
  // type only when the caller names none. A POST without a body still announces length 0, while a
  // DELETE without one sends no length at all.
  const Case cases[] = {
      {"json, compact in UTF-8", "POST", {}, json, "application/json; charset=utf-8", true,
       "{\"title\":\"\xc3\x89t\xc3\xa9\",\"size\":1.0,\"n\":[1,2]}"},
      {"form", "POST", {}, form, "application/x-www-form-urlencoded", true, "grant_type=refresh_token&code=a%2Bb"},
      {"bytes", "PUT", {}, bytes, "application/octet-stream", true, std::string("\x00\x01\x02", 3)},
      {"bytes keep a given type", "PUT", {{"Content-Type", "application/zip"}}, bytes, "application/zip", true,
       std::string("\x00\x01\x02", 3)},
      {"the first body given wins", "POST", {}, jsonOverBytes, "application/json; charset=utf-8", true, "{}"},
      {"no body: length 0", "POST", {}, {}, "-", true, ""},
      {"DELETE without body has no length", "DELETE", {}, {}, "-", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records of the row before must go, or the count of one below would fail from the second
    // row on.
    server->clearRequests();
    EXPECT_EQ(send(c.method, QStringLiteral("/echo"), c.headers, c.body).status, 204);
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& r = requests[0];
    EXPECT_EQ(r.method, c.method.toStdString());
    // The expected text is fixed, whatever system the suite runs on.
    EXPECT_EQ(r.header("User-Agent"), "Quvrel/windows");
    // For "-" the header must be absent, otherwise it must match exactly. The text after << shows
    // what came instead.
    EXPECT_EQ(c.contentType == "-" ? !r.hasHeader("Content-Type") : r.header("Content-Type") == c.contentType, true)
        << r.header("Content-Type");
    EXPECT_EQ(r.hasHeader("Content-Length"), c.hasLength);
    if (c.hasLength) {
      // The length counts bytes and not characters: each "É" or "é" in the JSON row adds two.
      EXPECT_EQ(r.header("Content-Length"), std::to_string(c.sent.size()));
    }
    EXPECT_EQ(r.body, c.sent);
  }
  server->clearRequests();
  // The names are given in lower case and looked up in their usual spelling. A GET without a body
  // announces no length.
  send("GET", QStringLiteral("/hello"), {{"accept", "application/json"}, {"x-custom", "1"}});
  const RecordedRequest get = server->requests().at(0);
  EXPECT_FALSE(get.hasHeader("Content-Length"));
  EXPECT_EQ(get.header("Accept"), "application/json");
  EXPECT_EQ(get.header("X-Custom"), "1");
}

TEST_F(CloudHttpTest, RedirectsReachTheCaller) {
  server->route("GET", "/moved", [](const httplib::Request&, httplib::Response& res) {
    res.status = 308;
    res.set_header("Location", "/hello");
  });
  const CloudResponse response = send("GET", QStringLiteral("/moved"));
  EXPECT_EQ(response.status, 308);
  EXPECT_EQ(responseHeader(response, "location"), QStringLiteral("/hello"));
  // One recorded request proves that the client did not go to /hello by itself, so following a
  // redirect is left to the caller.
  EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(CloudHttpTest, NoAnswerIsStatusZero) {
  struct Case {
    const char* name;
    // Runs just before the request of its own row. If all faults were queued up front, a row could
    // meet the fault meant for another.
    std::function<void()> arrange;
    std::function<QUrl()> url;
  };
  // A second set of certificates that the client has no reason to trust, so the handshake with
  // this server must fail.
  const TestPki other = makeTestPki(QStringLiteral("untrusted"));
  HttpsTestServer stranger(other);
  stranger.route("GET", "/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  SilentListener silent;
  const int refused = refusingPort();
  // The rows go through the stages of an exchange in order: connecting, the handshake, the
  // certificate, the head and the body. Each must end in the same response, whatever stage it
  // broke at.
  const Case cases[] = {
      {"connection refused", [] {}, [&] { return QUrl(QStringLiteral("https://127.0.0.1:%1/hello").arg(refused)); }},
      {"connection that never answers the handshake", [] {},
       [&] { return QUrl(QStringLiteral("https://127.0.0.1:%1/hello").arg(silent.port())); }},
      {"certificate from another authority", [] {}, [&] { return stranger.url(QStringLiteral("/hello")); }},
      {"head that never comes", [&] { server->addFault(TestFault::stallBeforeHead(5s)); },
       [&] { return server->url(QStringLiteral("/hello")); }},
      {"body that stalls", [&] { server->addFault(TestFault::stallInBody(10, 5s, 100)); },
       [&] { return server->url(QStringLiteral("/hello")); }},
      {"connection dropped in the body", [&] { server->addFault(TestFault::dropAfter(50)); },
       [&] { return server->url(QStringLiteral("/hello")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    QElapsedTimer timer;
    timer.start();
    const CloudResponse response = awaitTask(cloudHttpSend("GET", c.url(), {}, {}, quickLimits()));
    EXPECT_EQ(response.status, 0);
    // Part of a body is not handed on: the stalled row gets its first 10 bytes, and the response
    // is still empty.
    EXPECT_EQ(response.body, QString());
    EXPECT_FALSE(response.headers.has_value());
    // The stalls last 5 s, so an end within 2 s shows that the client's own limit stopped the wait
    // and not the server.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(cloudErrorFromResponse(response).textForm(), QStringLiteral("CloudException(offline)"));
  }
  EXPECT_TRUE(stranger.requests().empty());  // the refused certificate got no request through
}

TEST_F(CloudHttpTest, TimeLimitsCountSilenceNotASlowButSteadyExchange) {
  // The whole body takes longer than the body limit of a stream, but data keeps coming.
  server->addFault(TestFault::slowBody(40, 5, 60ms));
  // 40 bytes in pieces of 5, 60 ms apart, take about 480 ms. That is more than the 300 ms of
  // streamIdle, but each pause is well below it, so the limit has to start again with each piece.
  const QString target = freshDir(QStringLiteral("dl")) + QStringLiteral("/slow.bin");
  const CloudResponse response = download(QStringLiteral("/slow"), target);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(readFile(target), QByteArray(40, 'x'));
  EXPECT_EQ(response.body, QString::fromLatin1(QCryptographicHash::hash(QByteArray(40, 'x'), QCryptographicHash::Sha256).toHex()));
}

TEST_F(CloudHttpTest, TextAnswersMustBeUtf8AndOfSensibleSize) {
  server->route("GET", "/latin1", [](const httplib::Request&, httplib::Response& res) {
    // The single byte e9 is "é" in Latin-1 and not valid UTF-8. It must raise an error instead of
    // becoming a replacement character.
    res.set_content("caf\xe9", "text/plain");
  });
  EXPECT_THROW(send("GET", QStringLiteral("/latin1")), FormatException);

  server->route("GET", "/huge", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string((17u << 20), 'a'), "text/plain");
  });
  try {
    // The 17 MiB here and the 15 MiB below lie on both sides of the cap on text answers, so the
    // test holds without naming the exact number.
    send("GET", QStringLiteral("/huge"), {}, {}, cloudHttpLimits());
    FAIL() << "a 17 MiB answer was taken";
  } catch (const CloudException& e) {
    EXPECT_EQ(e.textForm(), QStringLiteral("CloudException(server, too large)"));
  }
  server->route("GET", "/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string((15u << 20), 'a'), "text/plain");
  });
  EXPECT_EQ(send("GET", QStringLiteral("/big"), {}, {}, cloudHttpLimits()).body.size(), 15 << 20);
}

TEST_F(CloudHttpTest, DownloadsStreamSuccessIntoTheFileAndNothingElse) {
  // 300003 bytes with a different ending, so that a lost last piece shows in both the content and
  // the digest.
  const QByteArray content = QByteArray(300000, 'q') + "end";
  server->route("GET", "/file", [content](const httplib::Request&, httplib::Response& res) {
    res.set_content(content.toStdString(), "application/octet-stream");
  });
  server->route("POST", "/file", [content](const httplib::Request&, httplib::Response& res) {
    res.set_content(content.toStdString(), "application/octet-stream");
  });
  server->route("GET", "/gone", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content(R"({"error":"not_found"})", "application/json");
  });
  const QString dir = freshDir(QStringLiteral("dl"));
  const QString target = dir + QStringLiteral("/copy.qvx");
  // The target already exists, so the download has to replace its content and not add to it.
  writeFile(target, "older content that is longer than nothing");

  CloudResponse response = download(QStringLiteral("/file"), target);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(readFile(target), content);
  // With "identity" the client asks for the bytes uncompressed, so size and digest are those of
  // the file itself.
  EXPECT_EQ(server->requests().back().header("Accept-Encoding"), "identity");

  response = download(QStringLiteral("/file"), target, "POST");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(server->requests().back().header("Content-Length"), "0");

  // The error text goes into the response and the file keeps its content, so the target must not
  // be opened before the status is known to be a success.
  writeFile(target, "kept");
  response = download(QStringLiteral("/gone"), target);
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.body, QStringLiteral(R"({"error":"not_found"})"));
  EXPECT_EQ(readFile(target), QByteArray("kept"));

  // A fault on the local disk is thrown. As status 0 it would look like a lost connection.
  EXPECT_THROW(download(QStringLiteral("/file"), dir + QStringLiteral("/no/such/folder/x")), FileSystemError);
}

TEST_F(CloudHttpTest, DownloadsOverTheCapAreRefusedAsTooLarge) {
  // Announced: 3 GiB, nothing is read or written.
  server->route("GET", "/announced", [](const httplib::Request&, httplib::Response& res) {
    // The size is sent in the head, so the client can refuse before it takes any of the body. The
    // cast to size_t matters: 3 << 30 does not fit into a 32-bit int.
    res.set_content_provider(std::size_t(3) << 30, "application/octet-stream",
                             [](std::size_t, std::size_t, httplib::DataSink& sink) {
                               static const std::string block(1 << 16, 'z');
                               return sink.write(block.data(), block.size());
                             });
  });
  const QString dir = freshDir(QStringLiteral("dl"));
  const QString target = dir + QStringLiteral("/big.qvx");
  try {
    download(QStringLiteral("/announced"), target, "GET", cloudHttpLimits());
    FAIL() << "an announced 3 GiB was taken";
  } catch (const CloudException& e) {
    EXPECT_EQ(e.kind(), CloudFailure::server);
    EXPECT_EQ(e.message(), QStringLiteral("too large"));
  }
  // The refusal comes before the target is created, so there is nothing to clean up.
  EXPECT_FALSE(QFile::exists(target));

  // Not announced (chunked): cut off as soon as more than the cap has arrived.
  server->route("GET", "/unannounced", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
      // Ends the body after 8 MiB, so the test comes to an end even if the client does not stop at
      // its cap.
      if (offset > (8u << 20)) return false;
      static const std::string block(1 << 16, 'z');
      return sink.write(block.data(), block.size());
    });
  });
  HttpLimits small = quickLimits();
  // A cap of 1 MiB against blocks of 64 KiB, so it is reached after 16 blocks, long before the
  // server stops.
  small.maxStreamBytes = 1 << 20;
  try {
    download(QStringLiteral("/unannounced"), target, "GET", small);
    FAIL() << "a body over the cap was taken";
  } catch (const CloudException& e) {
    EXPECT_EQ(e.textForm(), QStringLiteral("CloudException(server, too large)"));
  }
  // Some data may have been written before the cut, but not more than the cap allows. A file that
  // does not exist counts as size 0.
  EXPECT_LE(QFile(target).size(), 1 << 20);
}

TEST_F(CloudHttpTest, AStalledDownloadEndsAfterItsSilenceLimit) {
  // Sends 1000 of 5000 bytes and then goes silent for 5 s, far beyond the 300 ms of streamIdle.
  server->addFault(TestFault::stallInBody(1000, 5s, 5000));
  const QString target = freshDir(QStringLiteral("dl")) + QStringLiteral("/stalled.qvx");
  QElapsedTimer timer;
  timer.start();
  const CloudResponse response = download(QStringLiteral("/stalled"), target);
  // A stall is reported as status 0 like any other broken exchange, not as an exception, so the
  // caller has to check the status before it uses the file.
  EXPECT_EQ(response.status, 0);
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_EQ(readFile(target), QByteArray(1000, 'x'));  // what came is left for the caller to delete
}

TEST_F(CloudHttpTest, GoogleErrorAnswersMapToTheirKinds) {
  struct Case {
    int status;
    const char* body;
    const char* expected;
  };
  // A 403 is told apart by the reason in its body: a full storage is quota, a user's rate limit is
  // tooMany, and other reasons stay server with the reason as message. Without a readable reason,
  // as with HTML or an empty list, only the status is shown. 501 is not among the statuses that
  // count as unavailable, unlike 500 and 502 to 504.
  const Case cases[] = {
      {401, "", "CloudException(unauthorized, 401)"},
      {403, R"({"error":{"errors":[{"reason":"storageQuotaExceeded"}]}})", "CloudException(quota, 403)"},
      {403, R"({"error":{"errors":[{"reason":"userRateLimitExceeded"}]}})", "CloudException(tooMany, 403)"},
      {403, R"({"error":{"errors":[{"reason":"rateLimitExceeded"}]}})", "CloudException(server, 403, rateLimitExceeded)"},
      {403, "<html>Forbidden</html>", "CloudException(server, 403)"},
      {404, "", "CloudException(notFound, 404)"},
      {429, "", "CloudException(tooMany, 429)"},
      {500, "", "CloudException(unavailable, 500)"},
      {502, "", "CloudException(unavailable, 502)"},
      {503, "", "CloudException(unavailable, 503)"},
      {504, "", "CloudException(unavailable, 504)"},
      {501, "", "CloudException(server, 501)"},
      {400, R"({"error":{"errors":[{"reason":"badRequest"}]}})", "CloudException(server, 400, badRequest)"},
      {409, R"({"error":{"errors":[]}})", "CloudException(server, 409)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The queued answer takes the place of the one from /hello, so the rows need no routes of
    // their own.
    server->addFault(TestFault::answer(c.status, c.body));
    const CloudResponse response = send("GET", QStringLiteral("/hello"));
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(cloudErrorFromResponse(response).textForm(), QString::fromUtf8(c.expected));
  }
}

// A token source that hands out numbered tokens and counts forced refreshes.
class CountingTokens : public CloudTokenSource {
 public:
  // The number in the token is the count of forced refreshes, so a recorded header shows which
  // fetch its token came from. Without force the same token is handed out again.
  QCoro::Task<QString> accessToken(bool force) override {
    if (force) ++refreshes;
    co_return QStringLiteral("token-%1").arg(refreshes);
  }
  // Open to the tests, which read it and also set it to choose the next token.
  int refreshes = 0;
};

TEST_F(CloudHttpTest, AuthorisedRequestsRetryOnceWithAFreshToken) {
  std::atomic<int> calls{0};
  server->route("GET", "/api/files", [&calls](const httplib::Request& req, httplib::Response& res) {
    ++calls;
    // Only the token after the first refresh is accepted: token-0 gets a 401, and token-1 gets the
    // list.
    if (req.get_header_value("Authorization") != "Bearer token-1") {
      res.status = 401;
      return;
    }
    res.set_content(R"({"files":[]})", "application/json");
  });
  CountingTokens tokens;
  CloudApi api{&tokens, server->baseUrl() + QStringLiteral("/api"), quickLimits()};
  CloudApiCall call;
  call.method = "GET";
  call.path = QStringLiteral("/files");
  // The value holds characters that mean something in a query. A bare "&" would start a new pair,
  // and many servers read a bare "+" as a space, so they must arrive as %26 and %2B.
  call.query = {{QStringLiteral("q"), QStringLiteral("name = 'a+b' & x")}, {QStringLiteral("pageSize"), QStringLiteral("10")}};
  call.headers = {{"accept", "application/json"}};
  const CloudResponse response = awaitTask(cloudRequest(api, call));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(tokens.refreshes, 1);
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer token-0");
  // The repeated request must carry the new token and otherwise keep its headers and query.
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer token-1");
  EXPECT_EQ(requests[1].header("Accept"), "application/json");
  EXPECT_EQ(requests[1].target, "/api/files?q=name%20%3D%20%27a%2Bb%27%20%26%20x&pageSize=10");

  // A second 401 after the refresh is returned as it came.
  tokens.refreshes = 5;
  // From 5 the tokens are token-5 and then token-6, and the route accepts neither. One refresh and
  // one repeat are the limit, so a token that stays refused cannot cause an endless loop.
  EXPECT_EQ(awaitTask(cloudRequest(api, call)).status, 401);
  EXPECT_EQ(tokens.refreshes, 6);

  // Without a token source the call must fail before anything is sent.
  CloudApi unconfigured{nullptr, server->baseUrl(), quickLimits()};
  try {
    awaitTask(cloudRequest(unconfigured, call));
    FAIL() << "a request went out without an OAuth client";
  } catch (const CloudException& e) {
    EXPECT_EQ(e.textForm(), QStringLiteral("CloudException(notConnected)"));
  }
  // Two requests from each of the first two calls and none from the last make four.
  EXPECT_EQ(server->requests().size(), 4u);
}

TEST_F(CloudHttpTest, NothingOfARequestReachesTheJournal) {
  // The marked texts sit in the answer, in the body sent and in the authorization header. One
  // request ends with an error status and the other with a broken connection, the two kinds of
  // failure that would most likely be logged.
  server->addFault(TestFault::answer(500, R"({"secret":"body"})"));
  send("POST", QStringLiteral("/hello"), {{"authorization", "Bearer very-secret"}}, CloudRequestBody{OrderedJson::parse(R"({"a":"secret"})"), {}, {}});
  server->addFault(TestFault::dropAfter(5));
  send("GET", QStringLiteral("/hello"), {{"authorization", "Bearer very-secret"}});
  // journalEntries() waits for pending writes first. Without that, an empty list could just mean
  // that an entry was not yet written.
  EXPECT_TRUE(journalEntries().isEmpty());
}

}  // namespace
}  // namespace quvrel::test
