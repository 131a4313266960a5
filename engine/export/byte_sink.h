#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace quvrel::engine
