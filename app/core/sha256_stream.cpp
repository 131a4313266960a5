#include "core/sha256_stream.h"

#include <QFile>

#include "base/errors.h"

namespace quvrel {

QByteArray hexToBytes(const QString& digest) {
  if (digest.size() != 64) return {};
  for (QChar c : digest) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return {};
  }
  return QByteArray::fromHex(digest.toLatin1());
}

QString fileSha256(const QString& path) {
  QFile file(path);
  const auto fail = [&file] {
    throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
  };
  if (!file.open(QIODevice::ReadOnly)) fail();
  Sha256Stream digest;
  constexpr qint64 kChunk = 1 << 20;
  QByteArray chunk(kChunk, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(chunk.data(), kChunk);
    if (n < 0) fail();
    if (n == 0) break;
    digest.add(chunk.constData(), n);
  }
  return digest.finish();
}

}  // namespace quvrel
