// The hand values' arithmetic: the pen-to-brush mapping, the sliders' maps and clamps, the
// learnt range.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_pressure_cases.h"
#include "tools/hand_settings.h"

namespace quvrel::test {
namespace {

// Checks the mapping against the brush pressures listed in the shared case table. The tolerance of
// 1e-9 allows for rounding in the arithmetic but not for a different curve.
TEST(HandSettings, PenPressureMapsAsTheEnginesBrushDoes) {
  for (const HandPressureCase& c : kHandPressureCases) {
    const HandValues hand{.floor = c.floor, .ceiling = c.ceiling, .firmness = c.firmness};
    EXPECT_NEAR(mapPenPressure(c.pen, hand), c.brush, 1e-9) << c.name;
  }
}

// A slider at a position over some current values: what the values become, clamped as a commit
// clamps them, and the text shown.
TEST(HandSettings, SliderPositionsGiveClampedValuesAndTheirTexts) {
  // Only the firmness slider shows words, so only its three texts are needed; the other sliders
  // show numbers with a unit.
  UiText texts(QStringLiteral("en"), {},
               {{QStringLiteral("hand_soft"), QStringLiteral("Soft")},
                {QStringLiteral("hand_plain"), QStringLiteral("Even")},
                {QStringLiteral("hand_firm"), QStringLiteral("Firm")}});
  struct Case {
    const char* name;
    HandSlider slider;
    double position;
    HandValues current;
    HandValues expected;
    QString text;
  };
  const HandValues plain;
  // The rows pin the ends of each track: floor 0 to 0.9, ceiling 0.1 to 1, tidiness 0 to 20.
  // Firmness grows by ratio, not by equal steps: 0.25, 1 and 4 at the start, middle and end. The
  // ceiling stays at least 0.05 above the floor, so floor 0.9 lifts a ceiling of 0.5 to 0.95.
  // Texts are rounded: 0.426 reads 43 % and 12.5 reads 13 px.
  const Case cases[] = {
      {"floor at its end raises the ceiling", HandSlider::floor, 1, plain, {.floor = 0.9, .ceiling = 1}, "90 %"},
      {"floor at its end over a low ceiling", HandSlider::floor, 1, {.ceiling = 0.5}, {.floor = 0.9, .ceiling = 0.95}, "90 %"},
      {"ceiling at its start with floor 0.3", HandSlider::ceiling, 0, {.floor = 0.3}, {.floor = 0.3, .ceiling = 0.35}, "35 %"},
      {"ceiling at its start with no floor", HandSlider::ceiling, 0, plain, {.ceiling = 0.1}, "10 %"},
      {"firmness at its start", HandSlider::firmness, 0, plain, {.firmness = 0.25}, "Soft"},
      {"firmness in the middle", HandSlider::firmness, 0.5, plain, {.firmness = 1}, "Even"},
      {"firmness at its end", HandSlider::firmness, 1, plain, {.firmness = 4}, "Firm"},
      {"steadiness", HandSlider::steadiness, 0.426, plain, {.steadiness = 0.426}, "43 %"},
      {"tidiness", HandSlider::tidiness, 0.625, plain, {.tidiness = 12.5}, "13 px"},
      {"beyond the track", HandSlider::tidiness, 3, plain, {.tidiness = 20}, "20 px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The change carries only the moved slider's value; the clamp then lays it over the current
    // values, which is where floor and ceiling affect each other.
    const HandValues v = clampedHandValues(c.current, handSliderChange(c.slider, c.position));
    EXPECT_NEAR(v.floor, c.expected.floor, 1e-9);
    EXPECT_NEAR(v.ceiling, c.expected.ceiling, 1e-9);
    EXPECT_NEAR(v.firmness, c.expected.firmness, 1e-9);
    EXPECT_NEAR(v.steadiness, c.expected.steadiness, 1e-9);
    EXPECT_NEAR(v.tidiness, c.expected.tidiness, 1e-9);
    EXPECT_EQ(handSliderText(c.slider, v, texts), c.text);
    // Compared with the expected value's position and not with c.position, since a clamp moves the
    // thumb: with floor 0.3 the ceiling dropped at 0 becomes 0.35, which stands at 0.25 / 0.9,
    // about 0.28.
    EXPECT_NEAR(handSliderPosition(c.slider, v), handSliderPosition(c.slider, c.expected), 1e-9)
        << "the thumb stands where the value puts it";
  }
}

TEST(HandSettings, ThumbsStandWhereTheValuesPutThem) {
  struct Case {
    const char* name;
    HandSlider slider;
    HandValues values;
    double position;
  };
  // These are the slider maps run backwards. Firmness 2 is 8 times the track's start of 0.25,
  // three doublings out of the four that reach 4, hence 0.75. Values outside the track put the
  // thumb at the nearer end.
  const Case cases[] = {
      {"floor 0.45", HandSlider::floor, {.floor = 0.45}, 0.5},
      {"ceiling 1", HandSlider::ceiling, {}, 1},
      {"firmness 2", HandSlider::firmness, {.firmness = 2}, 0.75},
      {"firmness 0.2, under the track", HandSlider::firmness, {.firmness = 0.2}, 0},
      {"firmness 5, over the track", HandSlider::firmness, {.firmness = 5}, 1},
      {"tidiness 5", HandSlider::tidiness, {.tidiness = 5}, 0.25},
  };
  for (const Case& c : cases) EXPECT_NEAR(handSliderPosition(c.slider, c.values), c.position, 1e-9) << c.name;
}

TEST(HandSettings, FirmnessTextsChangeAtTheirThresholds) {
  struct Case {
    double firmness;
    const char* key;
  };
  // Both limits belong to the middle text: 0.85 and 1.18 are still plain, while 0.84 is soft and
  // 1.19 is firm.
  for (const Case& c : {Case{0.84, "hand_soft"}, Case{0.85, "hand_plain"}, Case{1.18, "hand_plain"},
                        Case{1.19, "hand_firm"}})
    EXPECT_EQ(firmnessTextKey(c.firmness), QString::fromLatin1(c.key)) << c.firmness;
}

TEST(HandSettings, ALearntRangeGivesFloorAndCeilingWithRoom) {
  struct Case {
    const char* name;
    double low, high;
    bool keepable;
    double floor, ceiling;
  };
  // A kept range gets 0.02 of room on each side, cut off at 0 and 1: 0.02 to 0.99 becomes 0 to 1.
  // It must span about 0.05 to be kept. In doubles 0.35 - 0.30 falls just under 0.05, so a bare
  // comparison with 0.05 would refuse the third row. The last row is the empty range that learning
  // starts from.
  const Case cases[] = {
      {"0.15 to 0.85", 0.15, 0.85, true, 0.13, 0.87},
      {"0.02 to 0.99 reaches the ends", 0.02, 0.99, true, 0.0, 1.0},
      {"0.30 to 0.35 is just wide enough", 0.30, 0.35, true, 0.28, 0.37},
      {"0.5 alone", 0.5, 0.5, false, 0, 0},
      {"0.5 to 0.54", 0.5, 0.54, false, 0, 0},
      {"nothing seen", 1, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(learnedRangeKeepable(c.low, c.high), c.keepable);
    // The zeros in the rows that can't be kept are fillers, not expected results.
    if (!c.keepable) continue;
    const HandChange change = learnedHandChange(c.low, c.high);
    EXPECT_NEAR(*change.floor, c.floor, 1e-9);
    EXPECT_NEAR(*change.ceiling, c.ceiling, 1e-9);
    // Unset fields mean that keeping a learnt range leaves the other three values as the user had
    // them.
    EXPECT_FALSE(change.firmness || change.steadiness || change.tidiness);
  }
}

TEST(HandSettings, ValuesGoToThePreferencesAndBack) {
  // Five different values, so two fields swapped on the way there or back would show in the
  // comparison.
  const HandValues v{.floor = 0.1, .ceiling = 0.7, .firmness = 2.5, .steadiness = 0.4, .tidiness = 6};
  Preferences p;
  const PreferencesUpdate u = handPreferencesUpdate(v);
  // The update's fields are optional and are copied by hand here, so the conversion has to set all
  // five hand fields before they can be read.
  p.handFloor = *u.handFloor;
  p.handCeiling = *u.handCeiling;
  p.handFirmness = *u.handFirmness;
  p.handSteady = *u.handSteady;
  p.handTidy = *u.handTidy;
  EXPECT_EQ(handValuesOf(p), v);
  EXPECT_FALSE(u.language || u.leftHanded || u.window) << "nothing else changes";
}

}  // namespace
}  // namespace quvrel::test
