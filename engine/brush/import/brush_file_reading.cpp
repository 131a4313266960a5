/*
 * Turns the bytes of other programs' brush files into checked numbers, names and tip pictures.
 * ByteReader's reads all go through take, so one bounds check covers them, and faults in the data
 * are thrown by brushFileError. Packed rows are expanded by unpackBits, TipBudget counts the room
 * that reduced tips need, and keptTip does the reduction to the same kKeptTipSide, so the two must
 * change together. Text passes through Qt for conversion and cleaning.
 */
#include "brush/import/brush_file_reading.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/engine_errors.h"

namespace quvrel::engine {

void brushFileError(const char* kind, const std::string& detail) {
  throw EngineError(std::string(kind) + ": " + detail);
}

void addNote(std::vector<std::string>& notes, std::string note) {
  if (notes.size() >= brushfile::kMaxNotes) return;
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(std::move(note));
}

namespace {
[[noreturn]] void truncated() { brushFileError(errors::kBrushFileCorrupt, "the file ends inside a block"); }
}  // namespace

std::span<const std::uint8_t> ByteReader::take(std::size_t n) {
  // at_ never passes the end, so left() cannot wrap; comparing n with it also avoids the overflow
  // that at_ + n could have. The span returned is a view, so the caller's bytes must outlive it.
  if (n > left()) truncated();
  auto out = bytes_.subspan(at_, n);
  at_ += n;
  return out;
}

std::uint8_t ByteReader::u8() { return take(1)[0]; }

std::uint16_t ByteReader::u16() {
  auto b = take(2);
  return std::uint16_t((b[0] << 8) | b[1]);
}

std::uint32_t ByteReader::u32() {
  auto b = take(4);
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint64_t ByteReader::u64() {
  // The high half is read in a statement of its own because the operands of | have no fixed order
  // of evaluation.
  const std::uint64_t high = u32();
  return (high << 32) | u32();
}

double ByteReader::f64() {
  const double v = std::bit_cast<double>(u64());
  if (!std::isfinite(v)) brushFileError(errors::kBrushFileCorrupt, "a number is not finite");
  return v;
}

std::uint32_t ByteReader::count(std::size_t minItemBytes) {
  const std::uint32_t n = u32();
  // Dividing avoids overflow in n * minItemBytes: with 10 bytes left and 2 per item, 5 passes and
  // 6 fails.
  if (minItemBytes > 0 && n > left() / minItemBytes)
    brushFileError(errors::kBrushFileCorrupt, "a count of " + std::to_string(n) + " is more than the file holds");
  return n;
}

std::string ByteReader::utf16String() {
  const std::uint32_t n = count(2);
  std::vector<char16_t> units;
  units.reserve(std::min<std::size_t>(n, brushfile::kMaxNameUnits));
  for (std::uint32_t i = 0; i < n; ++i) {
    const char16_t u = char16_t(u16());
    // Units past the cap are still read, so that the reader ends up after the whole string: a
    // count of 300 consumes 600 bytes and keeps 200 units.
    if (units.size() < brushfile::kMaxNameUnits) units.push_back(u);
  }
  while (!units.empty() && units.back() == 0) units.pop_back();
  return utf8FromUtf16(units);
}

void TipBudget::admit(std::int64_t width, std::int64_t height, int bytesPerSample) {
  (void)bytesPerSample;  // decoded one tip at a time: the side cap bounds what a tip takes while it is read
  if (width <= 0 || height <= 0) brushFileError(errors::kBrushFileCorrupt, "a tip has no pixels");
  if (width > brushfile::kMaxTipSide || height > brushfile::kMaxTipSide)
    brushFileError(errors::kBrushFileCorrupt,
                   "a tip of " + std::to_string(width) + " x " + std::to_string(height) + " px is too large");
  // What the tips keep once reduced, for the whole file.
  const double longest = double(std::max(width, height));
  const double scale = std::min(1.0, brushfile::kKeptTipSide / longest);
  // Rounding up never counts less than keptTip stores: 2048 x 1001 has scale 0.25 and counts 512 x
  // 251, where keptTip rounds to 512 x 250.
  const auto kept = std::size_t(std::ceil(width * scale) * std::ceil(height * scale));
  if (kept > brushfile::kMaxTipBytes - std::min(used_, brushfile::kMaxTipBytes))
    brushFileError(errors::kBrushFileCorrupt, "the tips are larger than 256 MB in all");
  used_ += kept;
}

void unpackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  std::size_t i = 0, o = 0;
  while (o < out.size()) {
    if (i >= in.size()) brushFileError(errors::kBrushFileCorrupt, "a packed row is short");
    // A header from 0 to 127 copies the next header + 1 bytes; from -1 to -127 it repeats the next
    // byte 1 - header times, and -128 does nothing. FE 07 is header -2, so it writes 07 three
    // times.
    const int header = std::int8_t(in[i++]);
    if (header >= 0) {
      const std::size_t n = std::size_t(header) + 1;
      if (n > in.size() - i || n > out.size() - o) brushFileError(errors::kBrushFileCorrupt, "a packed row overruns");
      std::memcpy(out.data() + o, in.data() + i, n);
      i += n;
      o += n;
    } else if (header != -128) {
      const std::size_t n = std::size_t(1 - header);
      if (i >= in.size() || n > out.size() - o) brushFileError(errors::kBrushFileCorrupt, "a packed row overruns");
      std::memset(out.data() + o, in[i++], n);
      o += n;
    }
  }
}

std::vector<std::uint8_t> unpackBitsRows(ByteReader& data, const std::vector<std::uint16_t>& rowLengths,
                                         std::size_t rowBytes) {
  std::vector<std::uint8_t> out(rowLengths.size() * rowBytes);
  for (std::size_t row = 0; row < rowLengths.size(); ++row)
    unpackBits(data.take(rowLengths[row]), std::span<std::uint8_t>(out.data() + row * rowBytes, rowBytes));
  return out;
}

std::shared_ptr<const TipImage> keptTip(const std::vector<std::uint8_t>& coverage, int width, int height) {
  if (width <= 0 || height <= 0 || coverage.size() < std::size_t(width) * height) return nullptr;
  if (std::none_of(coverage.begin(), coverage.begin() + std::ptrdiff_t(width) * height,
                   [](std::uint8_t v) { return v != 0; }))
    return nullptr;
  auto tip = std::make_shared<TipImage>();
  const int longest = std::max(width, height);
  if (longest <= brushfile::kKeptTipSide) {
    tip->width = width;
    tip->height = height;
    tip->coverage.assign(coverage.begin(), coverage.begin() + std::ptrdiff_t(width) * height);
    return tip;
  }
  const double scale = double(brushfile::kKeptTipSide) / longest;
  tip->width = std::max(1, int(std::lround(width * scale)));
  tip->height = std::max(1, int(std::lround(height * scale)));
  tip->coverage.resize(std::size_t(tip->width) * tip->height);
  // Each kept pixel averages the source pixels its box covers. The column each source pixel falls
  // in is worked out once, not per row.
  std::vector<std::uint32_t> sum(tip->width), n(tip->width, 0u);
  std::vector<int> columnOf(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // The kept width is not above the source width, so every column gets at least one pixel. For
    // 1024 to 512, source columns 0 and 1 both go to 0.
    columnOf[x] = int(std::int64_t(x) * tip->width / width);
    ++n[columnOf[x]];
  }
  int y0 = 0;
  for (int ty = 0; ty < tip->height; ++ty) {
    // Going from 601 rows to 301, the first box ends at 601 / 301 = 1 and the second at 1202 / 301
    // = 3, so they take row 0 and rows 1 to 2.
    const int y1 = std::max(y0 + 1, int(std::int64_t(ty + 1) * height / tip->height));
    std::fill(sum.begin(), sum.end(), 0u);
    for (int y = y0; y < y1 && y < height; ++y) {
      const std::uint8_t* row = coverage.data() + std::size_t(y) * width;
      for (int x = 0; x < width; ++x) sum[columnOf[x]] += row[x];
    }
    const std::uint32_t rows = std::uint32_t(std::min(y1, height) - y0);
    for (int tx = 0; tx < tip->width; ++tx) {
      const std::uint32_t count = n[tx] * rows;
      // Half the count is added to round to nearest: two pixels of 255 and two of 0 give (510 + 2)
      // / 4 = 128.
      tip->coverage[std::size_t(ty) * tip->width + tx] = std::uint8_t(count ? (sum[tx] + count / 2) / count : 0);
    }
    y0 = y1;
  }
  return tip;
}

std::string utf8FromUtf16(const std::vector<char16_t>& units) {
  const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
  return text.toUtf8().toStdString();  // unpaired surrogates come out as U+FFFD
}

std::string cleanName(std::string_view name) {
  QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c.category() != QChar::Other_Control && c != QChar(0xFEFF)) out.append(c);
  // Controls are gone before this point, so a tab between two words joins them rather than leaving
  // a space; simplified then folds runs of spaces into one.
  out = out.simplified();
  if (out.size() > qsizetype(brushfile::kMaxNameUnits)) out.truncate(qsizetype(brushfile::kMaxNameUnits));
  // The cut can fall inside a surrogate pair, which would leave half a character at the end.
  if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
  return out.toUtf8().toStdString();
}

}  // namespace quvrel::engine
