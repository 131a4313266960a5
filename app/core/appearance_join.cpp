/*
 * Ties the kit's live appearance and the stored settings together in both directions, and passes
 * the tooltip preference on to the kit. The equality tests in the two hooks end the exchange.
 */
#include "core/appearance_join.h"

#include <QPointer>

#include "core/app_preferences.h"
#include "core/appearance_settings.h"
#include "kit/appearance.h"

namespace quvrel {

namespace {

AppearanceChange wholeChange(const Appearance& a) { return AppearanceChange{a.style, a.accent, a.hover, a.dark}; }

// The palette is compared as well, because equal values do not prove that the palette was built
// from them.
bool kitShows(const Appearance& a) {
  return currentAppearance() == a && AppPalette::current() == buildPalette(a.dark, a.accent);
}

}  // namespace

void joinAppearanceSettings(AppearanceSettings& settings) {
  QPointer<AppearanceSettings> target(&settings);
  // Each side stops once the other already holds the values, so a change goes round once.
  settings.setPaletteBuilder([](const Appearance& a) {
    if (!kitShows(a)) setAppearance(wholeChange(a));
  });
  setAppearanceSaver([target](const Appearance& a) {
    if (target && !(target->values() == a)) target->apply(wholeChange(a));
  });
}

void joinPreferencesToKit(AppPreferences& preferences) {
  QPointer<AppPreferences> source(&preferences);
  // The signal reports later changes only, so the present value is handed over first.
  KitSettings::instance().setShowTooltips(preferences.values().showTooltips);
  QObject::connect(&preferences, &AppPreferences::revisionChanged, &KitSettings::instance(), [source] {
    if (source) KitSettings::instance().setShowTooltips(source->values().showTooltips);
  });
}

}  // namespace quvrel
