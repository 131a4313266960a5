/*
 * Feeds rows to libpng and passes what it produces to a ByteSink. The constructor writes the
 * header chunks, writeRows() the pixels and finish() the end of the file, in that order. Errors
 * travel in two steps: a callback stores the cause in State and jumps, the small function that
 * called libpng returns false, and only then does a C++ exception leave the class.
 */
#include "export/png_encoder.h"

#include <png.h>

#include <cmath>
#include <csetjmp>

#include "core/engine_errors.h"

namespace quvrel::engine {

// libpng reports errors by jumping back to the last setjmp; every call into it goes through a
// function that sets one and holds nothing that needs destroying.
struct PngEncoder::State {
  ByteSink* sink = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // What the sink threw, kept while libpng is left by a jump; null when the error is libpng's own.
  std::exception_ptr failure;
  char message[200] = {};
  int height = 0;
  int rowsWritten = 0;
};

namespace {

// Must not return, as libpng cannot go on after an error. The text is copied, cut to 199
// characters, because the jump may discard the buffer it lies in.
void onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngEncoder::State*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* state = static_cast<PngEncoder::State*>(png_get_io_ptr(png));
  bool written = true;
  try {
    state->sink->write(data, size);
  } catch (...) {
    state->failure = std::current_exception();
    written = false;
  }
  // Raised outside the catch block, so that the jump does not leave a handler that is still
  // active. The exception itself must not pass through libpng's C code.
  if (!written) png_error(png, "write failed");
}

void onFlush(png_structp) {}

bool startPng(PngEncoder::State* s, int width, int height, int colourType, int depth, double dpi, bool trns) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, s, onWrite, onFlush);
  png_set_IHDR(s->png, s->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // pHYs counts pixels per metre: 300 dpi becomes 11811.
  const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
  png_set_pHYs(s->png, s->info, perMetre, perMetre, PNG_RESOLUTION_METER);
  if (trns) {
    png_color_16 white{};
    // At one bit a pixel, 1 is white. The chunk has to be set before png_write_info() writes the
    // header out.
    white.gray = 1;
    png_set_tRNS(s->png, s->info, nullptr, 0, &white);
  }
  png_write_info(s->png, s->info);
  return true;
}

bool writePngRows(PngEncoder::State* s, const std::uint8_t* rows, int count, std::size_t stride) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  for (int i = 0; i < count; ++i) png_write_row(s->png, const_cast<png_bytep>(rows + static_cast<std::size_t>(i) * stride));
  return true;
}

bool endPng(PngEncoder::State* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_write_end(s->png, s->info);
  return true;
}

[[noreturn]] void failed(PngEncoder::State* s) {
  // The sink's exception comes first, since the message then says only "write failed".
  if (s->failure) std::rethrow_exception(s->failure);
  throw EngineError(std::string("png: ") + s->message);
}

}  // namespace

PngEncoder::PngEncoder(ByteSink& sink, int width, int height, PixelLayout layout, double dpi, bool whiteIsTransparent)
    : state_(new State) {
  state_->sink = &sink;
  state_->height = height;
  state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state_, onError, onWarning);
  if (state_->png) state_->info = png_create_info_struct(state_->png);
  // Also true when png itself could not be made; png_destroy_write_struct() accepts that.
  if (!state_->info) {
    png_destroy_write_struct(&state_->png, nullptr);
    delete state_;
    throw EngineError("png: out of memory");
  }
  int colourType = PNG_COLOR_TYPE_RGB;
  switch (layout) {
    case PixelLayout::rgba: colourType = PNG_COLOR_TYPE_RGB_ALPHA; break;
    case PixelLayout::rgb: colourType = PNG_COLOR_TYPE_RGB; break;
    case PixelLayout::grayAlpha: colourType = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case PixelLayout::gray:
    case PixelLayout::mono: colourType = PNG_COLOR_TYPE_GRAY; break;
  }
  const bool mono = layout == PixelLayout::mono;
  if (!startPng(state_, width, height, colourType, mono ? 1 : 8, dpi, mono && whiteIsTransparent)) {
    // The destructor does not run for a constructor that throws, so the state is freed here, and
    // the copy keeps the cause alive for the throw.
    const State copy = *state_;
    png_destroy_write_struct(&state_->png, &state_->info);
    delete state_;
    state_ = nullptr;
    if (copy.failure) std::rethrow_exception(copy.failure);
    throw EngineError(std::string("png: ") + copy.message);
  }
}

PngEncoder::~PngEncoder() {
  if (!state_) return;
  png_destroy_write_struct(&state_->png, &state_->info);
  delete state_;
}

void PngEncoder::writeRows(const std::uint8_t* rows, int count, std::size_t stride) {
  if (!writePngRows(state_, rows, count, stride)) failed(state_);
  state_->rowsWritten += count;
}

// Writes the closing chunk; the destructor only frees memory, so a picture without this call stays
// incomplete.
void PngEncoder::finish() {
  if (!endPng(state_)) failed(state_);
}

}  // namespace quvrel::engine
