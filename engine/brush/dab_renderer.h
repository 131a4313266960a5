#pragma once

#include <cstdint>

#include "brush/stroke_buffer.h"
#include "brush/tip_image.h"

namespace quvrel::engine {

// One imprint of the tip, in sheet pixels.
struct Dab {
  float x = 0, y = 0;     // centre
  float radius = 1;       // half the major axis
  float alpha = 1;        // coverage 0–1 of this imprint
  float angle = 0;        // radians, direction of the major axis
  float roundness = 1;    // minor over major axis
  float pressure = 1;     // brush pressure, for how deep the grain is filled
};

// What every dab of a stroke shares.
struct DabShape {
  float hardness = 0.9f;
  float grain = 0.0f;
  float grainScale = 1.0f;
  float grainFill = 0.6f;
  bool wash = false;                  // keep the strongest coverage instead of building up
  const TipImage* tip = nullptr;      // a tip picture; nullptr for the analytic round tip
};

// A box of sheet pixels, [x0, x1) × [y0, y1).
struct Box {
  int x0, y0, x1, y1;
};

// Renders dabs into a stroke's coverage. Round and elliptic tips are computed exactly (antialiased
// over one pixel, soft falloff inside); tip pictures are sampled bilinearly, rotated and stretched.
class DabRenderer {
 public:
  void render(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab) const;

  // Smudge: carries the colour under the previous dab into this one. `carried` holds the
  // premultiplied colour the tip has picked up (0–1 per channel) and is updated.
  void smudge(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab, float strength, float carried[4]) const;
  // Blur: softens the layer under the dab.
  void blur(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab, float strength) const;

 private:
  void renderAnalytic(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab) const;
  void renderTip(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab) const;
};

}  // namespace quvrel::engine
