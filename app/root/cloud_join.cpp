/*
 * Hands the settings screen a builder that makes the cloud section as a panel over the shared sync
 * service.
 */
#include "root/cloud_join.h"

#include "cloud/cloud_providers.h"
#include "cloud/cloud_sync_panel.h"
#include "cloud/cloud_sync_service.h"
#include "settings/settings_screen.h"

namespace quvrel {

void installCloudScreens() {
  setCloudSectionBuilder([](const UiText& texts, QWidget* heading, ToggleRowBuilder toggleRow) -> QWidget* {
    CloudSyncPanel::Hooks hooks;
    // Read each time the section is built, not at installation.
    hooks.clients = cloudProviders().clients();
    return new CloudSyncPanel(texts, heading, std::move(toggleRow), cloudSyncService(), std::move(hooks));
  });
}

}  // namespace quvrel
