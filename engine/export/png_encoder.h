#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "export/byte_sink.h"
#include "export/pixel_layout.h"

namespace quvrel::engine {

// A PNG written row by row into a sink (libpng, at its default compression), with the resolution
// in its pHYs chunk. A `mono` picture may keep white as its see-through colour.
class PngEncoder {
 public:
  PngEncoder(ByteSink& sink, int width, int height, PixelLayout layout, double dpi, bool whiteIsTransparent = false);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // `count` rows in the encoder's layout, `stride` bytes apart.
  void writeRows(const std::uint8_t* rows, int count, std::size_t stride);
  void finish();

  struct State;

 private:
  State* state_;
};

}  // namespace quvrel::engine
