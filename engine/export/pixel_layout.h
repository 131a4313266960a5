#pragma once

#include <cstddef>
#include <cstdint>

#include "export/export_options.h"

namespace quvrel::engine {

// How an encoder takes its pixels. Layouts without alpha show the picture over white paper;
// `mono` packs eight pixels a byte, the first in the high bit.
enum class PixelLayout { rgba, rgb, grayAlpha, gray, mono };

// The layout of a colour mode, with or without alpha. Line art keeps no alpha of its own: a
// transparent line-art picture is one bit deep with white as its see-through colour.
PixelLayout layoutFor(ColourMode colour, bool alpha);
int channelsOf(PixelLayout layout);
std::size_t rowBytesOf(PixelLayout layout, int width);

// Turns a row of premultiplied RGBA8 into `layout`. For `mono`, a pixel is ink when it shows
// darker than mid-gray over white, and ink is written as the bit `inkBit`.
void convertRow(const std::uint8_t* premultiplied, int width, PixelLayout layout, std::uint8_t* out, int inkBit = 0);

// The gray of a colour, as print and JPEG weigh it.
inline std::uint8_t grayOf(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29 + 128) >> 8);
}

}  // namespace quvrel::engine
