/*
 * Keeps the application-wide appearance and derives from it the palette that painting code reads.
 * A change is merged into the stored appearance, the palette is rebuilt and installed, listeners
 * are notified, and the saver runs last. KitSettings carries that notification and also holds two
 * independent switches, which signal only when their value really changes.
 */
#include "kit/appearance.h"

#include <exception>

#include "kit/kit_log.h"

namespace quvrel {

namespace {


// Sets the alpha byte to opaque, so callers give just the 24-bit colour.
QColor hex(unsigned rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

AccentColours colours(unsigned a, unsigned s, unsigned p, unsigned o) { return {hex(a), hex(s), hex(p), hex(o)}; }

Appearance& appearanceSlot() {
  static Appearance appearance;
  return appearance;
}

AppearanceSaver& saverSlot() {
  static AppearanceSaver saver;
  return saver;
}

}  // namespace

QString windowStyleNameKey(WindowStyle style) {
  return QStringLiteral("style_") + windowStyleId(style).replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString windowStyleHintKey(WindowStyle style) { return windowStyleNameKey(style) + QStringLiteral("_hint"); }

QString hoverEffectKey(HoverEffect effect) { return QStringLiteral("hover_") + hoverEffectId(effect); }

// Each row gives the light colours, then the dark ones, in the order accent, strong, pale,
// onAccent. The list is static, so references to its entries stay valid between calls.
const std::vector<AccentEntry>& accentEntries() {
  static const std::vector<AccentEntry> entries{
      {QStringLiteral("brown"), colours(0xD2B491, 0xB89A73, 0xF0E6D5, 0xFFFFFF),
       colours(0xD4A06E, 0xB8804A, 0x2D2419, 0x1A1612)},
      {QStringLiteral("blue"), colours(0x6F8FB8, 0x4F6F98, 0xE3EAF3, 0xFFFFFF),
       colours(0x8AA8CF, 0x6A88B0, 0x1C2430, 0x12161C)},
      {QStringLiteral("vermilion"), colours(0xE07A5F, 0xC0583D, 0xF8E1DA, 0xFFFFFF),
       colours(0xE88B70, 0xC86A50, 0x2F1C17, 0x1A1210)},
      {QStringLiteral("olive"), colours(0x9AA66B, 0x7A8650, 0xECEFDF, 0xFFFFFF),
       colours(0xA9B57A, 0x88945A, 0x242719, 0x15170F)},
      {QStringLiteral("lagoon"), colours(0x5FA3A0, 0x43827F, 0xDDEEED, 0xFFFFFF),
       colours(0x72B5B2, 0x54938F, 0x182A29, 0x0E1717)},
      {QStringLiteral("plum"), colours(0xA77BA8, 0x875B88, 0xF0E4F0, 0xFFFFFF),
       colours(0xB98FBA, 0x9A709B, 0x2A1E2A, 0x171117)},
      {QStringLiteral("slate"), colours(0x6B6660, 0x4A4642, 0xE7E5E2, 0xFFFFFF),
       colours(0xB5AFA5, 0x958F85, 0x26241F, 0x14120F)},
  };
  return entries;
}

const AccentEntry& accentEntry(const QString& id) {
  for (const AccentEntry& e : accentEntries())
    if (e.id == id) return e;
  // Relies on the list never being empty. An unknown id is not corrected in the stored appearance;
  // it merely gets the first entry's colours.
  return accentEntries().front();
}

QString accentNameKey(const QString& id) { return QStringLiteral("accent_") + id; }

AppPalette buildPalette(bool dark, const QString& accentId) {
  // The dark branch must replace every neutral and signal role, since a role left out would keep
  // its light value. The accent roles are set below in both cases.
  AppPalette p;  // the light base
  if (dark) {
    p.background = hex(0x0F0E0C);
    p.surface = hex(0x181714);
    p.sunken = hex(0x0A0908);
    p.hover = hex(0x211F1B);
    p.ink = hex(0xF2EEE6);
    p.inkSoft = hex(0xC8C2B5);
    p.muted = hex(0x8E887B);
    p.faint = hex(0x5C5750);
    p.line = hex(0x2A2722);
    p.lineStrong = hex(0x3A352D);
    p.success = hex(0x4A7C59);
    p.warning = hex(0xC8956D);
    p.danger = hex(0xB85450);
    p.info = hex(0x5B7B9A);
  }
  const AccentEntry& entry = accentEntry(accentId);
  const AccentColours& a = dark ? entry.dark : entry.light;
  p.accent = a.accent;
  p.accentStrong = a.strong;
  p.accentPale = a.pale;
  p.onAccent = a.onAccent;
  return p;
}

const Appearance& currentAppearance() { return appearanceSlot(); }

void setAppearance(const AppearanceChange& change) {
  // The stored value is edited in place, so a reference obtained earlier from currentAppearance()
  // shows the new values.
  Appearance& a = appearanceSlot();
  if (change.style) a.style = *change.style;
  if (change.accent) a.accent = *change.accent;
  if (change.hover) a.hover = *change.hover;
  if (change.dark) a.dark = *change.dark;
  // Installed before the revision rises, because directly connected slots run inside the signal
  // and must already find the new palette. This happens even when the change is empty.
  AppPalette::setCurrent(buildPalette(a.dark, a.accent));
  KitSettings::instance().raiseThemeRevision();
  // An empty function tests false, so nothing is saved until a saver is installed. If saving
  // throws a standard exception it is logged and the new appearance stays in force.
  if (AppearanceSaver& saver = saverSlot()) {
    try {
      saver(a);
    } catch (const std::exception& e) {
      kitWarn(QStringLiteral("appearance"), QString::fromUtf8(e.what()));
    }
  }
}

void setAppearanceSaver(AppearanceSaver saver) { saverSlot() = std::move(saver); }

KitSettings& KitSettings::instance() {
  static KitSettings* settings = new KitSettings;  // lives for the process
  return *settings;
}

void KitSettings::setReducedMotion(bool on) {
  // Returning on an equal value spares listeners needless work and stops a slot that sets the same
  // value from looping.
  if (reducedMotion_ == on) return;
  reducedMotion_ = on;
  Q_EMIT reducedMotionChanged(on);
}

void KitSettings::setShowTooltips(bool on) {
  if (showTooltips_ == on) return;
  showTooltips_ = on;
  Q_EMIT showTooltipsChanged(on);
}

void KitSettings::raiseThemeRevision() {
  // Raised before the signal, so the first change reports revision 1 and themeRevision() agrees
  // with it inside a slot.
  ++themeRevision_;
  Q_EMIT themeChanged(themeRevision_);
}

}  // namespace quvrel
