#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/byte_sink.h"

namespace quvrel::engine {

// A hidden file beside a destination (".<name>.<random>.<tag>"), removed when the object goes
// unless it was renamed into place. Writes are buffered and may seek back to fill in lengths
// that are known only at the end. Failures throw EngineError with a message that names the file
// and the system's reason ("cannot write Album.pdf: No space left on device").
class TempFile : public ByteSink {
 public:
  TempFile(const std::string& destination, const std::string& tag);
  ~TempFile() override;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& destination() const { return destination_; }

  void write(const void* data, std::size_t size) override;
  std::uint64_t position() const { return cursor_; }
  std::uint64_t size() const;
  void seek(std::uint64_t position);
  // Rewrites bytes already written, leaving the write position where it was.
  void patch(std::uint64_t offset, const void* data, std::size_t size);
  void patchUint32BE(std::uint64_t offset, std::uint32_t value);
  // Reads back what was written (libtiff reads its own directories).
  std::size_t readAt(std::uint64_t offset, void* data, std::size_t size);
  // Writes the buffer out and makes the system keep it.
  void flush();
  // Closes the file (after flush); what it holds stays until the object goes.
  void close();

  // The failure message for this file.
  [[noreturn]] void fail(const std::string& reason) const;

 protected:
  bool removeOnClose_ = true;

 private:
  void writeBuffer();

  std::string destination_;
  std::string path_;
  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::uint64_t cursor_ = 0;
  std::uint64_t written_ = 0;  // length of the file on disk
};

// The file an export writes: a TempFile that commit() flushes, closes and renames over the
// destination, so the destination holds either what it held before or the whole new file.
class OutputFile final : public TempFile {
 public:
  explicit OutputFile(const std::string& destination) : TempFile(destination, "part") {}
  // For a writer that writes the file itself through path() (libzip): the bytes are on disk,
  // this makes the system keep them and renames them into place.
  void commit();
};

// A destination's file name without its folders, for messages.
std::string fileNameOf(const std::string& path);

}  // namespace quvrel::engine
