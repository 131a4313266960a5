#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quvrel::engine {

// A sample of a lettering font: `text` in `family` at `size` pixels, laid out as an item's text is
// (wrapped, centred) on a transparent card of `width` × `height`, in one ARGB colour. RGBA pixels,
// rows from the top; empty for a card of no size or beyond kMaxSampleSide.
inline constexpr int kMaxSampleSide = 4096;
std::vector<std::uint8_t> renderFontSample(const std::string& family, const std::string& text, float size, int width,
                                           int height, std::uint32_t colour);

}  // namespace quvrel::engine
