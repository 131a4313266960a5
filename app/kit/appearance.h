#pragma once

#include <QObject>
#include <QString>

#include "kit/app_palette.h"
#include "kit/appearance_values.h"

#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

// Stored identifiers of the window styles ("ink-board"); text keys use "_" in place of "-".
QString windowStyleNameKey(WindowStyle style);     // "style_ink_board"
QString windowStyleHintKey(WindowStyle style);     // "style_ink_board_hint"

QString hoverEffectKey(HoverEffect effect);        // "hover_auto"

inline bool isInk(WindowStyle s) { return s == WindowStyle::ink || s == WindowStyle::inkBoard || s == WindowStyle::inkBalloon; }
inline bool isBoard(WindowStyle s) { return s == WindowStyle::board || s == WindowStyle::inkBoard; }
inline bool isBalloon(WindowStyle s) { return s == WindowStyle::balloon || s == WindowStyle::inkBalloon; }
inline bool isTone(WindowStyle s) { return s == WindowStyle::tone; }

// The four colours an accent gives the palette: accent, accentStrong, accentPale, onAccent.
struct AccentColours {
  QColor accent, strong, pale, onAccent;
};

struct AccentEntry {
  QString id;
  AccentColours light;
  AccentColours dark;
};

// In display order; the first entry ("brown") stands in for any unknown id.
const std::vector<AccentEntry>& accentEntries();
const AccentEntry& accentEntry(const QString& id);
QString accentNameKey(const QString& id);  // "accent_brown"

// The palette of a dark flag and an accent: neutral and signal roles from the light or dark base,
// the four accent roles from the accent's matching variant.
AppPalette buildPalette(bool dark, const QString& accentId);

const Appearance& currentAppearance();
inline WindowStyle currentWindowStyle() { return currentAppearance().style; }

// Stores the given values (absent ones keep theirs), rebuilds and installs the palette, raises the
// theme revision by one and hands the new appearance to the saver. Never throws.
void setAppearance(const AppearanceChange& change);

// Who writes "appearance.json": the preferences code installs it; without one nothing is written.
using AppearanceSaver = std::function<void(const Appearance&)>;
void setAppearanceSaver(AppearanceSaver saver);

// Application-wide notifier of the kit's settings: the theme revision, reduced motion and whether
// hover tips are shown (fed from the "showTooltips" preference).
class KitSettings : public QObject {
  Q_OBJECT
 public:
  static KitSettings& instance();

  int themeRevision() const { return themeRevision_; }
  bool reducedMotion() const { return reducedMotion_; }
  void setReducedMotion(bool on);
  bool showTooltips() const { return showTooltips_; }
  void setShowTooltips(bool on);

 Q_SIGNALS:
  void themeChanged(int revision);
  void reducedMotionChanged(bool on);
  void showTooltipsChanged(bool on);

 private:
  friend void setAppearance(const AppearanceChange&);
  void raiseThemeRevision();
  int themeRevision_ = 0;
  bool reducedMotion_ = false;
  bool showTooltips_ = true;
};

inline bool animationsReduced() { return KitSettings::instance().reducedMotion(); }

}  // namespace quvrel
