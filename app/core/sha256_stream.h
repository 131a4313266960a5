#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace quvrel {

// A SHA-256 digest fed a run of bytes at a time; the digest travels as 64 lower-case hex digits.
class Sha256Stream {
 public:
  Sha256Stream() : hash_(QCryptographicHash::Sha256) {}
  void add(const char* data, qsizetype size) { hash_.addData(QByteArrayView(data, size)); }
  void add(QByteArrayView bytes) { hash_.addData(bytes); }
  QString finish() const { return QString::fromLatin1(hash_.result().toHex()); }

 private:
  QCryptographicHash hash_;
};

// The 32 bytes of a digest text, two hex digits a byte; empty when the text is not 64 hex digits.
QByteArray hexToBytes(const QString& digest);

// The SHA-256 of a file's content, read in chunks (the whole file is never held in memory).
// Blocks on the disk; throws FileSystemError when the file cannot be read.
QString fileSha256(const QString& path);

}  // namespace quvrel
