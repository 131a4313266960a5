/*
 * Defines the reader and the writer of the byte format in which call arguments and replies travel.
 * The reader walks a borrowed buffer with a single position, and the writer appends to a vector it
 * owns. Nothing in the bytes tells the type of a value, so both sides must agree on the types and
 * their order. A list is a count followed by its elements, and an optional is a flag byte followed
 * by the value if there is one.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api/bridge_failure.h"

namespace quvrel::engine {

// Reads call arguments (little-endian, no tags or padding). Running past the end aborts the call.
class WireIn {
 public:
  // The buffer is borrowed, not copied, and must outlive the reader. The strings and lists read
  // from it are copies.
  WireIn(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t readUint8() { return *take(1); }
  // Any byte other than 0 counts as true, though putBool() writes only 0 or 1.
  bool readBool() { return *take(1) != 0; }
  std::int32_t readInt32() { return static_cast<std::int32_t>(load<std::uint32_t>()); }
  std::uint32_t readUint32() { return load<std::uint32_t>(); }
  std::uint64_t readUint64() { return load<std::uint64_t>(); }
  float readFloat32() {
    const std::uint32_t bits = load<std::uint32_t>();
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
  std::int32_t readCount();
  std::string readText();
  std::vector<std::uint8_t> readBytes();
  std::vector<float> readFloat32List();
  std::vector<std::uint32_t> readUint32List();
  std::vector<std::uint64_t> readUint64List();

  template <typename Fn>
  auto readList(Fn&& readElement) -> std::vector<decltype(readElement(*this))> {
    const std::int32_t count = readCount();
    std::vector<decltype(readElement(*this))> list;
    // The size of an element on the wire is unknown here, so the reserve is capped by the bytes
    // left. A count of 1000000 with 20 bytes remaining reserves 20 places, and the loop then
    // aborts in take() when the data runs out.
    list.reserve(std::min<std::size_t>(std::size_t(count), remaining()));
    for (std::int32_t i = 0; i < count; ++i) list.push_back(readElement(*this));
    return list;
  }
  template <typename Fn>
  auto readOptional(Fn&& readValue) -> std::optional<decltype(readValue(*this))> {
    // A zero flag is the whole encoding of an absent value; nothing more may be consumed, or later
    // reads would be shifted.
    if (!readBool()) return std::nullopt;
    return readValue(*this);
  }

  std::size_t remaining() const { return size_ - position_; }

 private:
  const std::uint8_t* take(std::size_t width);
  template <typename T>
  T load() {
    const std::uint8_t* in = take(sizeof(T));
    std::uint64_t value = 0;
    // Built by shifts, so the result does not depend on the host's byte order: 01 02 00 00 gives 1
    // + 2 * 256 = 513.
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t(in[i]) << (8 * i);
    return static_cast<T>(value);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  // Moved only by take(), after its check, so it never exceeds size_ and remaining() cannot wrap.
  std::size_t position_ = 0;
};

// Writes a reply into a growing byte vector.
class WireOut {
 public:
  WireOut() = default;
  // Writes into `storage` from its start, keeping its capacity (a buffer used before).
  explicit WireOut(std::vector<std::uint8_t> storage) : bytes_(std::move(storage)) { bytes_.clear(); }

  void putUint8(std::uint8_t value) { bytes_.push_back(value); }
  void putBool(bool value) { bytes_.push_back(value ? 1 : 0); }
  void putInt32(std::int32_t value) { store(static_cast<std::uint32_t>(value)); }
  void putUint32(std::uint32_t value) { store(value); }
  void putUint64(std::uint64_t value) { store(value); }
  void putFloat32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    store(bits);
  }
  void putCount(std::size_t count);
  void putText(const std::string& value);
  void putBytes(const std::vector<std::uint8_t>& value);
  void putFloat32List(const std::vector<float>& value);
  void putUint32List(const std::vector<std::uint32_t>& value);
  void putUint64List(const std::vector<std::uint64_t>& value);

  template <typename T, typename Fn>
  void putList(const std::vector<T>& list, Fn&& putElement) {
    putCount(list.size());
    for (const T& element : list) putElement(*this, element);
  }
  template <typename T, typename Fn>
  void putOptional(const std::optional<T>& value, Fn&& putValue) {
    putBool(value.has_value());
    if (value) putValue(*this, *value);
  }

  // Not const, so that the caller can move the finished reply out instead of copying it.
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  template <typename T>
  void store(T value) {
    // Lowest byte first, the mirror of load(): a 32-bit 513 goes out as 01 02 00 00.
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes_.push_back(static_cast<std::uint8_t>(std::uint64_t(value) >> (8 * i)));
  }
  void putRaw(const void* data, std::size_t size);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace quvrel::engine
