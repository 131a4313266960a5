#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvrel::engine {

// How a layer's pixels combine with what lies below. Separable modes work per channel; hue,
// saturation, colour and luminosity mix the colours as a whole.
enum class BlendMode {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  HardLight,
  SoftLight,
  Difference,
  Exclusion,
  Add,
  Hue,
  Saturation,
  Color,
  Luminosity,
};

// The names offered to the layers panel, in menu order ("normal" first).
const std::vector<std::string>& blendModeNames();
std::string_view blendModeName(BlendMode mode);
std::optional<BlendMode> blendModeFromName(std::string_view name);

}  // namespace quvrel::engine
