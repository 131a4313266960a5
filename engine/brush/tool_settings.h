#pragma once

#include <cstdint>
#include <string>

namespace quvrel::engine {

// The settings records that tools send to the engine, fields in the order they travel.

// The current brush, sent before strokes; the engine also hands out each brush's defaults in it.
struct BrushSettings {
  std::string brush;          // brush id
  float size = 10.0f;         // diameter in sheet pixels
  float opacity = 1.0f;       // 0.01 to 1
  float stabilizer = 0.0f;    // 0 to 100: how strongly the line lags behind the pen to calm it
  float fit = 0.0f;           // 0 to 10 px: the line straightens wherever it wanders less than this
  std::int32_t colour = static_cast<std::int32_t>(0xFF000000u);  // ARGB
  float toneAngle = 0.0f;     // screentone angle in degrees for the tone brushes

  bool operator==(const BrushSettings&) const = default;
};

// How the pen's pressure becomes brush pressure, and how much hand tremor is smoothed.
struct HandSettings {
  float handFloor = 0.0f;     // pen pressure at or under which the brush gets 0
  float handCeiling = 1.0f;   // pen pressure at or over which the brush gets 1
  float handFirmness = 1.0f;  // exponent of the pressure curve
  float handSteady = 0.0f;    // 0 to 1, tremor smoothing
  float handTidy = 0.0f;      // 0 to 20 px, the pen leads the line by this much slack

  bool operator==(const HandSettings&) const = default;
};

// Figures drawn with the current brush: lines, rectangles, ellipses, polygons, focus and speed lines.
struct ShapeSettings {
  std::int32_t polygonCorners = 6;
  std::int32_t lineCount = 40;   // focus and speed lines
  float firstRatio = 0.18f;      // focus: the empty centre as a share of the box; speed: the shortest line
  float spread = 0.7f;           // speed lines: width of the band as a share of its length
  float jitter = 0.5f;           // 0 to 1, irregularity of the effect lines
  std::int32_t seed = 1;         // grows after every finished shape so the next one differs
  bool constrain = false;        // Shift held: square, circle, snapped angles

  bool operator==(const ShapeSettings&) const = default;
};

struct GradientSettings {
  bool radial = false;
  bool toTransparent = true;     // ends in transparency rather than in the end colour
  std::int32_t startColour = static_cast<std::int32_t>(0xFF000000u);  // ARGB
  std::int32_t endColour = static_cast<std::int32_t>(0xFFFFFFFFu);    // ARGB
  float opacity = 1.0f;

  bool operator==(const GradientSettings&) const = default;
};

struct FillSettings {
  float tolerance = 32.0f;       // 0 to 120: largest channel difference that still counts as the same colour
  bool allLayers = true;         // look at the composite rather than the current layer
  std::int32_t gap = 4;          // 0 to 24 px: gaps this wide in the outline are closed
  std::string tone = "aucune";   // screentone pattern id, "aucune" for a solid fill
  float toneScale = 1.0f;        // 0.5 to 4
  float toneWeight = 0.55f;      // 0 to 1
  float toneAngle = 0.0f;        // degrees
  float opacity = 1.0f;
  std::int32_t colour = static_cast<std::int32_t>(0xFF000000u);  // ARGB

  bool operator==(const FillSettings&) const = default;
};

}  // namespace quvrel::engine
