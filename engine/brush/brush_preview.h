#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "brush/tip_image.h"

namespace quvrel::engine {

// Width × height straight RGBA pixels, rows from the top without padding.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// A sample stroke of a brush across a transparent box, in an ARGB colour: a gentle wave whose
// pressure swells and fades, so width and grain show. Negative size, opacity or stabilizer take the
// brush's own values. None for a brush id nobody knows.
std::optional<RgbaImage> renderBrushSample(std::string_view brushId, int width, int height, std::uint32_t argb,
                                           float size, float opacity, float stabilizer,
                                           const ExternalBrushSource& external = {});

// A square swatch of a screentone pattern in an ARGB colour.
RgbaImage renderTonePreview(std::string_view pattern, int side, std::uint32_t argb, float scale, float weight,
                            float angleDegrees);

}  // namespace quvrel::engine
