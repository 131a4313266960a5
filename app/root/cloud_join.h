#pragma once

namespace quvrel {

// Gives the settings screen its cloud section, drawn from the run's sync service.
void installCloudScreens();

}  // namespace quvrel
