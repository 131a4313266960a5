#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The sections of the settings screen.
QUVREL_ENUM(SettingsSection, "SettingsSection", general, appearance, studio, saving, cloud)

}  // namespace quvrel
