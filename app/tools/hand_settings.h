#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "core/app_preferences.h"
#include "core/ui_text.h"
#include "kit/number_text.h"

namespace quvrel {

// How the artist's pen pressure becomes the brush's and how much tremor is smoothed: pen pressure
// at or under floor gives 0, at or over ceiling 1, firmness bends the curve between; steadiness
// (0..1) and tidiness (0..20 px) are the engine's smoothing.
struct HandValues {
  double floor = 0.0;
  double ceiling = 1.0;
  double firmness = 1.0;
  double steadiness = 0.0;
  double tidiness = 0.0;
  bool operator==(const HandValues&) const = default;
};

// Some of the five values; those left out keep their current value.
struct HandChange {
  std::optional<double> floor{};
  std::optional<double> ceiling{};
  std::optional<double> firmness{};
  std::optional<double> steadiness{};
  std::optional<double> tidiness{};
};

HandValues handValuesOf(const Preferences& preferences);
PreferencesUpdate handPreferencesUpdate(const HandValues& values);

// The change over the current values, clamped: floor 0..0.9, then ceiling floor + 0.05..1,
// firmness 0.2..5, steadiness 0..1, tidiness 0..20.
HandValues clampedHandValues(const HandValues& current, const HandChange& change);

// The pressure the brush gets for a raw pen pressure, as the engine's brush maps it (a pressure
// that is not a number counts as 0.5 there too).
double mapPenPressure(double penPressure, const HandValues& values);

// The range learnt from the pen is kept only when it is at least this wide.
inline constexpr double kLearnedRangeMin = 0.05;
bool learnedRangeKeepable(double low, double high);
// Floor and ceiling from the lightest and the firmest pressure seen, each given 0.02 of room.
HandChange learnedHandChange(double low, double high);

// The hand window's five slider rows: where each value puts the slider's thumb (0..1), the
// value a thumb position gives, and the text shown beside it.
enum class HandSlider { floor, ceiling, firmness, steadiness, tidiness };
inline constexpr HandSlider kHandSliders[] = {HandSlider::floor, HandSlider::ceiling, HandSlider::firmness,
                                              HandSlider::steadiness, HandSlider::tidiness};
QString handSliderLabelKey(HandSlider slider);
double handSliderPosition(HandSlider slider, const HandValues& values);
HandChange handSliderChange(HandSlider slider, double position);
QString handSliderText(HandSlider slider, const HandValues& values, const UiText& texts);
// The text key of a firmness: "hand_soft" under 0.85, "hand_firm" over 1.18, else "hand_plain".
QString firmnessTextKey(double firmness);

// The hand window's place in the workspace: the remembered top-left corner, or (W − 670, 110),
// with x kept within 8..max(8, W − 338) and y within 8..max(8, H − 180).
inline constexpr double kHandWindowWidth = 330;
QPointF handWindowPlace(std::optional<QPointF> offset, QSizeF workspace);

}  // namespace quvrel
