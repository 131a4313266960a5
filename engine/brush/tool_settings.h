#pragma once

// The settings records that tools send to the engine are the bridge's own (generated from the
// engine interface table). What their fields mean to the brush engine:
//   BrushSettings: brush id; size, the diameter in sheet pixels; opacity 0.01 to 1; stabilizer
//     0 to 100, how strongly the line lags behind the pen to calm it; fit 0 to 10 px, the line
//     straightens wherever it wanders less than this; colour ARGB; toneAngle, the screentone
//     angle in degrees for the tone brushes.
//   HandSettings: handFloor, the pen pressure at or under which the brush gets 0; handCeiling,
//     at or over which it gets 1; handFirmness, the exponent of the pressure curve; handSteady
//     0 to 1, tremor smoothing; handTidy 0 to 20 px, the slack by which the pen leads the line.
//   ShapeSettings: value1 the polygon's corners; lineCount, focus and speed lines; effect1, for
//     focus lines the empty centre as a share of the box, for speed lines the shortest line;
//     effect2, the width of the speed lines' band as a share of its length; effect3 0 to 1, the
//     irregularity of effect lines; variation, a seed that grows after every finished shape so
//     the next one differs; shift, Shift held: square, circle, snapped angles.
//   GradientSettings: flag1 radial; flag2 ends in transparency rather than in the end colour;
//     startColour and endColour ARGB; opacity.
//   FillSettings: tolerance 0 to 120, the largest channel difference that still counts as the
//     same colour; allLayers, look at the composite rather than the current layer; gap 0 to 24 px,
//     gaps this wide in the outline are closed; tone, a screentone pattern id ("aucune" for a
//     solid fill); toneScale 0.5 to 4; toneWeight 0 to 1; toneAngle in degrees; opacity; colour.
#include "api/engine_records.h"

namespace quvrel::engine {

// The values a tool starts with before the application sends its own.
inline BrushSettings defaultBrushSettings() {
  return BrushSettings{"", 10.0f, 1.0f, 0.0f, 0.0f, static_cast<std::int32_t>(0xFF000000u), 0.0f};
}
inline HandSettings defaultHandSettings() { return HandSettings{0.0f, 1.0f, 1.0f, 0.0f, 0.0f}; }
inline ShapeSettings defaultShapeSettings() { return ShapeSettings{6, 40, 0.18f, 0.7f, 0.5f, 1, false}; }
inline GradientSettings defaultGradientSettings() {
  return GradientSettings{false, true, static_cast<std::int32_t>(0xFF000000u),
                          static_cast<std::int32_t>(0xFFFFFFFFu), 1.0f};
}
inline FillSettings defaultFillSettings() {
  return FillSettings{32.0f, true, 4, "aucune", 1.0f, 0.55f, 0.0f, 1.0f, static_cast<std::int32_t>(0xFF000000u)};
}

}  // namespace quvrel::engine
