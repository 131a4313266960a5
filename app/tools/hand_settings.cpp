/*
 * Holds the arithmetic behind the hand settings: limits, the pressure curve, and the conversions
 * between values, slider positions and texts. A thumb position becomes a one-field HandChange,
 * which clampedHandValues merges into the current values. The functions keep no state.
 */
#include "tools/hand_settings.h"

#include <algorithm>
#include <cmath>

#include "base/bounded.h"

namespace quvrel {

namespace {

// Float sums such as 0.35 − 0.3 land a hair under the width they stand for.
constexpr double kTolerance = 1e-9;

}  // namespace

HandValues handValuesOf(const Preferences& p) {
  return {p.handFloor, p.handCeiling, p.handFirmness, p.handSteady, p.handTidy};
}

PreferencesUpdate handPreferencesUpdate(const HandValues& v) {
  return PreferencesUpdate{.handFloor = v.floor,
                           .handCeiling = v.ceiling,
                           .handFirmness = v.firmness,
                           .handSteady = v.steadiness,
                           .handTidy = v.tidiness};
}

HandValues clampedHandValues(const HandValues& current, const HandChange& change) {
  HandValues v;
  // The floor is settled first because the ceiling's lower limit depends on it: raising the floor
  // to 0.6 over a ceiling of 0.5 moves the ceiling to 0.65.
  v.floor = bounded(change.floor.value_or(current.floor), 0.0, 0.9);
  v.ceiling = bounded(change.ceiling.value_or(current.ceiling), v.floor + 0.05, 1.0);
  v.firmness = bounded(change.firmness.value_or(current.firmness), 0.2, 5.0);
  v.steadiness = bounded(change.steadiness.value_or(current.steadiness), 0.0, 1.0);
  v.tidiness = bounded(change.tidiness.value_or(current.tidiness), 0.0, 20.0);
  return v;
}

double mapPenPressure(double penPressure, const HandValues& values) {
  // The limits are applied again here, so c − f is at least 0.05 and the division below can't be
  // by zero.
  const double f = bounded(values.floor, 0.0, 0.9);
  const double c = bounded(values.ceiling, f + 0.05, 1.0);
  const double k = bounded(values.firmness, 0.2, 5.0);
  const double x = std::isfinite(penPressure) ? penPressure : 0.5;
  // With floor 0.2, ceiling 0.8 and firmness 2, a pressure of 0.5 gives t = 0.5 and a result of
  // 0.25. Firmness under 1 lifts the middle pressures instead; 0 and 1 stay put.
  const double t = std::clamp((std::clamp(x, 0.0, 1.0) - f) / (c - f), 0.0, 1.0);
  return k == 1.0 ? t : std::pow(t, k);
}

bool learnedRangeKeepable(double low, double high) { return high - low >= kLearnedRangeMin - kTolerance; }

HandChange learnedHandChange(double low, double high) {
  // Pressures from 0.01 to 0.6 give floor 0, as −0.01 is clamped, and ceiling 0.62.
  return HandChange{.floor = std::clamp(low - 0.02, 0.0, 0.9), .ceiling = std::clamp(high + 0.02, 0.1, 1.0)};
}

QString handSliderLabelKey(HandSlider slider) {
  switch (slider) {
    case HandSlider::floor: return QStringLiteral("hand_floor");
    case HandSlider::ceiling: return QStringLiteral("hand_ceiling");
    case HandSlider::firmness: return QStringLiteral("hand_firmness");
    case HandSlider::steadiness: return QStringLiteral("hand_steady");
    case HandSlider::tidiness: return QStringLiteral("hand_tidy");
  }
  return {};
}

// Inverse of handSliderChange. Firmness runs on a log scale with 1 in the middle: 0.25 stands at
// 0, 1 at 0.5 and 4 at 1. A value that isn't finite puts the thumb at 0.
double handSliderPosition(HandSlider slider, const HandValues& v) {
  double t = 0;
  switch (slider) {
    case HandSlider::floor: t = v.floor / 0.9; break;
    case HandSlider::ceiling: t = (v.ceiling - 0.1) / 0.9; break;
    // A stored firmness outside 0.25..4 stands at the nearer end of the track.
    case HandSlider::firmness: t = v.firmness > 0 ? (std::log2(v.firmness) + 2) / 4 : 0; break;
    case HandSlider::steadiness: t = v.steadiness; break;
    case HandSlider::tidiness: t = v.tidiness / 20; break;
  }
  return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
}

HandChange handSliderChange(HandSlider slider, double position) {
  const double t = std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.0;
  switch (slider) {
    case HandSlider::floor: return {.floor = 0.9 * t};
    // The track starts at 0.1 whatever the floor is. With floor 0.5, position 0 asks for 0.1,
    // clampedHandValues makes it 0.55, and the thumb then stands at 0.5.
    case HandSlider::ceiling: return {.ceiling = 0.9 * t + 0.1};
    case HandSlider::firmness: return {.firmness = std::pow(2.0, 4 * t - 2)};
    case HandSlider::steadiness: return {.steadiness = t};
    case HandSlider::tidiness: return {.tidiness = 20 * t};
  }
  return {};
}

QString firmnessTextKey(double firmness) {
  // The two limits are nearly reciprocal, so the plain zone is centred on the track, from about
  // 0.44 to 0.56.
  if (firmness < 0.85) return QStringLiteral("hand_soft");
  if (firmness > 1.18) return QStringLiteral("hand_firm");
  return QStringLiteral("hand_plain");
}

QString handSliderText(HandSlider slider, const HandValues& v, const UiText& texts) {
  switch (slider) {
    case HandSlider::floor: return percentText(v.floor);
    case HandSlider::ceiling: return percentText(v.ceiling);
    case HandSlider::firmness: return texts.text(firmnessTextKey(v.firmness));
    case HandSlider::steadiness: return percentText(v.steadiness);
    case HandSlider::tidiness: return QStringLiteral("%1 px").arg(qint64(std::round(v.tidiness)));
  }
  return {};
}

QPointF handWindowPlace(std::optional<QPointF> offset, QSizeF workspace) {
  const double w = workspace.width(), h = workspace.height();
  const QPointF at = offset.value_or(QPointF(w - 670, 110));
  // The default corner passes through the same limits: in a workspace 600 wide, 600 − 670 = −70
  // becomes 8.
  return {bounded(at.x(), 8, w - kHandWindowWidth - 8), bounded(at.y(), 8, h - 180)};
}

}  // namespace quvrel
