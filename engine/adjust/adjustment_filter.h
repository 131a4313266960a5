#pragma once

#include <cstdint>
#include <vector>

#include "core/session_records.h"
#include "core/tile_buffer.h"

namespace quvrel::engine {

// The values of one adjustment as the engine applies them: each clamped to its range, a value
// that is not a finite number taken as neutral. Sizes are in sheet pixels.
struct AdjustmentSettings {
  float hue = 0;         // degrees, −180 to 180
  float brightness = 0;  // −100 to 100
  float saturation = 0;  // −100 to 100
  float contrast = 0;    // −100 to 100
  bool invert = false;
  float blur = 0;        // 0 to 30
  float threshold = 0;   // 0 to 255
  float sharpen = 0;     // 0 to 100
  float noise = 0;       // 0 to 100
  float outline = 0;     // 0 to 30
  std::uint32_t outlineColour = 0xFF000000u;  // ARGB
  float shadowX = 0;     // −50 to 50
  float shadowY = 0;
  float shadowBlur = 0;  // 0 to 30
  std::uint32_t shadowColour = 0xFF000000u;

  static AdjustmentSettings from(const LayerAdjustments& values);

  bool colourChanges() const;
  bool blurs() const { return blur >= 0.05f; }
  bool sharpens() const { return sharpen >= 0.5f; }
  bool thresholds() const { return threshold >= 0.5f; }
  bool grains() const { return noise >= 0.5f; }
  bool outlines() const { return outline >= 0.05f && (outlineColour >> 24) != 0; }
  bool castsShadow() const;
  // Changes no pixel at all.
  bool neutral() const;
  // How far (pixels) a pixel of the result reaches into the layer around it.
  int reach() const;
};

// A layer's tiles as they stood when its adjustment began (shared, never written).
struct SourceTiles {
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
  std::vector<TilePtr> tiles;
  const std::uint8_t* tile(int tx, int ty) const;
};

// What an adjustment makes of a layer: its colours first (hue, saturation, brightness, contrast,
// inversion), then blur, sharpening, the threshold and grain, then an outline laid under the
// result and a drop shadow under all. Grain is drawn from the seed and the pixel's place on the
// sheet, so that it stays where it is from one value to the next.
class AdjustmentFilter {
 public:
  AdjustmentFilter(const AdjustmentSettings& settings, std::uint32_t seed);
  const AdjustmentSettings& settings() const { return s_; }
  int reach() const { return reach_; }

  // The result over the sheet rectangle (x, y, w, h), premultiplied RGBA8, w pixels a row;
  // transparent past the sheet. Reads the source within reach of the rectangle.
  void render(const SourceTiles& source, int x, int y, int w, int h, std::uint8_t* out) const;

 private:
  AdjustmentSettings s_;
  std::uint32_t seed_;
  int reach_;
  float colourTable_[256];  // brightness, contrast and inversion of a straight channel
};

}  // namespace quvrel::engine
