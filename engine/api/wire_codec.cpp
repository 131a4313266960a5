/*
 * Decodes and encodes the variable-length values of a call: text, bytes and number lists, each led
 * by a signed 32-bit count. Reads go through take(), which checks the bounds and moves the
 * position, so values must be read in the order they were written. Arguments cut short or given a
 * negative length raise EngineAbort; malformed text and oversized results raise EngineFailure.
 * Lists of 4-byte numbers are copied as raw memory and so rely on a little-endian host.
 */
#include "api/wire_codec.h"

#include <limits>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool isStrictUtf8(const std::uint8_t* p, std::size_t n) {
  // The first byte gives the length and narrows the range of the second, which settles the special
  // cases. E0 80 80 is overlong and fails as 80 is below A0; ED A0 80 is a surrogate and fails as
  // A0 is above 9F; F4 90 would pass U+10FFFF.
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c == 0xE0) length = 3, low = 0xA0;
    else if (c == 0xED) length = 3, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) length = 3;
    else if (c == 0xF0) length = 4, low = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) length = 4;
    else if (c == 0xF4) length = 4, high = 0x8F;
    else return false;
    // The length is tested first, so the second byte is read only if it exists. i is below n here,
    // so the subtraction cannot wrap.
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

const std::uint8_t* WireIn::take(std::size_t width) {
  // Compared with what is left rather than by adding to the position, as a huge width could make
  // the sum wrap around.
  if (width > size_ - position_)
    throw EngineAbort("the call's arguments end before the value at offset " + std::to_string(position_));
  const std::uint8_t* at = data_ + position_;
  position_ += width;
  return at;
}

std::int32_t WireIn::readCount() {
  // The sign must be checked before callers cast the count to std::size_t, where -1 would become
  // an enormous length.
  const std::int32_t count = readInt32();
  if (count < 0) throw EngineAbort("negative length in the call's arguments");
  return count;
}

std::string WireIn::readText() {
  const std::int32_t count = readCount();
  // Checks the bounds before the string is built, so a false count allocates nothing.
  const std::uint8_t* at = take(std::size_t(count));
  // Malformed text would be stored and handed back, and break whatever decodes it later.
  if (!isStrictUtf8(at, std::size_t(count))) throw EngineFailure(errors::kMalformedText);
  return std::string(reinterpret_cast<const char*>(at), std::size_t(count));
}

std::vector<std::uint8_t> WireIn::readBytes() {
  const std::int32_t count = readCount();
  const std::uint8_t* at = take(std::size_t(count));
  return std::vector<std::uint8_t>(at, at + count);
}

std::vector<float> WireIn::readFloat32List() {
  const std::int32_t count = readCount();
  const std::uint8_t* at = take(std::size_t(count) * 4);
  std::vector<float> list(static_cast<std::size_t>(count));
  // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
  // bytes.
  if (count > 0) std::memcpy(list.data(), at, std::size_t(count) * 4);
  return list;
}

std::vector<std::uint32_t> WireIn::readUint32List() {
  const std::int32_t count = readCount();
  const std::uint8_t* at = take(std::size_t(count) * 4);
  std::vector<std::uint32_t> list(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(list.data(), at, std::size_t(count) * 4);
  return list;
}

std::vector<std::uint64_t> WireIn::readUint64List() {
  const std::int32_t count = readCount();
  // Must come before the reserve: the count alone would otherwise decide how much memory is
  // claimed.
  if (std::size_t(count) * 8 > remaining()) throw EngineAbort("a list of the call's arguments is cut short");
  std::vector<std::uint64_t> list;
  list.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) list.push_back(readUint64());
  return list;
}

void WireOut::putCount(std::size_t count) {
  // The count travels as a signed 32-bit value, so 2147483647 is the most that fits; one more
  // would reach the reader as a negative length.
  if (count > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw EngineFailure("a result is too large for the bridge");
  putInt32(static_cast<std::int32_t>(count));
}

void WireOut::putRaw(const void* data, std::size_t size) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), in, in + size);
}

void WireOut::putText(const std::string& value) {
  putCount(value.size());
  putRaw(value.data(), value.size());
}

void WireOut::putBytes(const std::vector<std::uint8_t>& value) {
  putCount(value.size());
  putRaw(value.data(), value.size());
}

void WireOut::putFloat32List(const std::vector<float>& value) {
  putCount(value.size());
  putRaw(value.data(), value.size() * 4);
}

void WireOut::putUint32List(const std::vector<std::uint32_t>& value) {
  putCount(value.size());
  putRaw(value.data(), value.size() * 4);
}

void WireOut::putUint64List(const std::vector<std::uint64_t>& value) {
  putCount(value.size());
  for (std::uint64_t v : value) putUint64(v);
}

}  // namespace quvrel::engine
