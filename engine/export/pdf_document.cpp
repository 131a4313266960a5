/*
 * Builds the PDF front to back in one pass: the constructor writes the header, addPage() appends a
 * page's image, content stream and page object, and finish() adds the objects that need to know
 * about the whole document. offsets_ ties these together: newObject() reserves a number,
 * beginObject() records where that object starts, and finish() turns the list into the
 * cross-reference table. An object may be referred to before it is written, but a number once
 * reserved must be begun before finish(). The destination is replaced only at the commit that ends
 * finish().
 */
#include "export/pdf_document.h"

#include <QString>

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/engine_errors.h"
#include "export/band_renderer.h"
#include "export/jpeg_encoder.h"
#include "export/pixel_layout.h"

namespace quvrel::engine {

namespace {

// Objects 1 to 3 are the catalogue, the page tree and the document information, written last.
constexpr int kCatalog = 1;
// The trailer and the catalogue spell these numbers out in their text ("1 0 R", "2 0 R", "3 0 R"),
// so a change here must be made there too.
constexpr int kPageTree = 2;
constexpr int kInfo = 3;

std::string num(double v) { return decimalText(v, 4); }

// Counts what goes through to the file (a stream's length).
class CountingSink final : public ByteSink {
 public:
  explicit CountingSink(ByteSink& out) : out_(out) {}
  void write(const void* data, std::size_t size) override {
    out_.write(data, size);
    count += size;
  }
  // Complete only after the encoder's finish(), since encoders hold bytes back until then.
  std::uint64_t count = 0;

 private:
  ByteSink& out_;
};

// zlib's deflate on the way to a sink, for lossless pages.
class FlateSink final : public ByteSink {
 public:
  explicit FlateSink(ByteSink& out) : out_(out), buffer_(1 << 16) {
    if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw EngineError("pdf: out of memory");
  }
  ~FlateSink() override { deflateEnd(&z_); }
  void write(const void* data, std::size_t size) override {
    z_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z_.avail_in = static_cast<uInt>(size);
    pump(Z_NO_FLUSH);
  }
  void finish() { pump(Z_FINISH); }

 private:
  // Runs deflate until it leaves room in the buffer, the sign that it has taken all its input; a
  // buffer filled to the last byte may mean that more output waits. With Z_FINISH it goes on to
  // Z_STREAM_END, so that the closing checksum is written too.
  void pump(int flush) {
    int result;
    do {
      z_.next_out = buffer_.data();
      z_.avail_out = static_cast<uInt>(buffer_.size());
      result = deflate(&z_, flush);
      // Often an empty write, as zlib gathers small input before it puts anything out.
      out_.write(buffer_.data(), buffer_.size() - z_.avail_out);
    } while (z_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  }
  ByteSink& out_;
  // Zeroed because deflateInit reads the allocator fields: null makes zlib use its own.
  z_stream z_{};
  std::vector<Bytef> buffer_;
};

// A text string of the document information: UTF-16 with its byte order mark, in hex.
std::string pdfText(const std::string& utf8) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (const QChar c : QString::fromStdString(utf8)) {
    const unsigned u = c.unicode();
    // Four digits, high one first: "A" becomes 0041. A character beyond U+FFFF arrives as two
    // QChars and so comes out as a surrogate pair. Hex also spares escaping brackets and
    // backslashes in titles.
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
  }
  return out + ">";
}

// The present time in UTC, which the closing Z states. The result is 19 characters long, brackets
// included, so it fits the buffer.
std::string pdfDate() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "(D:%Y%m%d%H%M%SZ)", &utc);
  return text;
}

}  // namespace

// offsets_ starts with four entries, for object 0 and the three fixed objects, so the first
// newObject() returns 4. The high bytes in the header's second line mark the file as binary.
PdfDocument::PdfDocument(const std::string& path, const ExportOptions& options, std::string title, bool rightToLeft)
    : file_(path), options_(options), title_(std::move(title)), rightToLeft_(rightToLeft), offsets_(4, 0) {
  put("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
}

int PdfDocument::newObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size()) - 1;
}

// Must come directly before the object's own text, since the offset taken is the current write
// position.
void PdfDocument::beginObject(int number) {
  offsets_[static_cast<std::size_t>(number)] = file_.position();
  put(std::to_string(number) + " 0 obj\n");
}

void PdfDocument::put(const std::string& text) { file_.write(text.data(), text.size()); }

