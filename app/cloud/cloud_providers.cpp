#include "cloud/cloud_providers.h"

#include "cloud/drive_client.h"
#include "cloud/dropbox_client.h"

namespace quvrel {

namespace {

QString https(const QString& host) { return QStringLiteral("https://") + host; }

CloudProviders& runProviders() {
  static CloudProviders providers;
  return providers;
}

}  // namespace

CloudProviderSettings builtCloudProviderSettings() {
  CloudProviderSettings settings;
  settings.dropboxClientId = QStringLiteral(QUVREL_DROPBOX_CLIENT_ID);
  settings.dropboxAuthHost = QStringLiteral(QUVREL_DROPBOX_AUTH_HOST);
  settings.dropboxApiHost = QStringLiteral(QUVREL_DROPBOX_API_HOST);
  settings.dropboxContentHost = QStringLiteral(QUVREL_DROPBOX_CONTENT_HOST);
  settings.driveClientId = QStringLiteral(QUVREL_GDRIVE_CLIENT_ID);
  settings.googleAuthHost = QStringLiteral(QUVREL_GOOGLE_AUTH_HOST);
  settings.googleTokenHost = QStringLiteral(QUVREL_GOOGLE_TOKEN_HOST);
  settings.googleApiHost = QStringLiteral(QUVREL_GOOGLE_API_HOST);
  return settings;
}

OAuthClientConfig dropboxOAuthConfig(const CloudProviderSettings& settings) {
  OAuthClientConfig config;
  config.authorizeUrl = https(settings.dropboxAuthHost) + QStringLiteral("/oauth2/authorize");
  config.tokenUrl = https(settings.dropboxApiHost) + QStringLiteral("/oauth2/token");
  config.clientId = settings.dropboxClientId;
  config.scopes = {QStringLiteral("account_info.read"), QStringLiteral("files.metadata.read"),
                   QStringLiteral("files.content.read"), QStringLiteral("files.content.write")};
  config.extraParameters = {{QStringLiteral("token_access_type"), QStringLiteral("offline")}};
  return config;
}

OAuthClientConfig driveOAuthConfig(const CloudProviderSettings& settings) {
  OAuthClientConfig config;
  config.authorizeUrl = https(settings.googleAuthHost) + QStringLiteral("/o/oauth2/v2/auth");
  config.tokenUrl = https(settings.googleTokenHost) + QStringLiteral("/token");
  config.clientId = settings.driveClientId;
  // Only the files the application made itself.
  config.scopes = {QStringLiteral("https://www.googleapis.com/auth/drive.file")};
  config.extraParameters = {{QStringLiteral("access_type"), QStringLiteral("offline")},
                            {QStringLiteral("prompt"), QStringLiteral("consent")}};
  return config;
}

CloudProviders makeCloudProviders(const CloudProviderSettings& settings, HttpLimits limits) {
  CloudProviders providers;
  if (!settings.driveClientId.isEmpty() && !settings.googleAuthHost.isEmpty() && !settings.googleTokenHost.isEmpty() &&
      !settings.googleApiHost.isEmpty()) {
    providers.gdrive = std::make_shared<OAuthClient>(driveOAuthConfig(settings), QStringLiteral("gdrive"), limits);
    providers.backends.push_back(
        {CloudPlace::gdrive, std::make_shared<DriveClient>(providers.gdrive, https(settings.googleApiHost), limits)});
  }
  if (!settings.dropboxClientId.isEmpty() && !settings.dropboxAuthHost.isEmpty() && !settings.dropboxApiHost.isEmpty() &&
      !settings.dropboxContentHost.isEmpty()) {
    providers.dropbox = std::make_shared<OAuthClient>(dropboxOAuthConfig(settings), QStringLiteral("dropbox"), limits);
    providers.backends.push_back({CloudPlace::dropbox,
                                  std::make_shared<DropboxClient>(providers.dropbox, https(settings.dropboxApiHost),
                                                                  https(settings.dropboxContentHost), limits)});
  }
  return providers;
}

const CloudProviders& cloudProviders() { return runProviders(); }
void setCloudProviders(CloudProviders providers) { runProviders() = std::move(providers); }

}  // namespace quvrel
