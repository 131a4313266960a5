/*
 * Encodes a picture as PNG, JPEG, TIFF or SVG: forEachBand draws rows and hands them to a lambda,
 * which feeds the encoder. PNG, JPEG and SVG go out front to back through a ByteSink, while TIFF
 * takes a TempFile because libtiff seeks and may read back. Exceptions raised in the file
 * callbacks are parked in TiffTarget and thrown again once control is back in writeTiff. The SVG
 * writer chains a PNG encoder into a Base64Sink into the output, so the inner stages must finish
 * before more markup is written.
 */
#include "export/image_writers.h"

#include <tiffio.h>

#include <QByteArray>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "core/engine_errors.h"
#include "export/band_renderer.h"
#include "export/jpeg_encoder.h"
#include "export/pixel_layout.h"
#include "export/png_encoder.h"

namespace quvrel::engine {

void writePng(const ExportPicture& picture, const QRect& area, ColourMode colour, bool alpha, ByteSink& sink) {
  const PixelLayout layout = layoutFor(colour, alpha);
  PngEncoder png(sink, area.width(), area.height(), layout, picture.dpi, alpha);
  forEachBand(picture, area, RenderScope{}, layout, 0,
              [&](const std::uint8_t* rows, int, int count, std::size_t stride) { png.writeRows(rows, count, stride); });
  png.finish();
}

void writeJpeg(const ExportPicture& picture, const QRect& area, ColourMode colour, int quality, ByteSink& sink) {
  const bool gray = colour != ColourMode::color;
  const PixelLayout layout = gray ? PixelLayout::gray : PixelLayout::rgb;
  JpegEncoder jpeg(sink, area.width(), area.height(), gray, quality, picture.dpi);
  forEachBand(picture, area, RenderScope{}, layout, 0,
              [&](const std::uint8_t* rows, int, int count, std::size_t stride) { jpeg.writeRows(rows, count, stride); });
  jpeg.finish();
}

namespace {

// libtiff writes through these into the export's temporary file; a failing write is kept and
// turned back into the file's own error once libtiff gives up.
struct TiffTarget {
  TempFile* file;
  std::exception_ptr failure;
  std::string message;
};

// readAt leaves the cursor where it was, so the seek by the bytes really read gives libtiff the
// moving position it expects.
tmsize_t tiffRead(thandle_t h, void* data, tmsize_t size) {
  auto* t = static_cast<TiffTarget*>(h);
  try {
    const std::size_t n = t->file->readAt(t->file->position(), data, static_cast<std::size_t>(size));
    t->file->seek(t->file->position() + n);
    return static_cast<tmsize_t>(n);
  } catch (...) {
    t->failure = std::current_exception();
    return -1;
  }
}

tmsize_t tiffWrite(thandle_t h, void* data, tmsize_t size) {
  auto* t = static_cast<TiffTarget*>(h);
  try {
    t->file->write(data, static_cast<std::size_t>(size));
    return size;
  } catch (...) {
    // Keeps the first failure: libtiff may call again while it gives up, and a later error would
    // hide the cause.
    if (!t->failure) t->failure = std::current_exception();
    return -1;
  }
}

// SEEK_SET leaves the base at 0. A backward offset arrives as a huge unsigned number and the
// 64-bit sum wraps to the right place: from 100, an offset of -8 gives 92.
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* t = static_cast<TiffTarget*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = t->file->position();
  if (whence == SEEK_END) base = t->file->size();
  t->file->seek(base + offset);
  return t->file->position();
}

// The TempFile belongs to the caller, so libtiff's close leaves it open.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffTarget*>(h)->file->size(); }
// Zero means no memory mapping, which keeps libtiff on the read callback.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

// Only the first message is kept, as later ones tend to follow from it; text beyond 299 characters
// is cut. Returning 1 stops libtiff from also calling its global handler.
int tiffError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* t = static_cast<TiffTarget*>(user);
  char text[300];
  std::vsnprintf(text, sizeof text, format, args);
  if (t->message.empty()) t->message = std::string(module ? module : "tiff") + ": " + text;
  return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

[[noreturn]] void tiffFailed(const TiffTarget& target) {
  if (target.failure) std::rethrow_exception(target.failure);
  throw EngineError("tiff: " + (target.message.empty() ? std::string("cannot write") : target.message));
}

}  // namespace

