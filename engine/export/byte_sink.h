#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quvrel::engine {

// Where an encoder puts the bytes it makes: a file, memory, or another encoder.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Throws when the bytes cannot be kept (a full disk): the encoding stops there.
  virtual void write(const void* data, std::size_t size) = 0;
};

class MemorySink final : public ByteSink {
 public:
  void write(const void* data, std::size_t size) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  std::vector<std::uint8_t> bytes;
};

// A number as the text formats (SVG, PDF) write it: at most `places` decimals, no trailing zeros,
// no "-0".
inline std::string decimalText(double v, int places) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace quvrel::engine
