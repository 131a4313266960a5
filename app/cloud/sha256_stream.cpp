/*
 * Decodes a 64-digit hex digest to bytes, checking every character first because
 * QByteArray::fromHex silently skips invalid ones.
 */
#include "cloud/sha256_stream.h"

namespace quvrel {

QByteArray hexToBytes(const QString& digest) {
  if (digest.size() != 64) return {};
  for (QChar c : digest) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return {};
  }
  return QByteArray::fromHex(digest.toLatin1());
}

}  // namespace quvrel
