/*
 * Converts blend modes to their text names and back by searching one table, which also supplies
 * the list of names.
 */
#include "core/blend_mode.h"

#include <array>
#include <utility>

namespace quvrel::engine {

namespace {
// This order is the one blendModeNames returns. The size is written out, so adding a mode means
// raising it too.
constexpr std::array<std::pair<BlendMode, std::string_view>, 17> kModes{{
    {BlendMode::Normal, "normal"},
    {BlendMode::Multiply, "multiply"},
    {BlendMode::Screen, "screen"},
    {BlendMode::Overlay, "overlay"},
    {BlendMode::Darken, "darken"},
    {BlendMode::Lighten, "lighten"},
    {BlendMode::ColorDodge, "color-dodge"},
    {BlendMode::ColorBurn, "color-burn"},
    {BlendMode::HardLight, "hard-light"},
    {BlendMode::SoftLight, "soft-light"},
    {BlendMode::Difference, "difference"},
    {BlendMode::Exclusion, "exclusion"},
    {BlendMode::Add, "add"},
    {BlendMode::Hue, "hue"},
    {BlendMode::Saturation, "saturation"},
    {BlendMode::Color, "color"},
    {BlendMode::Luminosity, "luminosity"},
}};
}  // namespace

const std::vector<std::string>& blendModeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& m : kModes) v.emplace_back(m.second);
    return v;
  }();
  return names;
}

std::string_view blendModeName(BlendMode mode) {
  for (const auto& m : kModes)
    if (m.first == mode) return m.second;
  // A value that is not in the table gets a usable name rather than an empty one.
  return "normal";
}

// The match is exact and case-sensitive; an unknown name gives no value, so the caller chooses the
// fallback.
std::optional<BlendMode> blendModeFromName(std::string_view name) {
  for (const auto& m : kModes)
    if (m.second == name) return m.first;
  return std::nullopt;
}

}  // namespace quvrel::engine
