/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, as a stream or for a whole file, and
 * turns a digest's hex text back into bytes.
 */
#include "core/sha256_stream.h"

#include <QFile>

#include <openssl/evp.h>

#include <new>

#include "base/errors.h"

namespace quvrel {

struct Sha256Stream::Context {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  Context() {
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
  }
  ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {}
Sha256Stream::~Sha256Stream() = default;
Sha256Stream::Sha256Stream(Sha256Stream&&) noexcept = default;
Sha256Stream& Sha256Stream::operator=(Sha256Stream&&) noexcept = default;

void Sha256Stream::add(const char* data, qsizetype size) {
  // The test also keeps a negative size from becoming a huge size_t.
  if (size > 0) EVP_DigestUpdate(context_->ctx, data, size_t(size));
}

QString Sha256Stream::finish() const {
  // Finished on a copy, so the stream itself can go on.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  // Large enough for any EVP digest; SHA-256 fills 32 bytes, which give 64 hex digits.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!copy || EVP_MD_CTX_copy_ex(copy, context_->ctx) != 1 || EVP_DigestFinal_ex(copy, out, &length) != 1) {
    EVP_MD_CTX_free(copy);
    throw std::bad_alloc();
  }
  EVP_MD_CTX_free(copy);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(length)).toHex());
}

QByteArray hexToBytes(const QString& digest) {
  if (digest.size() != 64) return {};
  // Each character is checked first because fromHex skips invalid ones instead of failing.
  for (QChar c : digest) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return {};
  }
  return QByteArray::fromHex(digest.toLatin1());
}

QString fileSha256(const QString& path) {
  QFile file(path);
  // Always throws, so nothing after a call to it runs.
  const auto fail = [&file] {
    throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
  };
  if (!file.open(QIODevice::ReadOnly)) fail();
  Sha256Stream digest;
  constexpr qint64 kChunk = 1 << 20;
  // One buffer of 1,048,576 bytes serves all reads. A read may fill less of it, so only the n
  // bytes just read are added.
  QByteArray chunk(kChunk, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(chunk.data(), kChunk);
    if (n < 0) fail();
    // Zero means the end of the file; errors are negative and were handled above.
    if (n == 0) break;
    digest.add(chunk.constData(), n);
  }
  return digest.finish();
}

}  // namespace quvrel
