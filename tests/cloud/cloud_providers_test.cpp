/*
 * Checks that a provider gets a backend and a sign-in client only when the settings it needs are
 * filled in. The cases start from one complete set of settings and blank a single field, then
 * compare the places that remain; the end looks at how the two sign-ins are configured.
 */
#include <gtest/gtest.h>

#include "cloud/cloud_providers.h"

namespace quvrel::test {
namespace {

TEST(CloudProviders, OnlyConfiguredProvidersJoinTheService) {
  // The build's own settings name no client: neither provider is offered.
  const CloudProviders built = makeCloudProviders(builtCloudProviderSettings());
  EXPECT_TRUE(built.backends.empty());
  EXPECT_EQ(built.clients().dropbox, nullptr);
  EXPECT_EQ(built.clients().gdrive, nullptr);

  // Only the client ids are added; the hosts come from the build's settings.
  CloudProviderSettings settings = builtCloudProviderSettings();
  settings.dropboxClientId = QStringLiteral("dropbox-key");
  settings.driveClientId = QStringLiteral("1234-abc.apps.example");
  const struct {
    const char* name;
    std::function<void(CloudProviderSettings&)> change;
    std::vector<CloudPlace> places;
  } cases[] = {
      {"both configured", [](CloudProviderSettings&) {}, {CloudPlace::gdrive, CloudPlace::dropbox}},
      {"no Dropbox client", [](CloudProviderSettings& s) { s.dropboxClientId.clear(); }, {CloudPlace::gdrive}},
      {"no Google API host", [](CloudProviderSettings& s) { s.googleApiHost.clear(); }, {CloudPlace::dropbox}},
      {"no Dropbox content host", [](CloudProviderSettings& s) { s.dropboxContentHost.clear(); }, {CloudPlace::gdrive}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so a field cleared in one does not stay cleared in the next.
    CloudProviderSettings changed = settings;
    c.change(changed);
    const CloudProviders providers = makeCloudProviders(changed);
    // Filled in the order backends yields them, which is why the expected lists put Google Drive
    // before Dropbox.
    std::vector<CloudPlace> places;
    for (const auto& [place, backend] : providers.backends) {
      places.push_back(place);
      EXPECT_EQ(backend->place(), place);
      EXPECT_TRUE(backend->isAvailable());
    }
    EXPECT_EQ(places, c.places);
    // The client must be present or absent together with its backend.
    EXPECT_EQ(providers.clients().dropbox != nullptr, changed.dropboxClientId.size() > 0 && !changed.dropboxContentHost.isEmpty());
  }

  // Each sign-in asks for a refresh token, and the two accounts are stored apart.
  const CloudProviders both = makeCloudProviders(settings);
  EXPECT_NE(both.dropbox->name(), both.gdrive->name());
  EXPECT_EQ(both.dropbox->config().clientId, QStringLiteral("dropbox-key"));
  // Both providers use the value offline for this, but each under a parameter name of its own.
  EXPECT_TRUE(both.dropbox->config().extraParameters.contains({QStringLiteral("token_access_type"), QStringLiteral("offline")}));
  EXPECT_TRUE(both.gdrive->config().extraParameters.contains({QStringLiteral("access_type"), QStringLiteral("offline")}));
  EXPECT_TRUE(both.gdrive->config().authorizeUrl.startsWith(QStringLiteral("https://") + settings.googleAuthHost));
}

}  // namespace
}  // namespace quvrel::test
