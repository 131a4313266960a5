#pragma once

#include <cstdint>
#include <vector>

namespace quvrel::engine {

// One row of a round or elliptic dab, as the row kernels evaluate it. Pixel x of the row lies at
// horizontal offset dx = dx0 + (x - x0) from the dab's centre (x0 is the first pixel asked for),
// at squared distance d² = (a·dx + b)·dx + c in the dab's own frame (a round dab: a = 1, b = 0,
// c the squared vertical offset; an ellipse is stretched along its minor axis).
//   coverage = clamp(outer - d, 0, 1) × (1 - t²)², t = clamp((d - hard) × fade, 0, 1)
// a one-pixel antialiased edge and a soft falloff from `hard` outwards. The dab lays
// round(coverage × scale) of 65535.
struct DabRow {
  float dx0 = 0;
  float a = 1, b = 0, c = 0;  // the squared distance along the row
  float outer = 1;   // radius of the outer edge of the antialiasing
  float hard = 1;    // radius out to which the dab keeps its full strength
  float fade = 1;    // 1 / width of the falloff
  float scale = 0;   // this dab's strength, 0–65535
  float inner2 = -1; // squared radius inside which coverage is exactly 1 (negative: none)
};

// Paint laid over the pixels from before a mark (premultiplied RGBA8):
//   out = before + (colour - before) × coverage × opacity, the weight rounded to 1/256.
// The colour is premultiplied: opaque ink has alpha 255; an eraser lays (0, 0, 0, 0).
struct PaintRow {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  std::uint32_t opacity = 65536;  // 0–65536
};

// The inner loops of the brush: a dab's coverage gathered into a row of a stroke's coverage, and
// that coverage laid onto a row of layer pixels. One set per instruction set; every set gives the
// same result to the bit, so a stroke looks the same on every processor.
struct RowKernels {
  const char* name;
  // Gathers the dab into coverage row[x0, x1) (a row of a tile, kTileSize values): builds up
  // (old + a × (1 - old)) or, for `wash`, keeps the larger of old and a. Touches nothing else.
  void (*dabRow)(std::uint16_t* row, int x0, int x1, const DabRow& r, bool wash);
  // Writes out[x0, x1) from coverage and `before` (nullptr: transparent). Touches nothing else.
  void (*paintRow)(const std::uint16_t* coverage, const std::uint8_t* before, std::uint8_t* out, int x0, int x1,
                   const PaintRow& p);
};

// The fastest set this processor runs (AVX2 where it has it, SSE2 otherwise, plain code elsewhere).
const RowKernels& rowKernels();
// Every set this processor runs, the plain one first (for tests that hold them together).
std::vector<const RowKernels*> availableRowKernels();

// Coverage of the dab at horizontal offset dx, as the kernels compute it (0–65535 in the dab's
// strength). For paths that must add to it per pixel (paper grain).
std::uint32_t dabCoverageAt(float dx, const DabRow& r);

}  // namespace quvrel::engine
