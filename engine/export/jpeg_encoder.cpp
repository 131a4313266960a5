/*
 * Compresses rows to JPEG with libjpeg and passes the bytes to a ByteSink through a 64 KiB buffer.
 * The compressor, buffer and error data live in one State, which the callbacks find through
 * client_data. Starting, writing and ending each run in a helper that sets a jump point and
 * returns false on failure; the exception is thrown only after that, outside libjpeg's frames.
 * Rows go in from the top until the height is reached, then finish writes the end.
 */
#include "export/jpeg_encoder.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <exception>
#include <string>
#include <vector>

#include "core/engine_errors.h"

namespace quvrel::engine {

// libjpeg's errors jump back to the setjmp of the call under way; nothing on those frames needs
// destroying.
struct JpegEncoder::State {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_destination_mgr destination{};
  // Valid only while the helper that set it is running, so each helper sets it again.
  std::jmp_buf jump{};
  ByteSink* sink = nullptr;
  std::exception_ptr failure;
  char message[JMSG_LENGTH_MAX] = {};
  std::vector<JOCTET> buffer;
  bool created = false;
};

namespace {

JpegEncoder::State* stateOf(j_common_ptr cinfo) {
  return reinterpret_cast<JpegEncoder::State*>(cinfo->client_data);
}

// libjpeg does not expect error_exit to return, so this has to jump once the text is formatted.
void onError(j_common_ptr cinfo) {
  JpegEncoder::State* s = stateOf(cinfo);
  (*cinfo->err->format_message)(cinfo, s->message);
  std::longjmp(s->jump, 1);
}

void onMessage(j_common_ptr) {}

void onStart(j_compress_ptr cinfo) {
  JpegEncoder::State* s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
  s->destination.next_output_byte = s->buffer.data();
  s->destination.free_in_buffer = s->buffer.size();
}

// Hands `size` bytes to the sink; a sink failure is kept and reported as libjpeg's own error.
void put(j_compress_ptr cinfo, std::size_t size) {
  JpegEncoder::State* s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
  bool written = true;
  try {
    s->sink->write(s->buffer.data(), size);
  } catch (...) {
    s->failure = std::current_exception();
    written = false;
  }
  // The jump waits until the catch block is left, because jumping out of a handler would skip the
  // end of its exception.
  if (!written) std::longjmp(s->jump, 1);
}

boolean onFull(j_compress_ptr cinfo) {
  JpegEncoder::State* s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
  // libjpeg asks for the whole buffer to be written here, whatever free_in_buffer says.
  put(cinfo, s->buffer.size());
  s->destination.next_output_byte = s->buffer.data();
  s->destination.free_in_buffer = s->buffer.size();
  return TRUE;
}

void onEnd(j_compress_ptr cinfo) {
  JpegEncoder::State* s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
  // Only the used part goes out: with 65000 of 65536 bytes free, that is 536.
  put(cinfo, s->buffer.size() - s->destination.free_in_buffer);
}

bool startJpeg(JpegEncoder::State* s, int width, int height, bool gray, int quality, double dpi) {
  if (setjmp(s->jump)) return false;
  jpeg_create_compress(&s->cinfo);
  s->created = true;
  s->cinfo.client_data = s;
  // jpeg_create_compress clears the struct except err and client_data, so the destination has to
  // be set after it.
  s->cinfo.dest = &s->destination;
  s->cinfo.image_width = static_cast<JDIMENSION>(width);
  s->cinfo.image_height = static_cast<JDIMENSION>(height);
  s->cinfo.input_components = gray ? 1 : 3;
  s->cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space and reset the quality, so this call belongs between the
  // two.
  jpeg_set_defaults(&s->cinfo);
  jpeg_set_quality(&s->cinfo, quality, TRUE);
  s->cinfo.write_JFIF_header = TRUE;
  s->cinfo.density_unit = 1;  // dots per inch
  // The JFIF field has 16 bits: 299.6 becomes 300 and anything below 1 becomes 1.
  const auto density = static_cast<UINT16>(std::clamp<long>(std::lround(dpi), 1, 65535));
  s->cinfo.X_density = density;
  s->cinfo.Y_density = density;
  jpeg_start_compress(&s->cinfo, TRUE);
  return true;
}

bool writeJpegRows(JpegEncoder::State* s, const std::uint8_t* rows, int count, std::size_t stride) {
  if (setjmp(s->jump)) return false;
  for (int i = 0; i < count; ++i) {
    JSAMPROW row = const_cast<JSAMPROW>(rows + static_cast<std::size_t>(i) * stride);
    jpeg_write_scanlines(&s->cinfo, &row, 1);
  }
  return true;
}

bool endJpeg(JpegEncoder::State* s) {
  if (setjmp(s->jump)) return false;
  // Fails through onError if fewer rows than the height were written.
  jpeg_finish_compress(&s->cinfo);
  return true;
}

[[noreturn]] void failed(const JpegEncoder::State& s) {
  if (s.failure) std::rethrow_exception(s.failure);
  throw EngineError(std::string("jpeg: ") + s.message);
}

}  // namespace

JpegEncoder::JpegEncoder(ByteSink& sink, int width, int height, bool gray, int quality, double dpi)
    : state_(new State) {
  state_->sink = &sink;
  state_->buffer.resize(1 << 16);
  state_->cinfo.err = jpeg_std_error(&state_->errors);
  state_->errors.error_exit = onError;
  state_->errors.output_message = onMessage;
  state_->cinfo.client_data = state_;
  state_->destination.init_destination = onStart;
  state_->destination.empty_output_buffer = onFull;
  state_->destination.term_destination = onEnd;
  if (!startJpeg(state_, width, height, gray, quality, dpi)) {
    // A constructor that throws gets no destructor call, so the state is released here, after the
    // failure and message are copied out of it.
    State* s = state_;
    state_ = nullptr;
    const std::exception_ptr failure = s->failure;
    const std::string message = s->message;
    if (s->created) jpeg_destroy_compress(&s->cinfo);
    delete s;
    if (failure) std::rethrow_exception(failure);
    throw EngineError("jpeg: " + message);
  }
}

JpegEncoder::~JpegEncoder() {
  if (!state_) return;
  if (state_->created) jpeg_destroy_compress(&state_->cinfo);
  delete state_;
}

void JpegEncoder::writeRows(const std::uint8_t* rows, int count, std::size_t stride) {
  if (!writeJpegRows(state_, rows, count, stride)) failed(*state_);
}

void JpegEncoder::finish() {
  if (!endJpeg(state_)) failed(*state_);
}

}  // namespace quvrel::engine
