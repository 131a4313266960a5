/*
 * Decodes the engine's little-endian replies from front to back. Every read goes through take(),
 * which checks the bounds and moves the position; variable-length values first read a signed
 * 32-bit count through readCount().
 */
#include "bridge/wire_reader.h"

#include <QStringDecoder>

#include <cstring>

#include "bridge/bridge_errors.h"

namespace quvrel::bridge {

namespace {
template <typename T>
T loadLittleEndian(const std::uint8_t* in) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t(in[i]) << (8 * i);
  return static_cast<T>(value);
}
}  // namespace

const std::uint8_t* WireReader::take(qsizetype width) {
  // Compares with what is left instead of adding to the position, so a huge width cannot overflow.
  // With 10 bytes and position 8, a width of 4 exceeds the remaining 2 and throws without moving.
  if (width < 0 || width > size_ - position_)
    throw RangeError(QStringLiteral("reading %1 bytes at offset %2 of a reply of %3 bytes")
                         .arg(width)
                         .arg(position_)
                         .arg(size_));
  const std::uint8_t* at = data_ + position_;
  position_ += width;
  return at;
}

int WireReader::readUint8() { return *take(1); }
bool WireReader::readBool() { return *take(1) != 0; }
qint32 WireReader::readInt32() { return loadLittleEndian<qint32>(take(4)); }
quint32 WireReader::readUint32() { return loadLittleEndian<quint32>(take(4)); }

double WireReader::readFloat32() {
  const quint32 bits = readUint32();
  float single;
  std::memcpy(&single, &bits, 4);
  return single;
}

quint64 WireReader::readUint64() { return loadLittleEndian<quint64>(take(8)); }

qint32 WireReader::readCount() {
  const qint32 count = readInt32();
  // The count is already consumed, so 4 is subtracted to report where it began.
  if (count < 0) throw RangeError(QStringLiteral("negative length %1 at offset %2").arg(count).arg(position_ - 4));
  return count;
}

QString WireReader::readText() {
  const qint32 count = readCount();
  const auto* bytes = reinterpret_cast<const char*>(take(count));
  // Stateless makes a sequence cut off at the end an error instead of keeping it for a next call.
  // Decoding runs when the result becomes a QString, so hasError() has to be asked after that.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(bytes, count));
  if (decoder.hasError()) throw FormatException(QStringLiteral("malformed UTF-8 in a text of the reply"), position_ - count);
  return text;
}

QByteArray WireReader::readBytes() {
  const qint32 count = readCount();
  return QByteArray(reinterpret_cast<const char*>(take(count)), count);
}

QList<float> WireReader::readFloat32List() {
  const qint32 count = readCount();
  // Taken before the list is allocated, so a count larger than the reply throws without claiming
  // memory.
  const std::uint8_t* at = take(qsizetype(count) * 4);
  QList<float> list(count);
  // The copy needs no alignment in the reply, but it does rely on a little-endian host.
  std::memcpy(list.data(), at, std::size_t(count) * 4);
  return list;
}

QList<quint32> WireReader::readUint32List() {
  const qint32 count = readCount();
  const std::uint8_t* at = take(qsizetype(count) * 4);
  QList<quint32> list(count);
  std::memcpy(list.data(), at, std::size_t(count) * 4);
  return list;
}

std::shared_ptr<EngineLibraryLoader> WireReader::requireLibrary() const {
  if (!library_) throw StateError(QStringLiteral("a handle was decoded outside an engine call"));
  return library_;
}

}  // namespace quvrel::bridge
