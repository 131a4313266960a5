/*
 * Builds the argument bytes of an engine call in a buffer that the engine itself allocates, grows
 * and frees. The put methods end in putRaw(), which makes room through reserve() and then copies.
 * Handles add a raised engine reference that raised_ remembers until finish(). A writer destroyed
 * before finish() undoes all of this; after it, the buffer and the raised references are no longer
 * the writer's to release.
 */
#include "bridge/wire_writer.h"

#include <cstring>
#include <limits>

#include "bridge/bridge_errors.h"
#include "bridge/engine_library_loader.h"

namespace quvrel::bridge {

namespace {
constexpr std::int32_t kInitialCapacity = 8;

template <typename T>
void storeLittleEndian(std::uint8_t* out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

// Lengths travel as signed 32-bit values. A list of 600 million floats has a valid count, but its
// 2.4 billion bytes are over the limit and throw.
std::int32_t checkedWidth(qsizetype bytes) {
  if (bytes < 0 || bytes > std::numeric_limits<std::int32_t>::max())
    throw ArgumentError(QStringLiteral("value of %1 bytes is too large for the bridge").arg(bytes));
  return static_cast<std::int32_t>(bytes);
}
}  // namespace

WireWriter::WireWriter(EngineLibraryLoader& library) : library_(library) {
  data_ = library_.bufferNew()(kInitialCapacity);
  if (!data_) throw ArgumentError(QStringLiteral("the engine could not allocate an argument buffer"));
  capacity_ = kInitialCapacity;
}

WireWriter::~WireWriter() {
  if (done_) return;
  // The arguments were not handed over, so each reference raised by putHandle() is given back.
  for (const auto& [lower, address] : raised_) lower(reinterpret_cast<const void*>(static_cast<quintptr>(address)));
  try {
    library_.bufferFree()(data_, capacity_);
  } catch (...) {
    // An engine without the free export keeps the buffer; nothing else can be done here.
  }
}

void WireWriter::reserve(std::int32_t width) {
  if (done_) throw StateError(QStringLiteral("the argument writer is already finished"));
  const qint64 needed = qint64(position_) + width;
  // Writes of two bytes or more must leave at least one byte spare, while a single byte may fill
  // the buffer. At position 4 of 8, a 4-byte value needs 8, which is not below 8, so the buffer
  // grows to 16.
  const bool fits = width >= 2 ? needed < capacity_ : needed <= capacity_;
  if (fits) return;
  if (needed > std::numeric_limits<std::int32_t>::max())
    throw ArgumentError(QStringLiteral("the arguments are too large for the bridge"));
  // Doubling keeps repeated small writes cheap, and a single large value gets exactly what it
  // needs if that is more. The result is capped at the 32-bit maximum.
  const qint64 grown = std::max<qint64>(qint64(capacity_) * 2, needed);
  const auto newCapacity = static_cast<std::int32_t>(std::min<qint64>(grown, std::numeric_limits<std::int32_t>::max()));
  std::uint8_t* moved = library_.bufferResize()(data_, capacity_, newCapacity);
  if (!moved) throw ArgumentError(QStringLiteral("the engine could not grow the argument buffer"));
  // Both fields change only after a successful resize, so after a failure the destructor still
  // frees the old buffer with its old capacity.
  data_ = moved;
  capacity_ = newCapacity;
}

void WireWriter::putRaw(const void* data, std::int32_t width) {
  if (width == 0) return;
  reserve(width);
  std::memcpy(data_ + position_, data, static_cast<std::size_t>(width));
  position_ += width;
}

void WireWriter::throwConcurrentModification() {
  throw ConcurrentModificationError(QStringLiteral("the list changed while it was being written"));
}

void WireWriter::putUint8(qint64 value) {
  // Keeps the low eight bits: 256 is written as 0 and -1 as 255.
  const auto byte = static_cast<std::uint8_t>(value & 0xFF);
  putRaw(&byte, 1);
}

void WireWriter::putBool(bool value) { putUint8(value ? 1 : 0); }

void WireWriter::putInt32(qint64 value) {
  std::uint8_t bytes[4];
  // Keeps the low 32 bits in two's complement, which is why putUint32() can share this method.
  storeLittleEndian(bytes, static_cast<std::uint32_t>(value));
  putRaw(bytes, 4);
}

void WireWriter::putUint32(qint64 value) { putInt32(value); }

void WireWriter::putFloat32(double value) {
  const float single = static_cast<float>(value);
  std::uint32_t bits;
  std::memcpy(&bits, &single, 4);
  // Sends the bit pattern, not the number: 1.0 becomes 0x3F800000, written as 00 00 80 3F.
  putInt32(bits);
}

void WireWriter::putUint64(quint64 value) {
  std::uint8_t bytes[8];
  storeLittleEndian(bytes, value);
  putRaw(bytes, 8);
}

void WireWriter::putCount(qsizetype count) { putInt32(checkedWidth(count)); }

// The length prefix counts UTF-8 bytes, not characters, so "é" is written with length 2.
void WireWriter::putText(const QString& value) { putBytes(value.toUtf8()); }

void WireWriter::putBytes(const QByteArray& value) {
  const std::int32_t width = checkedWidth(value.size());
  putInt32(width);
  putRaw(value.constData(), width);
}

void WireWriter::putFloat32List(const QList<float>& value) {
  putCount(value.size());
  // The wire is little-endian like every platform this builds for, so the floats go as one block.
  putRaw(value.constData(), checkedWidth(value.size() * 4));
}

void WireWriter::putFloat32List(const QList<double>& value) {
  QList<float> singles;
  singles.reserve(value.size());
  for (double v : value) singles.append(static_cast<float>(v));
  putFloat32List(singles);
}

void WireWriter::putUint32List(const QList<quint32>& value) {
  putCount(value.size());
  putRaw(value.constData(), checkedWidth(value.size() * 4));
}

void WireWriter::putUint32List(const QList<qint64>& value) {
  QList<quint32> words;
  words.reserve(value.size());
  for (qint64 v : value) words.append(static_cast<quint32>(v));
  putUint32List(words);
}

void WireWriter::putUint64List(const QList<quint64>& value) {
  putCount(value.size());
  for (quint64 v : value) putUint64(v);
}

void WireWriter::putHandle(const OpaqueHandle& handle) {
  const quint64 address = handle.address();  // throws for a disposed handle before anything is raised
  QvxCountFn raise = library_.raiseFunction(handle.kind());
  QvxCountFn lower = library_.lowerFunction(handle.kind());
  // Room is made before the reference is raised, so the putUint64() below cannot fail on a full
  // buffer after the raise.
  reserve(8);
  raise(reinterpret_cast<const void*>(static_cast<quintptr>(address)));
  raised_.emplace_back(lower, address);
  putUint64(address);
}

WireBuffer WireWriter::finish() {
  if (done_) throw StateError(QStringLiteral("the argument writer was finished twice"));
  done_ = true;
  // The capacity goes along with the used length because freeing the buffer takes the capacity.
  return WireBuffer{data_, capacity_, position_};
}

}  // namespace quvrel::bridge