void writeTiff(const ExportPicture& picture, const QRect& area, ColourMode colour, bool alpha, TempFile& file) {
  TiffTarget target{&file, nullptr, {}};
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffError, &target);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffWarning, &target);
  TIFF* tif = TIFFClientOpenExt(fileNameOf(file.destination()).c_str(), "w", &target, tiffRead, tiffWrite, tiffSeek,
                                tiffClose, tiffSize, tiffMap, tiffUnmap, opts);
  TIFFOpenOptionsFree(opts);
  if (!tif) tiffFailed(target);
  // Frees the handle when an exception leaves the function. TIFFCleanup may still flush through
  // the callbacks, so this must be declared after target and be destroyed before it.
  struct Closer {
    TIFF* tif;
    ~Closer() {
      if (tif) TIFFCleanup(tif);
    }
  } closer{tif};

  const bool mono = colour == ColourMode::lineart;
  // Line art has one bit per pixel and no room for alpha, so the request is dropped there.
  const PixelLayout layout = layoutFor(colour, alpha && !mono);
  const int samples = channelsOf(layout);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(area.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(area.height()));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(samples));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(mono ? 1 : 8));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (mono) {
    // Ink is 1, as fax coding expects.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  } else {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, colour == ColourMode::color ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the codec, so it can be set only after the compression. It
    // stores differences from the pixel to the left: gray 200, 201, 203 becomes 200, 1, 2, which
    // LZW packs better.
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  }
  // Two samples are gray with alpha and four are RGB with alpha; the extra one has to be declared.
  if (samples == 2 || samples == 4) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(mono ? 256 : 32));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(picture.dpi));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(picture.dpi));
  TIFFSetField(tif, TIFFTAG_SOFTWARE, "Quvrel");

  std::uint32_t row = 0;
  forEachBand(picture, area, RenderScope{}, layout, 1, [&](const std::uint8_t* rows, int, int count, std::size_t stride) {
    for (int i = 0; i < count; ++i, ++row)
      if (TIFFWriteScanline(tif, const_cast<std::uint8_t*>(rows + static_cast<std::size_t>(i) * stride), row, 0) < 0)
        tiffFailed(target);
  });
  // Writing the directory also flushes the last strip, so an error can first show here; the check
  // of failure after it catches a callback error that libtiff did not report.
  if (!TIFFWriteDirectory(tif) || !TIFFFlush(tif)) tiffFailed(target);
  if (target.failure) tiffFailed(target);
  TIFFClose(tif);
  closer.tif = nullptr;
}

namespace {

// Base64 on the way to another sink, as the SVG's embedded pictures need it.
class Base64Sink final : public ByteSink {
 public:
  explicit Base64Sink(ByteSink& out) : out_(out) {}
  // Bytes left over from one call wait in pending_ for the next, since the sizes need not be
  // multiples of three; padding in mid-stream would corrupt the text.
  void write(const void* data, std::size_t size) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      pending_[count_++] = p[i];
      if (count_ == 3) encodeGroup(3);
    }
    if (text_.size() >= 1 << 16) drain();
  }
  // Call once after the last write: it pads a final group of one or two bytes and sends the text
  // still waiting below the 65536-character limit.
  void finish() {
    if (count_ > 0) encodeGroup(count_);
    drain();
  }

 private:
  void encodeGroup(int n) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Slots beyond n may hold bytes of the previous group, so they count as zero. For the two
    // bytes 0x4D 0x61, v is 0x4D6100, the digits are 19, 22 and 4, and the result is TWE=.
    const unsigned v = (pending_[0] << 16) | ((n > 1 ? pending_[1] : 0) << 8) | (n > 2 ? pending_[2] : 0);
    text_ += kDigits[(v >> 18) & 63];
    text_ += kDigits[(v >> 12) & 63];
    text_ += n > 1 ? kDigits[(v >> 6) & 63] : '=';
    text_ += n > 2 ? kDigits[v & 63] : '=';
    count_ = 0;
  }
  void drain() {
    out_.write(text_.data(), text_.size());
    text_.clear();
  }
  ByteSink& out_;
  std::uint8_t pending_[3] = {};
  int count_ = 0;
  std::string text_;
};

