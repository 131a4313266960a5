/*
 * Runs browser sign-ins and token refreshes of OAuthClient against a fake service and checks what
 * is sent, stored and shown. OAuthClientTest gives each test a client whose two endpoints lie on
 * the service that OwnServiceTest starts; a FakeBrowser follows the authorization address and
 * records how each visit was answered. The service's switches, such as denyAuthorization, and the
 * stored refresh token are shared state: a test sets them before a call and reads the outcome
 * after awaitTask returns. The tests on OwnServiceTest itself go through connectCloudPlace and
 * also look at the journal, the answer pages and the files on disk.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QUrlQuery>

#include "../core/core_test_util.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_secrets.h"
#include "cloud/oauth_client.h"
#include "cloud/oauth_loopback.h"
#include "cloud/own_service_client.h"
#include "base/clock.h"
#include "core/ui_text.h"
#include "own_service_fixture.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

// Two short bodies in place of full HTML, so that the body of a visit alone tells whether the
// redirect was accepted.
QString page(bool accepted) { return accepted ? QStringLiteral("page:ok") : QStringLiteral("page:no"); }

// Runs the task and gives the text form of the CloudException it ends with, or an empty string
// when it succeeds, so that a table can hold success and failure in one column. The task's own
// result is dropped, and an exception of another type passes through to the test.
template <typename T>
QString failureText(QCoro::Task<T> task) {
  try {
    // A QCoro task can be moved but not copied, so the caller gives it up here.
    awaitTask(std::move(task));
  } catch (const CloudException& failure) {
    return failure.textForm();
  }
  return QString();
}

// A provider's OAuth client against the fake service's endpoints.
class OAuthClientTest : public OwnServiceTest {
 protected:
  void SetUp() override {
    OwnServiceTest::SetUp();
    // A fatal assertion in the base set-up only returns from that function. Without this check the
    // code below would use a service that was never created.
    if (HasFatalFailure()) return;
    OAuthClientConfig config;
    // The address already has a query, so the client has to add its parameters to it; prompt
    // therefore comes first in the finished address.
    config.authorizeUrl = service->baseUrl() + QStringLiteral("/oauth/authorize?prompt=consent");
    config.tokenUrl = service->baseUrl() + QStringLiteral("/oauth/token");
    config.clientId = QStringLiteral("test-client");
    // The second scope holds a space, so the joined parameter also shows how a space is encoded:
    // files.read%20files%20write.
    config.scopes = {QStringLiteral("files.read"), QStringLiteral("files write")};
    config.extraParameters = {{QStringLiteral("access_type"), QStringLiteral("offline")}};
    client = std::make_unique<OAuthClient>(config, QStringLiteral("testprovider"));
    // The refresh token is stored under the provider's name and not in the client object, so one
    // left by an earlier run would otherwise count as a sign-in here.
    client->signOut();
  }

  // The client is null when SetUp returned early. It is signed out before the base tear-down,
  // which destroys the service.
  void TearDown() override {
    if (client) client->signOut();
    OwnServiceTest::TearDown();
  }

  // A whole sign-in with a browser of its own and the default wait. Afterwards the client holds an
  // access token and a refresh token is stored.
  void authorize() {
    FakeBrowser browser;
    awaitTask(client->authorize(browser.opener(), page));
  }

  std::unique_ptr<OAuthClient> client;
};

// Only a redirect that carries this sign-in's own state may end it. Other visits get an answer
// too, but the wait goes on until the right redirect comes or the time runs out.
TEST_F(OAuthClientTest, TheSignInSettlesOnlyOnItsOwnRedirect) {
  struct Case {
    const char* name;
    QStringList before;
    bool followProvider;
    QStringList after;
    bool deny;
    bool detached;
    std::chrono::milliseconds wait;
    QString failure;  // "" when the sign-in succeeds
    // Status and body of the answers, in the order in which the browser made its visits.
    std::vector<std::pair<int, QString>> pages;
  };
  const QString refused = QStringLiteral("CloudException(unauthorized, refused)");
  const QString timeout = QStringLiteral("CloudException(unauthorized, timeout)");
  // In the third row the foreign code is answered with page:no and the sign-in still succeeds on
  // the second visit. The icon gets a 404 with no body, as it is neither an acceptance nor a
  // refusal. The two rows that must time out wait 300 ms to keep the test short; for the others 5
  // s is only an upper limit.
  const Case cases[] = {
      {"the provider's redirect", {}, true, {}, false, false, 5s, QString(), {{200, "page:ok"}}},
      {"the browser comes back later", {}, true, {}, false, true, 5s, QString(), {{200, "page:ok"}}},
      {"another state first, then ours", {"/?code=stolen&state=not-ours"}, true, {}, false, false, 5s, QString(),
       {{200, "page:no"}, {200, "page:ok"}}},
      {"an error without state first", {"/?error=access_denied"}, true, {}, false, false, 5s, QString(),
       {{200, "page:no"}, {200, "page:ok"}}},
      {"an icon first", {"/favicon.ico"}, true, {}, false, true, 5s, QString(), {{404, ""}, {200, "page:ok"}}},
      {"access denied", {}, true, {}, true, true, 5s, refused, {{200, "page:no"}}},
      {"a later redirect changes nothing", {}, true, {"/?error=access_denied&state={state}"}, false, false, 5s,
       QString(), {{200, "page:ok"}, {200, "page:no"}}},
      {"no answer at all", {}, false, {}, false, false, 300ms, timeout, {}},
      {"only another state: the wait runs out", {"/?code=stolen&state=not-ours"}, false, {}, false, true, 300ms,
       timeout, {{200, "page:no"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A known value is stored first, so that the stored token later tells the outcome: replaced
    // after a success, unchanged after a refusal or a timeout.
    storeCloudSecret(client->name(), QStringLiteral("refresh-before"));
    service->denyAuthorization = c.deny;
    // The rows share one service and its count goes on from row to row, so each row compares with
    // its own starting value.
    const int exchanges = service->tokenRequests();
    FakeBrowser browser;
    browser.before = c.before;
    browser.followProvider = c.followProvider;
    browser.after = c.after;
    browser.detached = c.detached;
    EXPECT_EQ(failureText(client->authorize(browser.opener(), page, c.wait)), c.failure);
    // A browser that came back on its own still gets its page, though the listener is gone.
    EXPECT_TRUE(processEventsUntil([&] { return browser.done; }));
    // The visits are read only once browser.done is set, because a detached browser may still be
    // at work when authorize has returned.
    std::vector<std::pair<int, QString>> pages;
    for (const FakeBrowser::Visit& visit : browser.visits) pages.push_back({visit.status, visit.body});
    EXPECT_EQ(pages, c.pages);
    for (const FakeBrowser::Visit& visit : browser.visits) {
      if (visit.status == 200) {
        EXPECT_EQ(visit.contentType, QStringLiteral("text/html; charset=utf-8"));
      }
    }
    const QString stored = readCloudSecret(client->name());
    // A success takes exactly one exchange of the code at the token endpoint. A refusal or a
    // timeout ends before that, so neither the count nor the stored token may change.
    if (c.failure.isEmpty()) {
      EXPECT_EQ(service->tokenRequests(), exchanges + 1);
      EXPECT_TRUE(stored.startsWith(QStringLiteral("refresh-")));
      // The value stored beforehand begins with refresh- as well, so the prefix alone would not
      // prove that it was replaced.
      EXPECT_NE(stored, QStringLiteral("refresh-before"));
    } else {
      EXPECT_EQ(service->tokenRequests(), exchanges);
      EXPECT_EQ(stored, QStringLiteral("refresh-before"));
    }
  }
}

// Takes apart the address that the client gave to the browser, then checks that the loopback
// listener is closed.
TEST_F(OAuthClientTest, TheAuthorizationAddressCarriesTheChallengeAndState) {
  FakeBrowser browser;
  awaitTask(client->authorize(browser.opener(), page));
  // The fake service accepted the code only with the verifier whose S256 challenge it was given.
  EXPECT_EQ(service->lastChallengeMethod(), "S256");
  const QUrl address = browser.authorizeAddress;
  const QUrlQuery query(address);
  QStringList names;
  for (const auto& [name, value] : query.queryItems()) names << name;
  // The order counts too: first the parameter from the configured address, then the client's own,
  // and the extra ones at the end.
  EXPECT_EQ(names, (QStringList{"prompt", "client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                "code_challenge_method", "state", "access_type"}));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("test-client"));
  // The host is fixed but the port is matched as a number, because it is known only once the
  // listener runs.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[0-9]+$"))
                  .match(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))
                  .hasMatch());
  EXPECT_TRUE(address.query(QUrl::FullyEncoded).contains(QStringLiteral("scope=files.read%20files%20write")));
  // Both lengths are those of base64url without padding: 32 characters hold 24 random bytes, and
  // the 32 bytes of a SHA-256 digest need 43, since 256 / 6 is rounded up.
  EXPECT_EQ(query.queryItemValue(QStringLiteral("state")).size(), 32);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);

  // The listener is gone once the sign-in is over.
  const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
  // Status 0 means that no HTTP answer came, here because nothing listens on that port any more.
  EXPECT_EQ(awaitTask(cloudHttpSend("GET", QUrl(redirect.toString() + QStringLiteral("/?code=x")))).status, 0);
}

// Checks the building blocks of the sign-in by themselves, with neither service nor browser, so
// that a wrong encoding or limit shows up directly.
TEST(OAuthParts, AddressesFormsAndRandomTokens) {
  OAuthClientConfig bare;
  bare.authorizeUrl = QStringLiteral("https://auth.example/authorize");
  bare.clientId = QStringLiteral("c+1");
  // An extra parameter with the name of a standard one replaces its value in place, so
  // response_type keeps its position but reads token id. A new name such as extra goes to the end.
  // With no scopes configured there is no scope parameter.
  bare.extraParameters = {{QStringLiteral("response_type"), QStringLiteral("token id")},
                          {QStringLiteral("extra"), QStringLiteral("a&b")}};
  // The plus in c+1 has to become %2B, as a form decoder would read a bare plus as a space, and
  // the ampersand in a&b must not start another parameter.
  EXPECT_EQ(oauthAuthorizationUrl(bare, QStringLiteral("http://127.0.0.1:5"), QStringLiteral("ch"), QStringLiteral("st"))
                .toString(QUrl::FullyEncoded),
            QStringLiteral("https://auth.example/authorize?client_id=c%2B1&redirect_uri=http%3A%2F%2F127.0.0.1%3A5"
                           "&response_type=token%20id&code_challenge=ch&code_challenge_method=S256&state=st&extra=a%26b"));
  // Text is encoded as UTF-8 bytes, so é gives %C3%A9, and a space gives %20 and not a plus. A
  // null value keeps its key, followed by the equals sign alone.
  EXPECT_EQ(oauthForm({{QStringLiteral("code"), QStringLiteral("a+b c/=&é")}, {QStringLiteral("x y"), QString()}}),
            QStringLiteral("code=a%2Bb%20c%2F%3D%26%C3%A9&x%20y="));
  // RFC 7636's example.
  EXPECT_EQ(pkceChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
  const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]*$"));
  // Without padding, n bytes give 4n / 3 characters, rounded up: 48 give 64, 1 gives 2 and 0 give
  // an empty token. The pattern allows no equals sign, so padding would fail it.
  for (const auto& [bytes, length] : std::vector<std::pair<int, int>>{{48, 64}, {24, 32}, {1, 2}, {0, 0}}) {
    const QString token = cloudRandomToken(bytes);
    EXPECT_EQ(token.size(), length);
    EXPECT_TRUE(alphabet.match(token).hasMatch()) << token.toStdString();
  }
  EXPECT_NE(cloudRandomToken(48), cloudRandomToken(48));
  // One minute is taken off the lifetime, but at least 60 s remain: 3600 - 60 = 3540, while 90 -
  // 60 = 30 is raised to 60, as is a negative lifetime.
  EXPECT_EQ(accessTokenUse(3600s), 3540s);
  EXPECT_EQ(accessTokenUse(90s), 60s);
  EXPECT_EQ(accessTokenUse(-5s), 60s);

  struct Redirect {
    const char* target;
    OAuthRedirect::Kind kind;
    const char* code;
  };
  // The state is compared whole and with its case, so ourS and ours2 are both foreign. With the
  // right state a code wins over an error in the same target. A target with neither is other, even
  // when its state matches.
  const Redirect redirects[] = {
      {"/?code=c%2B1&state=ours", OAuthRedirect::Kind::accepted, "c+1"},
      {"/?code=c&error=x&state=ours", OAuthRedirect::Kind::accepted, "c"},
      {"/?error=access_denied&state=ours", OAuthRedirect::Kind::refused, ""},
      {"/?code=c&state=ourS", OAuthRedirect::Kind::foreign, ""},
      {"/?code=c&state=ours2", OAuthRedirect::Kind::foreign, ""},
      {"/?code=c", OAuthRedirect::Kind::foreign, ""},
      {"/favicon.ico", OAuthRedirect::Kind::other, ""},
      {"/?state=ours", OAuthRedirect::Kind::other, ""},
  };
  for (const Redirect& r : redirects) {
    SCOPED_TRACE(r.target);
    const OAuthRedirect read = readOAuthRedirect(QString::fromLatin1(r.target), QStringLiteral("ours"));
    EXPECT_EQ(read.kind, r.kind);
    // A code is given out only with an accepted redirect, so a foreign one leaves nothing that
    // could be exchanged by mistake.
    EXPECT_EQ(read.code, QString::fromLatin1(r.code));
  }
}

// The clock is moved to one second before the limit and then onto it, which pins the exact moment.
// For an hour's lifetime the first token is still used after 3539 s and replaced after 3540 s,
// with one token request.
TEST_F(OAuthClientTest, TheAccessTokenIsUsedUntilAMinuteBeforeItsLifetimeEnds) {
  struct Case {
    const char* name;
    // Kept as JSON so that a row can hold a number, a text or null.
    nlohmann::json expiresIn;
    int useSeconds;
  };
  // Without a usable number the lifetime counts as an hour, hence 3540 for null and for the text.
  // The fraction in 3600.9 is cut off; if it were kept, the token would still be in use at 3540 s
  // and the last check would fail.
  const Case cases[] = {
      {"an hour", 3600, 3540},        {"ninety seconds: the lower bound", 90, 60},
      {"missing", nullptr, 3540},     {"a text counts as missing", "3600", 3540},
      {"a fraction of a second more", 3600.9, 3540},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is replaced before the sign-in, because the token's lifetime starts there and has
    // to be measured on the same clock that advance moves.
    ManualClock clock(std::chrono::microseconds(1'700'000'000'000'000));
    ScopedClock scoped(clock);
    service->expiresIn = c.expiresIn;
    authorize();
    const int exchanges = service->tokenRequests();
    const QString first = awaitTask(client->accessToken());
    clock.advance(std::chrono::seconds(c.useSeconds - 1));
    EXPECT_EQ(awaitTask(client->accessToken()), first);
    EXPECT_EQ(service->tokenRequests(), exchanges);
    clock.advance(1s);
    EXPECT_NE(awaitTask(client->accessToken()), first);
    EXPECT_EQ(service->tokenRequests(), exchanges + 1);
  }
}

// The steps share one sign-in, so their order matters: access-short has to be held before the
// endpoint fails, and the refusal comes last because it signs the client out. Passing true to
// accessToken forces a refresh although the held token could still be used.
TEST_F(OAuthClientTest, RefreshTokensAreKeptReplacedOrDroppedAsTheProviderSays) {
  authorize();
  const QString stored = readCloudSecret(client->name());
  ASSERT_FALSE(stored.isEmpty());
  EXPECT_TRUE(client->isSignedIn());

  // An answer without a refresh token, or with an empty one, keeps the stored one.
  service->issueRefreshTokens = false;
  awaitTask(client->accessToken(true));
  EXPECT_EQ(readCloudSecret(client->name()), stored);
  service->server().route("POST", "/oauth/token", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"access_token":"access-short","refresh_token":""})", "application/json");
  });
  EXPECT_EQ(awaitTask(client->accessToken(true)), QStringLiteral("access-short"));
  EXPECT_EQ(readCloudSecret(client->name()), stored);

  // An unreachable endpoint keeps the held token; an answer without one is the layer's "token".
  service->server().addFault(TestFault::dropAfter(0));
  // A lost connection says nothing about the refresh token, so it must not sign the client out.
  EXPECT_EQ(failureText(client->accessToken(true)), QStringLiteral("CloudException(offline)"));
  EXPECT_EQ(awaitTask(client->accessToken()), QStringLiteral("access-short"));
  service->server().route("POST", "/oauth/token", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"token_type":"bearer"})", "application/json");
  });
  // An answer of 200 without an access token is a failure of the server just like the 500 below;
  // the two texts differ only in the status.
  EXPECT_EQ(failureText(client->accessToken(true)), QStringLiteral("CloudException(server, 200, token)"));
  service->server().route("POST", "/oauth/token", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
  });
  EXPECT_EQ(failureText(client->accessToken(true)), QStringLiteral("CloudException(server, 500, token)"));
  EXPECT_TRUE(client->isSignedIn());

  // A refused refresh signs the client out.
  service->server().route("POST", "/oauth/token", [](const httplib::Request&, httplib::Response& res) {
    res.status = 400;
    res.set_content(R"({"error":"invalid_grant"})", "application/json");
  });
  // Of the failures in this test only invalid_grant clears the stored secret; after the others the
  // client was still signed in.
  EXPECT_EQ(failureText(client->accessToken(true)), QStringLiteral("CloudException(unauthorized, 400, invalid_grant)"));
  EXPECT_FALSE(client->isSignedIn());
  EXPECT_EQ(readCloudSecret(client->name()), QString());
  EXPECT_EQ(failureText(client->accessToken()), QStringLiteral("CloudException(notConnected)"));
}

// run passes the current access token to the step. On a 401 it refreshes the token and calls the
// step once more, and the second response is the result whatever its status.
TEST_F(OAuthClientTest, ARefusedTokenIsRefreshedOnceAndTheRequestRepeated) {
  authorize();
  std::vector<QString> used;
  // The captures of a coroutine lambda live in the lambda object and not in the coroutine, so step
  // has to outlive each task it gives. It does, because awaitTask finishes the task before the
  // test goes on.
  const auto step = [&](QString token) -> QCoro::Task<CloudResponse> {
    used.push_back(token);
    QCoro::Task<CloudResponse> sending =
        cloudHttpSend("GET", service->server().url(QStringLiteral("/api/cloud")), {{"authorization", "Bearer " + token.toUtf8()}});
    co_return co_await std::move(sending);
  };
  EXPECT_EQ(awaitTask(client->run(step)).status, 200);
  EXPECT_EQ(used.size(), 1u);

  service->revokeAccessTokens();  // the held token is refused: one refresh, one repeat
  used.clear();
  EXPECT_EQ(awaitTask(client->run(step)).status, 200);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_NE(used[0], used[1]);

  // This route refuses whatever token comes, so the repeat fails as well. Without the limit of one
  // repeat, run would go on refreshing for ever.
  service->server().route("GET", "/api/cloud", [](const httplib::Request&, httplib::Response& res) { res.status = 401; });
  used.clear();
  EXPECT_EQ(awaitTask(client->run(step)).status, 401);  // the second refusal is the caller's to map
  EXPECT_EQ(used.size(), 2u);
}

// The first three places have no client to sign in with, as the second argument is empty. They
// give false without opening the browser or sending a request.
TEST_F(OwnServiceTest, ConnectingAPlaceSignsInThroughTheBrowserOrSaysNo) {
  FakeBrowser browser;
  for (CloudPlace place : {CloudPlace::local, CloudPlace::gdrive, CloudPlace::dropbox}) {
    SCOPED_TRACE(cloudPlaceName(place).toStdString());
    EXPECT_FALSE(awaitTask(connectCloudPlace(place, {}, page, browser.opener())));
  }
  EXPECT_TRUE(browser.visits.empty());
  EXPECT_TRUE(service->server().requests().empty());

  // The quvrel place needs no client from the caller. Its access token, the first token the
  // service issued, ends up in the engine, where engineServiceToken reads it.
  EXPECT_TRUE(awaitTask(connectCloudPlace(CloudPlace::quvrel, {}, page, browser.opener())));
  const QString token = engineServiceToken();
  EXPECT_EQ(token.toStdString(), service->issuedTokens().front());
  EXPECT_TRUE(OwnServiceClient().isSignedIn());
  EXPECT_EQ(browser.authorizeAddress.toString(QUrl::RemoveQuery), service->baseUrl() + QStringLiteral("/oauth/authorize"));
  EXPECT_EQ(QUrlQuery(browser.authorizeAddress).queryItemValue(QStringLiteral("client_id")), QStringLiteral("quvrel-desktop"));

  // A refused sign-in keeps the account as it was and says why in the journal.
  service->denyAuthorization = true;
  FakeBrowser refusing;
  EXPECT_FALSE(awaitTask(connectCloudPlace(CloudPlace::quvrel, {}, page, refusing.opener())));
  EXPECT_EQ(engineServiceToken(), token);
  const QList<JournalEntry> entries = journalEntries();
  // Exactly one entry also shows that the places without a client, tried above, wrote nothing to
  // the journal.
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].level, QStringLiteral("WARN"));
  EXPECT_EQ(entries[0].tag, QStringLiteral("cloud.connect"));
  EXPECT_TRUE(entries[0].body.startsWith(QStringLiteral("CloudException(unauthorized, refused)")));

  // A provider with a client connects through it.
  OAuthClientConfig config = ownServiceSignInConfig(service->baseUrl());
  // The own service's configuration is used under the name dropbox, so that the fake service can
  // play the provider.
  OAuthClient dropbox(config, QStringLiteral("dropbox"));
  // denyAuthorization is still set from the step before, so this first attempt has to be refused.
  EXPECT_TRUE(awaitTask(connectCloudPlace(CloudPlace::dropbox, {nullptr, &dropbox}, page, refusing.opener())) == false);
  service->denyAuthorization = false;
  FakeBrowser accepting;
  EXPECT_TRUE(awaitTask(connectCloudPlace(CloudPlace::dropbox, {nullptr, &dropbox}, page, accepting.opener())));
  EXPECT_TRUE(dropbox.isSignedIn());
  // The fixture's tear-down signs out of the own service but does not know this client, so the
  // test removes its secret itself.
  dropbox.signOut();
}

// For both languages and both outcomes, the page that reached the browser has to be the one
// cloudAnswerPage builds from the loaded texts.
TEST_F(OwnServiceTest, TheAnswerPagesSpeakTheUsersLanguage) {
  // One page for each language and outcome is written here, such as fr-refused.html, and stays
  // after the test.
  const QString folder = QStringLiteral("/tmp/quvrel-answer-pages");
  QDir().mkpath(folder);
  for (const char* language : {"fr", "en"}) {
    SCOPED_TRACE(language);
    const UiText texts = UiText::load(QLocale(QString::fromLatin1(language)));
    // Stops a silent fall back to another language, with which the served and the built page would
    // still agree.
    ASSERT_EQ(texts.language(), QString::fromLatin1(language));
    for (bool accepted : {true, false}) {
      service->denyAuthorization = !accepted;
      FakeBrowser browser;
      // Each pass starts signed out, whatever the pass before it left behind.
      signOutOfOwnService();
      awaitTask(connectCloudPlace(CloudPlace::quvrel, {}, cloudAnswerPage(texts), browser.opener()));
      ASSERT_EQ(browser.visits.size(), 1u);
      const QString body = browser.visits[0].body;
      EXPECT_EQ(body, cloudAnswerPage(texts)(accepted));
      EXPECT_TRUE(body.startsWith(QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Quvrel</title>")));
      EXPECT_TRUE(body.endsWith(QStringLiteral("</p></body>")));
      const QString key = accepted ? QStringLiteral("cloud_connect_page_ok") : QStringLiteral("cloud_connect_page_no");
      EXPECT_TRUE(body.contains(texts.text(key))) << body.toStdString();
      // A text that is merely its own key would have passed the check above.
      EXPECT_NE(texts.text(key), key);
      writeFile(folder + u'/' + QString::fromLatin1(language) + (accepted ? QStringLiteral("-accepted.html") : QStringLiteral("-refused.html")), body.toUtf8());
    }
  }
  // The ampersand and the less-than sign are replaced, while quotes and the greater-than sign stay
  // as they are between the tags.
  const UiText odd(QStringLiteral("en"), {}, {{QStringLiteral("cloud_connect_page_ok"), QStringLiteral("Tom & Jerry <3 \"ok\" >")}});
  EXPECT_TRUE(cloudAnswerPage(odd)(true).contains(QStringLiteral("<p style=\"font-size:18px;max-width:420px;text-align:center;"
                                                                  "line-height:1.5\">Tom &amp; Jerry &lt;3 \"ok\" ></p>")));
}

// Signs in twice, provokes failures, then looks for each token the service issued in the journal
// file, the report, the failure texts and the files under the test home.
TEST_F(OwnServiceTest, NoTokenReachesAFileTheJournalAnErrorOrAReport) {
  QStringList failures;
  FakeBrowser browser;
  ASSERT_TRUE(awaitTask(connectCloudPlace(CloudPlace::quvrel, {}, page, browser.opener())));
  OAuthClient provider(ownServiceSignInConfig(service->baseUrl()), QStringLiteral("dropbox"));
  FakeBrowser other;
  ASSERT_TRUE(awaitTask(connectCloudPlace(CloudPlace::dropbox, {nullptr, &provider}, page, other.opener())));

  // Work, then failures of every kind, each journalled as the sync service does.
  OwnServiceClient own;
  CloudUploadRequest request;
  request.id = QStringLiteral("0b4f3c1e-6a2d-4e8f-9c3b-2d1e0f5a6b7c");
  request.file = freshDir(QStringLiteral("staging")) + QStringLiteral("/p.qvx");
  writeFile(request.file, "0123456789abc");
  // Size and digest have to fit the 13 bytes written above, as this upload is meant to succeed.
  request.size = 13;
  request.sha256 = QString::fromLatin1(QCryptographicHash::hash("0123456789abc", QCryptographicHash::Sha256).toHex());
  request.kind = QStringLiteral("drawing");
  awaitTask(own.upload(request));
  // Keeps both texts of the expected exception for the search below and logs it. A task that
  // succeeds is reported, since it would leave nothing to search. The parameter is auto because
  // the tasks have different result types.
  const auto journalled = [&](auto task, const char* tag) {
    try {
      awaitTask(std::move(task));
      ADD_FAILURE() << tag << " did not fail";
    } catch (const CloudException& failure) {
      failures << failure.textForm() << QString::fromUtf8(failure.what());
      Journal::instance().log(failure, QString::fromLatin1(tag));
    }
  };
  service->revokeAccessTokens();
  journalled(own.listProjects(), "cloud.sync");
  journalled(own.upload(request), "cloud.sync");
  // With the refresh tokens withdrawn too, the provider's forced refresh has to fail as well.
  service->revokeRefreshTokens();
  journalled(provider.accessToken(true), "cloud.sync");
  service->denyAuthorization = true;
  FakeBrowser refused;
  EXPECT_FALSE(awaitTask(connectCloudPlace(CloudPlace::quvrel, {}, page, refused.opener())));

  // Without this wait the file might lack the last entries, and a token in them would go
  // unnoticed.
  journal->waitForPendingWrites();
  const QString report = journal->buildReport(true).result().text;
  const QByteArray journalFile = readFile(journal->filePath());
  // The two refused calls of the own client count as one, then come the refused refresh and the
  // refused connection.
  EXPECT_GE(journalEntries().size(), 3);  // the same failure twice in a row is one entry
  const std::vector<std::string> tokens = service->issuedTokens();
  ASSERT_GE(tokens.size(), 4u);  // two access and two refresh tokens at least
  for (const std::string& token : tokens) {
    SCOPED_TRACE(token);
    const QByteArray bytes = QByteArray::fromStdString(token);
    EXPECT_FALSE(journalFile.contains(bytes));
    EXPECT_FALSE(report.contains(QString::fromLatin1(bytes)));
    for (const QString& failure : failures) EXPECT_FALSE(failure.contains(QString::fromLatin1(bytes)));
    // The test home holds every folder of the application and the keyring, which encrypts.
    EXPECT_EQ(filesHolding(testHome(), bytes), QStringList());
  }
  // Shows that the failures searched above were really collected and are the expected ones.
  EXPECT_TRUE(failures.contains(QStringLiteral("CloudException(unauthorized, 401, invalid_token)")));
}

}  // namespace
}  // namespace quvrel::test
