#pragma once

#include <cstdint>

#include "export/byte_sink.h"
#include "export/pixel_layout.h"

namespace quvrel::engine {

// A baseline JPEG written row by row into a sink (libjpeg), colour or gray, with the resolution
// as the JFIF density.
class JpegEncoder {
 public:
  JpegEncoder(ByteSink& sink, int width, int height, bool gray, int quality, double dpi);
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // `count` rows of RGB8 (gray8 for a gray picture), `stride` bytes apart.
  void writeRows(const std::uint8_t* rows, int count, std::size_t stride);
  void finish();

  struct State;

 private:
  State* state_;
};

}  // namespace quvrel::engine
