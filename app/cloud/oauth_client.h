#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

#include "cloud/cloud_http.h"
#include "cloud/cloud_request.h"

namespace quvrel {

// A provider's registered public client, fixed at build time. No client secret exists.
struct OAuthClientConfig {
  QString authorizeUrl;  // its own query parameters are kept
  QString tokenUrl;
  QString clientId;
  QStringList scopes;
  QList<QPair<QString, QString>> extraParameters;  // added last; one of a name above replaces it
};

using OAuthParameters = QList<QPair<QString, QString>>;
// Opens the sign-in address in the browser.
using SignInPageOpener = std::function<QCoro::Task<>(QUrl address)>;
// The page the loopback shows in the browser once the provider sent it back: accepted or not.
using AnswerPageBuilder = std::function<QString(bool accepted)>;

// How long a sign-in waits for the browser to come back.
inline constexpr std::chrono::milliseconds kSignInWait{300000};

// n bytes of the system's cryptographically secure source, in base64url without "=": 48 bytes
// give 64 characters, 24 give 32.
QString cloudRandomToken(int byteCount);

// The PKCE S256 challenge of a verifier: its SHA-256 in base64url without "=".
QString pkceChallenge(const QString& verifier);

// The authorization address: the config's own address and query, then client_id, redirect_uri,
// response_type, scope (left out without scopes), code_challenge, code_challenge_method and
// state, then the extra parameters.
QUrl oauthAuthorizationUrl(const OAuthClientConfig& config, const QString& redirectUri, const QString& challenge,
                           const QString& state);

// A form body: every key and value percent-encoded as a query component ("+" too), "&" between
// the pairs.
QString oauthForm(const OAuthParameters& parameters);

// What the browser brought back to the loopback.
struct OAuthCode {
  QString code;
  QString redirectUri;
  QString verifier;
};

// The code flow up to the code, with PKCE S256 and a state: a listener on 127.0.0.1 (port of the
// system's choosing), the opener given the authorization address, then a wait of at most `wait`
// for the redirect. Throws unauthorized (status 0) "timeout" when nothing came back in time and
// "refused" when the provider sent back no code. A redirect carrying another state gets the
// refusal page and the wait goes on.
QCoro::Task<OAuthCode> awaitOAuthCode(OAuthClientConfig config, SignInPageOpener opener, AnswerPageBuilder page,
                                      std::chrono::milliseconds wait = kSignInWait);

// A token endpoint's answer.
struct OAuthTokens {
  QString accessToken;
  std::chrono::seconds lifetime{3600};  // "expires_in" when it is a number
  QString refreshToken;                 // "" when none came
};

// One exchange with the token endpoint (the parameters, then client_id, as a form). Throws
// offline without an answer, unauthorized on 400 and 401 (with the provider's "error" code as
// message), server "token" on anything else or a 200 without an access token.
QCoro::Task<OAuthTokens> exchangeOAuthToken(OAuthClientConfig config, OAuthParameters parameters,
                                            HttpLimits limits = cloudHttpLimits());

// How long an access token is used: its lifetime less a minute, but at least a minute.
std::chrono::seconds accessTokenUse(std::chrono::seconds lifetime);

// A provider's account: the refresh token in the engine's credential store (under "cloud." +
// name), the access token and its expiry in memory only.
class OAuthClient final : public CloudTokenSource {
 public:
  OAuthClient(OAuthClientConfig config, QString name, HttpLimits limits = cloudHttpLimits());

  const QString& name() const { return name_; }
  const OAuthClientConfig& config() const { return config_; }

  // A refresh token is stored.
  bool isSignedIn() const;

  // The code flow, then the exchange of the code; the tokens are kept.
  QCoro::Task<> authorize(SignInPageOpener opener, AnswerPageBuilder page, std::chrono::milliseconds wait = kSignInWait);

  // The held access token while it is in use, else a fresh one from the refresh token;
  // notConnected without one.
  QCoro::Task<QString> accessToken(bool force = false) override;

  // The step with a valid token; once more with a fresh one when it answers 401.
  QCoro::Task<CloudResponse> run(std::function<QCoro::Task<CloudResponse>(QString token)> step);

  // One exchange; the answer's tokens are kept (a missing or empty refresh token keeps the stored
  // one). A refused refresh signs the client out.
  QCoro::Task<> requestToken(OAuthParameters parameters);

  // The stored refresh token becomes empty and the access token is forgotten.
  void signOut();

 private:
  OAuthClientConfig config_;
  QString name_;
  HttpLimits limits_;
  QString accessToken_;
  std::optional<std::chrono::microseconds> expiry_;
};

}  // namespace quvrel
