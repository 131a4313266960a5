#pragma once

// Writers of small brush files for the tests, the fuzz seeds and the benchmark: the .abr layouts
// (versions 1 and 2, 6 and later) and the .sut database, written here byte by byte.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quvrel::fixtures {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
 public:
  void u8(std::uint32_t v) { bytes.push_back(std::uint8_t(v)); }
  void u16(std::uint32_t v) { u8(v >> 8), u8(v); }
  void u32(std::uint32_t v) { u16(v >> 16), u16(v); }
  void f64(double v);
  void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void raw(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  void utf16(const std::string& ascii, bool nul = true);  // count, then the units (ASCII only)
  void key(const std::string& k);                          // 0 and four letters, or the length and the key
  Bytes bytes;
};

// A tip picture: its samples come from `sample` (0..255, or 0..65535 at 16 bits).
struct Tip {
  std::string id;
  int width = 16, height = 16;
  int depth = 8;
  bool packed = false;
  std::function<std::uint32_t(int x, int y)> sample;
};
Tip discTip(std::string id, int side, int depth = 8, bool packed = false);
Tip squareTip(std::string id, int side, int depth = 8, bool packed = false);
// The tip's data after bounds: depth, compression, then the rows (with row lengths when packed).
Bytes tipData(const Tip& tip);

// A brush of a version 1 or 2 file: type 1 computed, 2 sampled, anything else unknown.
struct OldBrush {
  int type = 1;
  std::string name{};  // version 2 only
  int spacing = 25, diameter = 20, roundness = 100, angle = 0, hardness = 100;
  Tip tip{};
};
Bytes abrOld(int version, const std::vector<OldBrush>& brushes);

// A preset of the descriptor: a sampled tip by id, or a computed one when tipId is empty.
struct Preset {
  std::string name;
  std::string tipId{};
  std::string tipClass{};  // "sampledBrush" or "computedBrush" unless given
  double diameter = 30, hardness = 100, angle = 0, roundness = 100, spacing = 25;
  std::vector<std::pair<std::string, bool>> flags{};  // "useTexture", … or any key, as bools
};
Bytes abrNew(const std::vector<Tip>& tips, const std::vector<Preset>& presets, int version = 6, int subversion = 2);

// A .sut database at `path`.
struct SutBrush {
  std::string name;
  double size = 20, interval = 25, hardness = 100, rotation = 0, flatten = 100;
  int tipSide = 0;  // a disc tip picture of this side, none when 0
};
enum class SutTwist { none, nodeIsView, withTrigger };
// The PNG bytes of a tip picture as writeSut stores them: a black disc on transparency.
std::vector<std::uint8_t> sutTipPng(int side);
void writeSut(const std::string& path, const std::vector<SutBrush>& brushes, SutTwist twist = SutTwist::none);

void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace quvrel::fixtures
