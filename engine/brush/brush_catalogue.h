#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brush/tool_settings.h"

namespace quvrel::engine {

// How a dab's coverage meets the layer.
enum class DabBlend { normal, erase, screen, smudge, blur };

// The tip a dab is cut from: an analytic ellipse, or one of the built-in tip pictures.
enum class TipKind { round, bristle, dryBristle, fan, star, flare, hatch };

// What a stamp brush draws into the dragged rectangle.
enum class StampKind { none, hatch, scribble, sparkle, dots, ladder, fan };

// The character of one brush. Pressure-driven values run from their "min" share at no pressure
// to the full value at full pressure.
struct BrushStyle {
  const char* id = "";
  float size = 10.0f;             // default diameter
  float opacity = 1.0f;           // default opacity
  float stabilizer = 0.0f;        // default stabilizer
  float fit = 0.0f;               // default fit
  float hardness = 0.9f;          // 1: crisp edge; 0: fades from the centre
  float spacing = 0.1f;           // dab step as a share of the diameter
  float flow = 1.0f;              // coverage of one dab
  float minSize = 1.0f;           // share of the width at no pressure (1: pressure leaves the width alone)
  float minOpacity = 1.0f;        // share of the coverage at no pressure
  float taper = 0.0f;             // the start swells to full width over this many diameters
  float grain = 0.0f;             // 0 to 1, how much the paper's tooth shows
  float grainScale = 1.0f;        // size of the paper tooth
  float grainFill = 0.6f;         // how deep into the tooth full pressure reaches
  float roundness = 1.0f;         // minor over major axis of the tip
  float angle = 0.0f;             // nib angle in degrees
  bool followDirection = false;   // the nib turns with the stroke (flat brushes)
  float tilt = 0.0f;              // how much pen tilt widens and flattens the tip
  float scatter = 0.0f;           // random offset of dabs, in diameters
  float sizeJitter = 0.0f;        // random size variation 0 to 1
  float opacityJitter = 0.0f;     // random coverage variation 0 to 1
  int spray = 0;                  // droplets thrown around each dab
  float sprayDot = 0.1f;          // droplet size as a share of the diameter
  bool sprayOnly = false;         // only the droplets are drawn
  float halo = 0.0f;              // a soft halo this many times the size goes with every dab
  bool wash = false;              // coverage never builds up within one stroke (markers, pencils)
  bool wetEdge = false;           // pigment gathers at the edge of the stroke (watercolour)
  DabBlend blend = DabBlend::normal;
  TipKind tip = TipKind::round;
  const char* tone = "";          // screentone pattern the stroke is cut into, "" for none
  bool halftone = false;          // the coverage becomes the size of the tone's dots
  float toneScale = 1.0f;
  float toneWeight = 0.35f;
  StampKind stamp = StampKind::none;
};

// The built-in brushes, in the order of the tool catalogue.
const std::vector<BrushStyle>& brushCatalogue();
const BrushStyle* findBrushStyle(std::string_view id);

// Ids of every built-in brush, and of the screentone patterns the fill tool offers.
std::vector<std::string> brushIds();
std::vector<std::string> screentoneIds();

// The stored settings of a brush id; none for an id the engine does not know.
std::optional<BrushSettings> brushDefaults(std::string_view id);

}  // namespace quvrel::engine
