#pragma once

#include <string_view>

namespace quvrel::engine {

// A screentone pattern laid over the sheet: which share (0–1) of a pixel the tone covers.
// Patterns are fixed to the sheet, so fills and tone strokes of the same settings meet seamlessly.
class Screentone {
 public:
  // `pattern` is a screentone id ("points", "hachures", ...); an unknown id or "aucune" covers fully.
  Screentone(std::string_view pattern, float scale, float weight, float angleDegrees);

  bool solid() const { return kind_ == Kind::solid; }
  // Coverage at the centre of sheet pixel (x, y); `weight` overrides the pattern's weight when >= 0
  // (halftone brushes turn their coverage into the size of the dots).
  float coverage(int x, int y, float weight = -1.0f) const;

 private:
  enum class Kind { solid, dots, lines, cross, grain, hexagons, stars, plus, grid, diamonds, waves };
  Kind kind_ = Kind::solid;
  float period_ = 8.0f;
  float weight_ = 0.5f;
  float cos_ = 1.0f, sin_ = 0.0f;
};

}  // namespace quvrel::engine
