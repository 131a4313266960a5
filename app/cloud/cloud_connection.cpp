/*
 * Connects a cloud place's account through a browser sign-in. connectCloudPlace picks the
 * provider's OAuth client or, for the makers' service, the code flow here, which waits for the
 * code, exchanges it for tokens and stores the access token. It turns a CloudException into a
 * journal warning and false, while signInToOwnService lets it through.
 */
#include "cloud/cloud_connection.h"

#include "bridge/engine_calls.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_secrets.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "kit/url_opener.h"

namespace quvrel {

namespace {

// The makers' service keeps its account token under the place's own name.
const QString kOwnServiceSecret = QStringLiteral("quvrel");

// Head and tail enclose one paragraph, so they only form a page together. They are decoded as
// Latin-1 and must stay plain ASCII.
const char* const kAnswerHead =
    "<!doctype html><meta charset=\"utf-8\"><title>Quvrel</title><body style=\"font-family:system-ui,sans-serif;"
    "display:grid;place-items:center;height:90vh;margin:0;background:#f7f4ee;color:#1c1917\"><p style=\"font-size:"
    "18px;max-width:420px;text-align:center;line-height:1.5\">";
const char* const kAnswerTail = "</p></body>";

}  // namespace

// The paths are appended as they are, so the base must not end in a slash.
OAuthClientConfig ownServiceSignInConfig(const QString& serviceBase) {
  OAuthClientConfig config;
  config.authorizeUrl = serviceBase + QStringLiteral("/oauth/authorize");
  config.tokenUrl = serviceBase + QStringLiteral("/oauth/token");
  config.clientId = QStringLiteral("quvrel-desktop");
  config.scopes = {QStringLiteral("cloud"), QStringLiteral("notes")};
  return config;
}

QCoro::Task<> signInToOwnService(SignInPageOpener opener, AnswerPageBuilder page, std::chrono::milliseconds wait) {
  const OAuthClientConfig config = ownServiceSignInConfig(serviceBaseUrl());
  QCoro::Task<OAuthCode> waiting = awaitOAuthCode(config, std::move(opener), std::move(page), wait);
  const OAuthCode code = co_await std::move(waiting);
  // The redirect address and verifier must come from the same attempt as the code, as the token
  // endpoint checks them against it.
  QCoro::Task<OAuthTokens> exchanging =
      exchangeOAuthToken(config, {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                  {QStringLiteral("code"), code.code},
                                  {QStringLiteral("redirect_uri"), code.redirectUri},
                                  {QStringLiteral("code_verifier"), code.verifier}});
  const OAuthTokens tokens = co_await std::move(exchanging);
  // Storing comes last, so a failed wait or exchange leaves the earlier token in place.
  storeCloudSecret(kOwnServiceSecret, tokens.accessToken);
}

void signOutOfOwnService() { storeCloudSecret(kOwnServiceSecret, QString()); }

// The client pointers are not owned and must stay valid until the coroutine ends.
QCoro::Task<bool> connectCloudPlace(CloudPlace place, CloudOAuthClients clients, AnswerPageBuilder page,
                                    SignInPageOpener opener) {
  if (!opener) opener = openCloudSignInPage;
  OAuthClient* client = place == CloudPlace::gdrive ? clients.gdrive : place == CloudPlace::dropbox ? clients.dropbox : nullptr;
  // A null client is normal for the makers' service; for another place it means nothing is
  // configured, and no browser opens or warning is written.
  if (place != CloudPlace::quvrel && !client) co_return false;
  try {
    if (client) {
      QCoro::Task<> authorizing = client->authorize(std::move(opener), std::move(page));
      co_await std::move(authorizing);
    } else {
      QCoro::Task<> signingIn = signInToOwnService(std::move(opener), std::move(page));
      co_await std::move(signingIn);
    }
  } catch (const CloudException& failure) {
    // Only CloudException becomes false; other exceptions reach the caller.
    Journal::instance().warn(QStringLiteral("cloud.connect"), failure);
    co_return false;
  }
  co_return true;
}

QCoro::Task<> openCloudSignInPage(QUrl address) {
  // Full encoding keeps reserved characters inside query values escaped on their way to the
  // browser.
  QCoro::Task<> opening = openUrlInBrowser(address.toString(QUrl::FullyEncoded));
  co_await std::move(opening);
}

AnswerPageBuilder cloudAnswerPage(const UiText& texts) {
  // The texts are copied because the builder runs later, when the caller's reference may be gone.
  return [texts](bool accepted) {
    QString text = texts.text(accepted ? QStringLiteral("cloud_connect_page_ok") : QStringLiteral("cloud_connect_page_no"));
    // The ampersand goes first; in the other order, the one introduced by escaping the less-than
    // sign would be escaped again.
    text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    return QString::fromLatin1(kAnswerHead) + text + QString::fromLatin1(kAnswerTail);
  };
}

}  // namespace quvrel
