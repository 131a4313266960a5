#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brush/tip_image.h"

namespace quvrel::engine {

// What the readers of other programs' brush files take from them. Such files come from anywhere:
// every read is checked against the bytes there are, and what a file may make the engine hold is
// capped.
namespace brushfile {
inline constexpr int kMaxTipSide = 8192;                          // a side of a tip as the file gives it
inline constexpr std::size_t kMaxTipBytes = 256u * 1024u * 1024u;  // kept tip pixels, a whole file's
inline constexpr int kKeptTipSide = 512;    // tips are kept at most this big: dabs stretch them anyway
inline constexpr int kMaxDescriptorDepth = 32;
inline constexpr std::size_t kMaxBrushes = 10000;
inline constexpr std::size_t kMaxNotes = 12;  // per brush
inline constexpr std::size_t kMaxNameUnits = 200;
}  // namespace brushfile

// Throws EngineError("<kind>: <detail>"), kind being one of the brush-file kinds of engine_errors.h.
[[noreturn]] void brushFileError(const char* kind, const std::string& detail);

// One brush found in a file, as the engine will draw it.
struct ReadBrush {
  std::string name;
  float diameter = 30;   // pixels
  float spacing = 0.25f;  // share of the diameter
  float hardness = 1;     // 0..1
  float angle = 0;        // degrees
  float roundness = 1;    // 0..1
  std::shared_ptr<const TipImage> tip;  // none: the round tip
  std::vector<std::string> notes;       // what of the brush the engine leaves out
};

// A whole file read: its kind ("photoshop", "clip_studio"), the name proposed for its set, its
// brushes and what was noticed of the file as a whole.
struct BrushFileScan {
  std::string kind;
  std::string setName;
  std::vector<ReadBrush> brushes;
  std::vector<std::string> notes;
};

// Adds a note once, up to the cap.
void addNote(std::vector<std::string>& notes, std::string note);

// Big-endian reads over a byte range; any read past the end fails as "corrupt".
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t position() const { return at_; }
  bool atEnd() const { return at_ >= bytes_.size(); }
  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int16_t i16() { return std::int16_t(u16()); }
  std::int32_t i32() { return std::int32_t(u32()); }
  std::uint64_t u64();
  double f64();  // finite, or "corrupt"
  std::span<const std::uint8_t> take(std::size_t n);
  void skip(std::size_t n) { take(n); }
  // A sub-range of the next n bytes, read on its own; this reader moves past it.
  ByteReader sub(std::size_t n) { return ByteReader(take(n)); }
  // UTF-16 big-endian with a 32-bit count of units, as UTF-8; a trailing NUL is dropped.
  std::string utf16String();
  // The count checked against what `minItemBytes` per item would need of the bytes left.
  std::uint32_t count(std::size_t minItemBytes);

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Tip pictures as files give them, as 8-bit coverage (0 none, 255 full), reduced to the kept size.
class TipBudget {
 public:
  // Checks a tip's sides and counts what it keeps against the file's budget.
  void admit(std::int64_t width, std::int64_t height, int bytesPerSample);

 private:
  std::size_t used_ = 0;
};

// PackBits rows: `rowBytes` bytes each, from `data` whose per-row lengths are given.
std::vector<std::uint8_t> unpackBitsRows(ByteReader& data, const std::vector<std::uint16_t>& rowLengths,
                                         std::size_t rowBytes);
// One PackBits run into exactly `out.size()` bytes.
void unpackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
// Makes the kept tip of a coverage picture: reduced by area averaging to fit kKeptTipSide, and
// none when it holds no coverage at all.
std::shared_ptr<const TipImage> keptTip(const std::vector<std::uint8_t>& coverage, int width, int height);

// UTF-16 units to UTF-8, unpaired surrogates replaced; at most kMaxNameUnits units.
std::string utf8FromUtf16(const std::vector<char16_t>& units);
// A name fit to show: control characters dropped, spaces trimmed, cut to kMaxNameUnits.
std::string cleanName(std::string_view name);

}  // namespace quvrel::engine
