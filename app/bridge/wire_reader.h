#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "bridge/opaque_handle.h"

namespace quvrel::bridge {

class EngineLibraryLoader;

// Reads a reply in place. Every decoded text, byte block and list is a copy, so nothing refers
// into the reply once it is freed. Reading past the end raises RangeError; bad UTF-8 FormatException.
class WireReader {
 public:
  WireReader(const std::uint8_t* data, qsizetype size, std::shared_ptr<EngineLibraryLoader> library = {})
      : data_(data), size_(size), library_(std::move(library)) {}

  int readUint8();
  bool readBool();
  qint32 readInt32();
  quint32 readUint32();
  double readFloat32();
  quint64 readUint64();
  QString readText();
  QByteArray readBytes();
  QList<float> readFloat32List();
  QList<quint32> readUint32List();
  qint32 readCount();

  template <typename Handle>
  Handle readHandle() {
    const quint64 address = readUint64();
    const qint32 externalSize = readInt32();
    return Handle::adopt(address, externalSize, requireLibrary());
  }
  template <typename Fn>
  auto readList(Fn&& readElement) -> QList<decltype(readElement(*this))> {
    const qint32 count = readCount();
    QList<decltype(readElement(*this))> list;
    // Each element takes at least... nothing, for records without fields; cap the reservation by what is left.
    list.reserve(std::min<qsizetype>(count, remaining()));
    for (qint32 i = 0; i < count; ++i) list.append(readElement(*this));
    return list;
  }
  template <typename Fn>
  auto readOptional(Fn&& readValue) -> std::optional<decltype(readValue(*this))> {
    if (!readBool()) return std::nullopt;
    return readValue(*this);
  }

  qsizetype position() const { return position_; }
  qsizetype remaining() const { return size_ - position_; }

 private:
  const std::uint8_t* take(qsizetype width);
  std::shared_ptr<EngineLibraryLoader> requireLibrary() const;

  const std::uint8_t* data_;
  qsizetype size_;
  qsizetype position_ = 0;
  std::shared_ptr<EngineLibraryLoader> library_;
};

}  // namespace quvrel::bridge
