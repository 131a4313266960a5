#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace quvrel {

// A SHA-256 digest fed a run of bytes at a time; the digest travels as 64 lower-case hex digits.
// It runs on the system's cryptography library, which uses the processor's SHA instructions.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(Sha256Stream&&) noexcept;
  Sha256Stream& operator=(Sha256Stream&&) noexcept;
  void add(const char* data, qsizetype size);
  void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
  // The digest of what was added so far; more may be added after.
  QString finish() const;

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The 32 bytes of a digest text, two hex digits a byte; empty when the text is not 64 hex digits.
QByteArray hexToBytes(const QString& digest);

// The SHA-256 of a file's content, read in chunks (the whole file is never held in memory).
// Blocks on the disk; throws FileSystemError when the file cannot be read.
QString fileSha256(const QString& path);

}  // namespace quvrel
