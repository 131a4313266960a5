/*
 * Turns rows of premultiplied RGBA8 into the pixel layouts that encoders take, and tells how many
 * channels and bytes such a row has. Layouts with alpha are unpremultiplied; the others are laid
 * over white first. The output buffer must hold rowBytesOf() bytes for the same layout and width.
 */
#include "export/pixel_layout.h"

#include <cstring>

#include "core/compositor.h"

namespace quvrel::engine {

PixelLayout layoutFor(ColourMode colour, bool alpha) {
  switch (colour) {
    case ColourMode::color: return alpha ? PixelLayout::rgba : PixelLayout::rgb;
    case ColourMode::gray: return alpha ? PixelLayout::grayAlpha : PixelLayout::gray;
    case ColourMode::lineart: return PixelLayout::mono;
  }
  return PixelLayout::rgb;
}

int channelsOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::rgba: return 4;
    case PixelLayout::rgb: return 3;
    case PixelLayout::grayAlpha: return 2;
    case PixelLayout::gray:
    case PixelLayout::mono: return 1;
  }
  return 4;
}

std::size_t rowBytesOf(PixelLayout layout, int width) {
  // Rounds up to whole bytes: 9 pixels take 2.
  if (layout == PixelLayout::mono) return (static_cast<std::size_t>(width) + 7) / 8;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(channelsOf(layout));
}

void convertRow(const std::uint8_t* src, int width, PixelLayout layout, std::uint8_t* out, int inkBit) {
  switch (layout) {
    case PixelLayout::rgba:
      std::memcpy(out, src, static_cast<std::size_t>(width) * 4);
      unpremultiply(out, static_cast<std::size_t>(width));
      return;
    case PixelLayout::rgb:
      for (int x = 0; x < width; ++x, src += 4, out += 3) {
        // The colour is already scaled by alpha, so only the paper's share is added: black at
        // alpha 128 gives 127. A premultiplied colour never exceeds its alpha, which keeps the sum
        // within 255.
        const unsigned white = 255u - src[3];  // premultiplied over white paper
        out[0] = static_cast<std::uint8_t>(src[0] + white);
        out[1] = static_cast<std::uint8_t>(src[1] + white);
        out[2] = static_cast<std::uint8_t>(src[2] + white);
      }
      return;
    case PixelLayout::grayAlpha:
      for (int x = 0; x < width; ++x, src += 4, out += 2) {
        // unpremultiply() works in place, so it gets a copy and the source stays as it was.
        std::uint8_t px[4] = {src[0], src[1], src[2], src[3]};
        unpremultiply(px, 1);
        out[0] = grayOf(px[0], px[1], px[2]);
        out[1] = px[3];
      }
      return;
    case PixelLayout::gray:
      for (int x = 0; x < width; ++x, src += 4) {
        const unsigned white = 255u - src[3];
        out[x] = grayOf(src[0] + white, src[1] + white, src[2] + white);
      }
      return;
    case PixelLayout::mono:
      // Starts as all paper, so the loop touches ink alone and the spare bits of the last byte
      // stay paper.
      std::memset(out, inkBit ? 0x00 : 0xFF, rowBytesOf(layout, width));
      for (int x = 0; x < width; ++x, src += 4) {
        const unsigned white = 255u - src[3];
        const bool ink = grayOf(src[0] + white, src[1] + white, src[2] + white) < 128;
        if (!ink) continue;
        // Pixel 10 is bit 0x20 of byte 1.
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        if (inkBit)
          out[x >> 3] |= bit;
        else
          out[x >> 3] &= static_cast<std::uint8_t>(~bit);
      }
      return;
  }
}

}  // namespace quvrel::engine