void put(ByteSink& sink, const std::string& text) { sink.write(text.data(), text.size()); }

std::string number(double v) { return decimalText(v, 3); }

std::string pointsOf(const QPolygonF& polygon) {
  std::string out;
  for (const QPointF& p : polygon) {
    if (!out.empty()) out += ' ';
    out += number(p.x()) + "," + number(p.y());
  }
  return out;
}

}  // namespace

void writeSvg(const ExportPicture& picture, ColourMode colour, ByteSink& sink) {
  // Gives the physical size only: at 300 dpi, 2480 pixels make about 209.97 mm. The viewBox is in
  // pixels, so everything after it uses output pixels unchanged.
  const double mm = 25.4 / picture.dpi;
  put(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  put(sink, "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" +
                number(picture.width * mm) + "mm\" height=\"" + number(picture.height * mm) + "mm\" viewBox=\"0 0 " +
                std::to_string(picture.width) + " " + std::to_string(picture.height) + "\">\n");
  if (picture.paper)
    put(sink, "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(picture.width) + "\" height=\"" +
                  std::to_string(picture.height) + "\" fill=\"#ffffff\"/>\n");
  // Each sheet is a picture of its own, cut to its outline by its transparency (so that viewers
  // without clip paths show it right), over the paper.
  for (int i = 0; i < static_cast<int>(picture.sheets.size()); ++i) {
    const QRectF& t = picture.sheets[static_cast<std::size_t>(i)].target;
    // Takes the pixels whose centres lie in the target, right and bottom edges excluded, so
    // targets that meet share no pixel. From 10.4 to 20.6 the first is ceil(9.9) = 10 and the last
    // ceil(20.1) - 1 = 20; the -1 is there because QRect's second corner is inclusive.
    const QRect area = QRect(QPoint(static_cast<int>(std::ceil(t.left() - 0.5)), static_cast<int>(std::ceil(t.top() - 0.5))),
                             QPoint(static_cast<int>(std::ceil(t.right() - 0.5)) - 1,
                                    static_cast<int>(std::ceil(t.bottom() - 0.5)) - 1))
                           .intersected(QRect(0, 0, picture.width, picture.height));
    if (area.isEmpty()) continue;
    put(sink, "<image x=\"" + std::to_string(area.left()) + "\" y=\"" + std::to_string(area.top()) + "\" width=\"" +
                  std::to_string(area.width()) + "\" height=\"" + std::to_string(area.height()) +
                  "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,");
    Base64Sink base64(sink);
    const bool mono = colour == ColourMode::lineart;
    const PixelLayout layout = mono ? PixelLayout::mono : layoutFor(colour, true);
    PngEncoder png(base64, area.width(), area.height(), layout, picture.dpi, mono);
    RenderScope scope;
    // Paper and lines are elements of their own in the SVG, and onlySheet keeps a neighbour that
    // overlaps this area out of its picture.
    scope.paper = false;
    scope.lines = false;
    scope.onlySheet = i;
    forEachBand(picture, area, scope, layout, 0,
                [&](const std::uint8_t* rows, int, int count, std::size_t stride) { png.writeRows(rows, count, stride); });
    // The PNG must end before the base64 padding is written, and both before the quote closes the
    // attribute.
    png.finish();
    base64.finish();
    put(sink, "\"/>\n");
  }
  for (const VectorLine& line : picture.lines) {
    put(sink, std::string(line.closed ? "<polygon" : "<polyline") + " points=\"" + pointsOf(line.points) +
                  "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"" + number(line.width) +
                  "\" stroke-linejoin=\"miter\" stroke-linecap=\"butt\"/>\n");
  }
  put(sink, "</svg>\n");
}

}  // namespace quvrel::engine
