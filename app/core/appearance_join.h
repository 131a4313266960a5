#pragma once

namespace quvrel {

class AppPreferences;
class AppearanceSettings;

// One appearance for the whole process. The kit's setAppearance writes "appearance.json" through
// the settings, and the settings (the file read at start-up, or a change made through them) set
// the kit's live appearance: every change rebuilds the palette, raises the theme revision once
// and writes the file once. Joining twice replaces the earlier join.
void joinAppearanceSettings(AppearanceSettings& settings);

// The kit shows hover tips as the preference "showTooltips" says, from now on.
void joinPreferencesToKit(AppPreferences& preferences);

}  // namespace quvrel