void PdfDocument::addPage(const ExportPicture& page) {
  // Points per pixel: at 300 dpi this is 0.24, so 2480 pixels make 595.2 points.
  const double pt = 72.0 / page.dpi;
  const double wpt = page.width * pt;
  const double hpt = page.height * pt;
  // Line art is one bit a pixel, which JPEG cannot hold, so it takes the Flate path at any
  // quality.
  const bool lossless = options_.quality >= 100 || options_.colour == ColourMode::lineart;
  const ColourMode colour = options_.colour;
  const PixelLayout layout = colour == ColourMode::color ? PixelLayout::rgb
                             : colour == ColourMode::gray ? PixelLayout::gray
                                                          : PixelLayout::mono;

  // The picture, without its lines: they follow as vectors.
  const int image = newObject();
  // The stream's length is known only once it is encoded, so the dictionary points to a separate
  // object written after the stream.
  const int imageLength = newObject();
  beginObject(image);
  put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.width) + " /Height " +
      std::to_string(page.height) + " /ColorSpace " + (colour == ColourMode::color ? "/DeviceRGB" : "/DeviceGray") +
      " /BitsPerComponent " + (layout == PixelLayout::mono ? "1" : "8") + " /Filter " +
      (lossless ? "/FlateDecode" : "/DCTDecode") + " /Length " + std::to_string(imageLength) + " 0 R >>\nstream\n");
  CountingSink counted(file_);
  RenderScope scope;
  scope.lines = false;
  const QRect area(0, 0, page.width, page.height);
  if (lossless) {
    FlateSink flate(counted);
    forEachBand(page, area, scope, layout, 0, [&](const std::uint8_t* rows, int, int count, std::size_t stride) {
      flate.write(rows, stride * static_cast<std::size_t>(count));
    });
    // Must run before the count is read: zlib still holds compressed data and the checksum.
    flate.finish();
  } else {
    JpegEncoder jpeg(counted, page.width, page.height, colour != ColourMode::color, options_.quality, page.dpi);
    forEachBand(page, area, scope, layout, 0, [&](const std::uint8_t* rows, int, int count, std::size_t stride) {
      jpeg.writeRows(rows, count, stride);
    });
    jpeg.finish();
  }
  // The newline before endstream is not part of the data and is left out of the count.
  put("\nendstream\nendobj\n");
  beginObject(imageLength);
  put(std::to_string(counted.count) + "\nendobj\n");

  // Page coordinates go up from the bottom; the picture's go down from the top.
  const auto x = [&](double v) { return num(v * pt); };
  const auto y = [&](double v) { return num(hpt - v * pt); };
  // An image is drawn in a unit square, which this matrix stretches over the page. Q drops the
  // matrix again, so the lines below are in plain points.
  std::string content = "q " + num(wpt) + " 0 0 " + num(hpt) + " 0 0 cm /Im0 Do Q\n";
  if (!page.lines.empty()) {
    // Black strokes with butt caps and mitred joins.
    content += "0 G 0 J 0 j\n";
    for (const VectorLine& line : page.lines) {
      if (line.points.size() < 2) continue;
      content += num(line.width * pt) + " w " + x(line.points[0].x()) + " " + y(line.points[0].y()) + " m";
      for (int i = 1; i < line.points.size(); ++i)
        content += " " + x(line.points[i].x()) + " " + y(line.points[i].y()) + " l";
      content += line.closed ? " h S\n" : " S\n";
    }
  }
  const int contents = newObject();
  beginObject(contents);
  put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");

  // The y axis flips, so bottom() gives the lower edge: on a page 100 points high at one point a
  // pixel, top 5 and bottom 90 become 95 and 10.
  const auto box = [&](const QRectF& r) {
    return "[" + x(r.left()) + " " + y(r.bottom()) + " " + x(r.right()) + " " + y(r.top()) + "]";
  };
  const int pageObject = newObject();
  beginObject(pageObject);
  put("<< /Type /Page /Parent " + std::to_string(kPageTree) + " 0 R /MediaBox [0 0 " + num(wpt) + " " + num(hpt) +
      "] /BleedBox " + box(page.bleedBox) + " /TrimBox " + box(page.trimBox) + " /Resources << /XObject << /Im0 " +
      std::to_string(image) + " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>\nendobj\n");
  pages_.push_back(pageObject);
}

// Call once, after the last page. The three fixed objects must be begun before the table is
// written, or their entries would still hold 0.
void PdfDocument::finish() {
  std::string kids;
  for (int p : pages_) kids += (kids.empty() ? "" : " ") + std::to_string(p) + " 0 R";
  beginObject(kPageTree);
  put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
  beginObject(kCatalog);
  put(std::string("<< /Type /Catalog /Pages 2 0 R") +
      (rightToLeft_ ? " /ViewerPreferences << /Direction /R2L >>" : "") + " >>\nendobj\n");
  beginObject(kInfo);
  put("<< /Title " + pdfText(title_) + " /Producer (Quvrel) /CreationDate " + pdfDate() + " >>\nendobj\n");

  const std::uint64_t xref = file_.position();
  put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    char entry[24];
    // Readers find an entry by multiplication, so each must be exactly 20 bytes: ten digits, a
    // space, five digits, a space, the letter, and a two-byte line end of space and newline.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
    put(entry);
  }
  put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
      std::to_string(xref) + "\n%%EOF\n");
  // When something throws before this, the hidden file is removed and the destination keeps what
  // it held.
  file_.commit();
}

}  // namespace quvrel::engine
