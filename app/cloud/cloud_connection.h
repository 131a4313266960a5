#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include "cloud/cloud_place.h"
#include "cloud/oauth_client.h"

namespace quvrel {

class UiText;

// The OAuth clients of the providers that have one configured (none by default).
struct CloudOAuthClients {
  OAuthClient* gdrive = nullptr;
  OAuthClient* dropbox = nullptr;
};

// The sign-in to the makers' service: the same code flow, under "/oauth/authorize" and
// "/oauth/token" of the service's base address.
OAuthClientConfig ownServiceSignInConfig(const QString& serviceBase);

// Signs in to the makers' service and keeps its account token in the engine's credential store,
// where engineServiceToken finds it. Throws CloudException as the code flow and the token
// exchange do; the stored token is unchanged then.
QCoro::Task<> signInToOwnService(SignInPageOpener opener, AnswerPageBuilder page,
                                 std::chrono::milliseconds wait = kSignInWait);

// Forgets the makers'-service account token.
void signOutOfOwnService();

// Connects the place's account through the browser: the makers' service, or the provider's OAuth
// client. False at once for a place without one; false, with a "cloud.connect" warning in the
// journal, when the sign-in fails.
QCoro::Task<bool> connectCloudPlace(CloudPlace place, CloudOAuthClients clients, AnswerPageBuilder page,
                                    SignInPageOpener opener = {});

// Opens the sign-in address in the system's browser.
QCoro::Task<> openCloudSignInPage(QUrl address);

// The page the browser shows once the sign-in came back, in the texts' language: accepted or
// refused.
AnswerPageBuilder cloudAnswerPage(const UiText& texts);

}  // namespace quvrel
