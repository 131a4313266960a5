/*
 * Signs a user in through the browser with OAuth and PKCE and keeps a usable access token.
 * authorize waits for the code on a loopback listener, then requestToken trades it for tokens;
 * accessToken later goes through the same requestToken with the stored refresh token. The access
 * token and its expiry stay in memory, while the refresh token lies in the secret store under the
 * client's name and alone decides whether the user is signed in.
 */
#include "cloud/oauth_client.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <QCoroSignal>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cloud/cloud_exception.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_secrets.h"
#include "cloud/oauth_loopback.h"
#include "base/clock.h"

namespace quvrel {

namespace {

// Without padding the text needs no further escaping in a URL: 32 bytes give 43 characters and 48
// bytes give 64.
QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Both sides are percent-encoded, so a value cannot break the pair apart: "a b&c" becomes
// a%20b%26c.
QByteArray queryPair(const QString& key, const QString& value) {
  return QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
}

// A missing member and one that is no string both give an empty text, so callers test only for
// empty.
QString textMember(const OrderedJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? toQString(it->get_ref<const std::string&>()) : QString();
}

}  // namespace

QString cloudRandomToken(int byteCount) {
  // Rounds up to whole 32-bit words, as the generator fills words: 5 bytes need 2 words, of which
  // the first 5 bytes are used. A negative count is treated as 0 and gives an empty token.
  std::vector<quint32> words((std::max(byteCount, 0) + 3) / 4);
  QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), std::max(byteCount, 0));
  return QString::fromLatin1(base64Url(bytes));
}

QString pkceChallenge(const QString& verifier) {
  return QString::fromLatin1(base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
}

QUrl oauthAuthorizationUrl(const OAuthClientConfig& config, const QString& redirectUri, const QString& challenge,
                           const QString& state) {
  OAuthParameters parameters{{QStringLiteral("client_id"), config.clientId},
                             {QStringLiteral("redirect_uri"), redirectUri},
                             {QStringLiteral("response_type"), QStringLiteral("code")}};
  if (!config.scopes.isEmpty()) parameters.append({QStringLiteral("scope"), config.scopes.join(u' ')});
  parameters.append({QStringLiteral("code_challenge"), challenge});
  parameters.append({QStringLiteral("code_challenge_method"), QStringLiteral("S256")});
  parameters.append({QStringLiteral("state"), state});
  for (const auto& [name, value] : config.extraParameters) {
    // A configured extra replaces a standard parameter of the same name in place, so no name the
    // extras repeat is sent twice.
    auto same = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; });
    if (same != parameters.end()) {
      same->second = value;
    } else {
      parameters.append({name, value});
    }
  }
  QUrl url(config.authorizeUrl);
  // A query already present in the configured address is kept, and the parameters follow it.
  QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
  for (const auto& [name, value] : parameters) {
    if (!query.isEmpty()) query += '&';
    query += queryPair(name, value);
  }
  // The pairs are already percent-encoded, so the query is set as encoded text and not escaped a
  // second time.
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  return url;
}

QString oauthForm(const OAuthParameters& parameters) {
  QByteArray form;
  for (const auto& [name, value] : parameters) {
    if (!form.isEmpty()) form += '&';
    form += queryPair(name, value);
  }
  return QString::fromLatin1(form);
}

