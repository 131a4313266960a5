#pragma once

#include <QString>

#include <memory>

#include "cloud/cloud_connection.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/oauth_client.h"

namespace quvrel {

// What the build says of the two providers: their registered public clients and their hosts.
// A provider without a client id (the default) or without hosts is not offered at all.
struct CloudProviderSettings {
  QString dropboxClientId;
  QString dropboxAuthHost;     // the sign-in pages
  QString dropboxApiHost;      // the RPC endpoints and the token endpoint
  QString dropboxContentHost;  // uploads and downloads
  QString driveClientId;
  QString googleAuthHost;      // the sign-in pages
  QString googleTokenHost;
  QString googleApiHost;
};

// The build's settings.
CloudProviderSettings builtCloudProviderSettings();

// The sign-in of each provider: the code flow with a refresh token asked for.
OAuthClientConfig dropboxOAuthConfig(const CloudProviderSettings& settings);
OAuthClientConfig driveOAuthConfig(const CloudProviderSettings& settings);

// The providers' accounts and places for the run, only those configured.
struct CloudProviders {
  std::shared_ptr<OAuthClient> dropbox;
  std::shared_ptr<OAuthClient> gdrive;
  CloudSyncService::Backends backends;
  CloudOAuthClients clients() const { return {gdrive.get(), dropbox.get()}; }
};
CloudProviders makeCloudProviders(const CloudProviderSettings& settings, HttpLimits limits = cloudHttpLimits());

// The run's providers, made with the sync service; none before.
const CloudProviders& cloudProviders();
void setCloudProviders(CloudProviders providers);

}  // namespace quvrel
