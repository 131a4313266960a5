#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quvrel::engine {

// The records a drawing session answers with, field for field in the order the bridge writes
// them.

struct LayerInfo {
  std::uint32_t id = 0;
  std::string name;
  bool visible = true;
  float opacity = 1.0f;
  std::string blend = "normal";
  bool alphaLocked = false;
  bool locked = false;
  bool clipping = false;
  bool sketch = false;
  bool lines = false;
  std::uint32_t lineColour = 0xFF000000u;
  float lineWidth = 6.0f;
  std::uint32_t lineCount = 0;
  std::uint32_t group = 0;
  bool hasMask = false;
  bool maskShown = false;
  bool paintingMask = false;

  bool operator==(const LayerInfo&) const = default;
};

struct LayerGroup {
  std::uint32_t id = 0;
  std::string name;
  bool visible = true;
  bool open = true;

  bool operator==(const LayerGroup&) const = default;
};

// scale: the zoom; rotation: the view's turn in degrees (−180, 180]; mirrored: shown flipped
// left to right; transform: a, b, c, d, tx, ty mapping sheet pixels to canvas pixels.
struct ViewState {
  float scale = 1.0f;
  float rotation = 0.0f;
  bool mirrored = false;
  std::vector<float> transform;

  bool operator==(const ViewState&) const = default;
};

// A canvas tile: column and row in canvas tiles, and its straight (not premultiplied) RGBA8
// pixels, rows from the top, always the full canvas tile size square.
struct Tile {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::vector<std::uint8_t> pixels;
};

// Straight RGBA8 pixels, rows from the top, no padding.
struct RawImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace quvrel::engine