QCoro::Task<OAuthCode> awaitOAuthCode(OAuthClientConfig config, SignInPageOpener opener, AnswerPageBuilder page,
                                      std::chrono::milliseconds wait) {
  // The verifier stays here until the token exchange; the browser only gets its hash. The state
  // ties a redirect to this very attempt, since readOAuthRedirect is given it to compare with.
  const QString verifier = cloudRandomToken(48);
  const QString state = cloudRandomToken(24);
  // Settled once: a code, or none when the provider sent back a refusal.
  std::optional<std::optional<QString>> result;
  // The callback holds references to this frame's locals, so it must not run after the coroutine
  // has ended. The first accepted or refused redirect settles the result; later ones still get a
  // page but change nothing.
  LoopbackListener listener([&](const QString& target) -> LoopbackAnswer {
    const OAuthRedirect redirect = readOAuthRedirect(target, state);
    if (redirect.kind == OAuthRedirect::Kind::other) return {};
    const bool accepted = redirect.kind == OAuthRedirect::Kind::accepted;
    if (!result && accepted) result = redirect.code;
    // The explicit inner type matters: it fills the outer optional with an empty inner one,
    // meaning refused. A plain nullopt would leave the outer one empty, which means still waiting.
    if (!result && redirect.kind == OAuthRedirect::Kind::refused) result = std::optional<QString>();
    return {200, "text/html; charset=utf-8", page ? page(accepted).toUtf8() : QByteArray()};
  });
  listener.listen();  // a failure here comes before the browser is opened
  // The port is known only once the listener is up. The same address must be repeated in the token
  // exchange, so it is returned with the code.
  const QString redirectUri = QStringLiteral("http://127.0.0.1:") + QString::number(listener.port());

  std::exception_ptr failure;
  try {
    QCoro::Task<> opening = opener(oauthAuthorizationUrl(config, redirectUri, pkceChallenge(verifier), state));
    co_await std::move(opening);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    listener.stopServing();
    std::rethrow_exception(failure);
  }

  // The time starts only after the opener has finished. A redirect that came in before that has
  // already set the result, and the loop is skipped.
  const QDeadlineTimer deadline(wait);
  while (!result && !deadline.hasExpired()) {
    // A wake-up without a result waits again for the rest only: of 1000 ms, 700 remain after a
    // signal at 300. The lower bound of 1 keeps the time-out positive if the deadline passes just
    // after the check above.
    const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1));
    QCoro::Task<std::optional<std::tuple<>>> next = qCoro(&listener, &LoopbackListener::answered, left);
    co_await std::move(next);
  }
  listener.stopServing();
  // A wait that ran out is a time-out, whatever else happened meanwhile.
  if (!result) throw CloudException(CloudFailure::unauthorized, 0, QStringLiteral("timeout"));
  if (!*result) throw CloudException(CloudFailure::unauthorized, 0, QStringLiteral("refused"));
  co_return OAuthCode{**result, redirectUri, verifier};
}

QCoro::Task<OAuthTokens> exchangeOAuthToken(OAuthClientConfig config, OAuthParameters parameters, HttpLimits limits) {
  parameters.append({QStringLiteral("client_id"), config.clientId});
  CloudRequestBody body;
  body.form = oauthForm(parameters);
  QCoro::Task<CloudResponse> sending =
      cloudHttpSend("POST", QUrl(config.tokenUrl), {{"accept", "application/json"}}, std::move(body), limits);
  const CloudResponse response = co_await std::move(sending);
  // Status 0 means that no HTTP answer came, so this is told apart before the body is looked at.
  if (response.status == 0) throw CloudException(CloudFailure::offline);
  const OrderedJson answer = parseJsonObjectOrEmpty(response);
  // These two statuses mean that the provider rejected the grant itself. requestToken relies on
  // this kind to tell a dead refresh token from a passing server failure.
  if (response.status == 400 || response.status == 401)
    throw CloudException(CloudFailure::unauthorized, response.status, textMember(answer, "error"));
  OAuthTokens tokens;
  tokens.accessToken = textMember(answer, "access_token");
  if (response.status != 200 || tokens.accessToken.isEmpty())
    throw CloudException(CloudFailure::server, response.status, QStringLiteral("token"));
  const auto lifetime = answer.find("expires_in");
  if (lifetime != answer.end() && lifetime->is_number()) {
    // The bounds keep the conversion to an integer in range whatever the server sends; 3599.9
    // becomes 3599.
    const double seconds = std::clamp(std::trunc(lifetime->get<double>()), -1e9, 1e9);
    tokens.lifetime = std::chrono::seconds(qint64(seconds));
  }
  tokens.refreshToken = textMember(answer, "refresh_token");
  co_return tokens;
}

