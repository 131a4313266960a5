/*
 * Writes an export into a hidden temporary file beside its destination and renames it into place
 * on commit, so the destination name does not show a half-written export. Writes gather in a
 * buffer of up to 1 MiB holding one unbroken run from bufferStart_, while cursor_ is the position
 * the caller sees and may be elsewhere after a seek. The destructor deletes the temporary file
 * while removeOnClose_ is set, which commit clears as its last step.
 */
#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string randomTag() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  char text[32];
  std::snprintf(text, sizeof text, "%08x%04x", device(), counter.fetch_add(1) & 0xFFFF);
  return text;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TempFile::TempFile(const std::string& destination, const std::string& tag) : destination_(destination) {
  const std::string name = fileNameOf(destination);
  if (name.empty()) fail("no file name");
  // Hidden, beside the destination (the same disk, so the final rename cannot fail half-way).
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    path_ = folderOf(destination) + "." + name + "." + randomTag() + "." + tag;
    // O_EXCL refuses a name that exists, so no other file is overwritten; only that error is worth
    // another tag, and eight attempts are the limit.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    path_.clear();
    fail(std::strerror(error));
  }
  buffer_.reserve(kBufferSize);
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (removeOnClose_ && !path_.empty()) ::unlink(path_.c_str());
}

void TempFile::fail(const std::string& reason) const {
  throw EngineError(std::string(errors::kCannotWriteExport) + " " + fileNameOf(destination_) + ": " + reason);
}

void TempFile::writeBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // pwrite may take only part of the data, so the loop goes on from done, and an interrupted
    // call is repeated.
    const ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                               static_cast<off_t>(bufferStart_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(std::strerror(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
  // Rewriting early bytes must not shrink the size: 4 bytes at 100 in a file of 5000 leave it at
  // 5000.
  written_ = std::max(written_, bufferStart_ + buffer_.size());
  bufferStart_ += buffer_.size();
  buffer_.clear();
}

void TempFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) fail("the file is closed");
  const auto* p = static_cast<const std::uint8_t*>(data);
  // A cursor away from the buffer's end means a seek came between: with bytes 0 to 99 buffered and
  // the cursor at 40, those are written out and a new run starts at 40.
  if (cursor_ != bufferStart_ + buffer_.size()) {
    writeBuffer();
    bufferStart_ = cursor_;
  }
  while (size > 0) {
    const std::size_t room = kBufferSize - buffer_.size();
    const std::size_t n = std::min(room, size);
    buffer_.insert(buffer_.end(), p, p + n);
    p += n;
    size -= n;
    cursor_ += n;
    if (buffer_.size() == kBufferSize) writeBuffer();
  }
}

std::uint64_t TempFile::size() const { return std::max(written_, bufferStart_ + buffer_.size()); }

void TempFile::seek(std::uint64_t position) { cursor_ = position; }

void TempFile::patch(std::uint64_t offset, const void* data, std::size_t size) {
  const std::uint64_t saved = cursor_;
  cursor_ = offset;
  write(data, size);
  cursor_ = saved;
}

void TempFile::patchUint32BE(std::uint64_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  patch(offset, bytes, 4);
}

std::size_t TempFile::readAt(std::uint64_t offset, void* data, std::size_t size) {
  if (fd_ < 0) fail("the file is closed");
  // Buffered bytes must reach the file before pread can see them; the cursor does not move. Fewer
  // bytes than asked come back at the end of the file.
  writeBuffer();
  bufferStart_ = cursor_;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, static_cast<std::uint8_t*>(data) + done, size - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void TempFile::flush() {
  if (fd_ < 0) return;
  writeBuffer();
  bufferStart_ = cursor_;
  if (::fsync(fd_) != 0) fail(std::strerror(errno));
}

void TempFile::close() {
  if (fd_ < 0) return;
  flush();
  const int fd = fd_;
  // Cleared before the call so that a failing close is not repeated by the destructor.
  fd_ = -1;
  if (::close(fd) != 0) fail(std::strerror(errno));
}

void OutputFile::commit() {
  close();
  // What another writer put there through path() is made durable before it takes the name.
  const int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(std::strerror(errno));
  const bool synced = ::fsync(fd) == 0;
  // Saved because the close below may change errno.
  const int error = errno;
  ::close(fd);
  if (!synced) fail(std::strerror(error));
  // rename replaces an existing destination in one step, which is why the data is synced before
  // it.
  if (std::rename(path().c_str(), destination().c_str()) != 0) fail(std::strerror(errno));
  removeOnClose_ = false;
}

}  // namespace quvrel::engine
