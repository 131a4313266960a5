#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "abi/engine_abi.h"
#include "bridge/opaque_handle.h"

namespace quvrel::bridge {

class EngineLibraryLoader;

// The finished argument buffer; it belongs to the engine once it is handed to a dispatcher.
struct WireBuffer {
  std::uint8_t* data = nullptr;
  std::int32_t capacity = 0;
  std::int32_t used = 0;
};

// Writes call arguments little-endian straight into a buffer of the engine's allocator. A writer
// that is dropped unfinished (an argument failed to encode) lowers the handle counts it raised and
// gives the buffer back, so a failed call leaks nothing in the engine.
class WireWriter {
 public:
  explicit WireWriter(EngineLibraryLoader& library);
  ~WireWriter();
  WireWriter(const WireWriter&) = delete;
  WireWriter& operator=(const WireWriter&) = delete;

  void putUint8(qint64 value);
  void putBool(bool value);
  void putInt32(qint64 value);
  void putUint32(qint64 value);
  void putFloat32(double value);
  void putUint64(quint64 value);
  void putText(const QString& value);
  void putBytes(const QByteArray& value);
  void putFloat32List(const QList<float>& value);
  void putFloat32List(const QList<double>& value);
  void putUint32List(const QList<quint32>& value);
  void putUint32List(const QList<qint64>& value);
  void putUint64List(const QList<quint64>& value);
  void putHandle(const OpaqueHandle& handle);
  void putCount(qsizetype count);

  template <typename T, typename Fn>
  void putList(const QList<T>& list, Fn&& putElement) {
    const qsizetype count = list.size();
    putCount(count);
    for (qsizetype i = 0; i < count; ++i) {
      if (list.size() != count) throwConcurrentModification();
      putElement(*this, list.at(i));
    }
    if (list.size() != count) throwConcurrentModification();
  }
  template <typename T, typename Fn>
  void putOptional(const std::optional<T>& value, Fn&& putValue) {
    putBool(value.has_value());
    if (value) putValue(*this, *value);
  }

  // Yields the buffer; a second call is a state error.
  WireBuffer finish();
  std::int32_t position() const { return position_; }
  std::int32_t capacity() const { return capacity_; }

 private:
  void reserve(std::int32_t width);
  void putRaw(const void* data, std::int32_t width);
  [[noreturn]] static void throwConcurrentModification();

  EngineLibraryLoader& library_;
  std::uint8_t* data_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t position_ = 0;
  bool done_ = false;
  std::vector<std::pair<QvxCountFn, quint64>> raised_;
};

}  // namespace quvrel::bridge