// Stops using a token a minute early so that it does not run out on the way, but grants at least a
// minute: 3600 s gives 3540, and 100 s gives 60 rather than 40.
std::chrono::seconds accessTokenUse(std::chrono::seconds lifetime) {
  return std::max(lifetime - std::chrono::seconds(60), std::chrono::seconds(60));
}

OAuthClient::OAuthClient(OAuthClientConfig config, QString name, HttpLimits limits)
    : config_(std::move(config)), name_(std::move(name)), limits_(limits) {}

bool OAuthClient::isSignedIn() const { return !readCloudSecret(name_).isEmpty(); }

QCoro::Task<> OAuthClient::authorize(SignInPageOpener opener, AnswerPageBuilder page, std::chrono::milliseconds wait) {
  QCoro::Task<OAuthCode> waiting = awaitOAuthCode(config_, std::move(opener), std::move(page), wait);
  const OAuthCode code = co_await std::move(waiting);
  QCoro::Task<> exchanging = requestToken({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                           {QStringLiteral("code"), code.code},
                                           {QStringLiteral("redirect_uri"), code.redirectUri},
                                           {QStringLiteral("code_verifier"), code.verifier}});
  co_await std::move(exchanging);
}

QCoro::Task<QString> OAuthClient::accessToken(bool force) {
  // Read first on each call, so once the secret is gone even a cached access token that has not
  // expired is no longer handed out.
  const QString refreshToken = readCloudSecret(name_);
  if (refreshToken.isEmpty()) throw CloudException(CloudFailure::notConnected);
  // Copies: this compiler moves from a member named in a co_return.
  if (!force && !accessToken_.isEmpty() && expiry_ && appClock().now() < *expiry_) co_return QString(accessToken_);
  QCoro::Task<> refreshing = requestToken(
      {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}, {QStringLiteral("refresh_token"), refreshToken}});
  co_await std::move(refreshing);
  co_return QString(accessToken_);
}

QCoro::Task<CloudResponse> OAuthClient::run(std::function<QCoro::Task<CloudResponse>(QString token)> step) {
  QCoro::Task<CloudResponse> running = runWithToken(*this, std::move(step));
  co_return co_await std::move(running);
}

QCoro::Task<> OAuthClient::requestToken(OAuthParameters parameters) {
  // Must be worked out before the parameters are moved into the exchange below.
  const bool refreshing = std::any_of(parameters.begin(), parameters.end(), [](const auto& p) {
    return p.first == u"grant_type" && p.second == u"refresh_token";
  });
  OAuthTokens tokens;
  try {
    QCoro::Task<OAuthTokens> exchanging = exchangeOAuthToken(config_, std::move(parameters), limits_);
    tokens = co_await std::move(exchanging);
  } catch (const CloudException& failure) {
    // Only a rejected refresh signs the user out, as the stored token has no further use. Being
    // offline or a server failure keeps it for another try, and a rejected sign-in code leaves an
    // earlier secret in place.
    if (refreshing && failure.kind() == CloudFailure::unauthorized) {
      try {
        signOut();
      } catch (const std::exception&) {
        // The refusal is what the caller must hear; the store's own failure changes nothing.
      }
    }
    // The inner handler has ended by now, so this rethrows the exchange's failure and not the
    // store's.
    throw;
  }
  accessToken_ = tokens.accessToken;
  expiry_ = appClock().now() + std::chrono::duration_cast<std::chrono::microseconds>(accessTokenUse(tokens.lifetime));
  // An answer to a refresh may omit a new refresh token. The old one then stays, since storing an
  // empty text is how signOut clears it.
  if (!tokens.refreshToken.isEmpty()) storeCloudSecret(name_, tokens.refreshToken);
}

void OAuthClient::signOut() {
  // Memory is cleared before the store is touched, so the access token is gone even if the store
  // throws.
  accessToken_.clear();
  expiry_.reset();
  storeCloudSecret(name_, QString());
}

}  // namespace quvrel
