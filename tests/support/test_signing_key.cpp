/*
 * Wraps an OpenSSL Ed25519 key: the constructor generates it, and the const methods export its raw
 * public half or sign with it, throwing when OpenSSL reports failure.
 */
#include "test_signing_key.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quvrel::test {

struct TestSigningKey::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

TestSigningKey::TestSigningKey() : key_(std::make_unique<Key>()) {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  const bool made = context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key_->pkey) == 1;
  // Freed before the check, so a throw does not leak the context.
  EVP_PKEY_CTX_free(context);
  if (!made) throw std::runtime_error("cannot make an Ed25519 key");
}

// Defined here because unique_ptr needs the complete Key to delete it.
TestSigningKey::~TestSigningKey() = default;

QByteArray TestSigningKey::publicKey() const {
  QByteArray raw(32, '\0');
  std::size_t length = std::size_t(raw.size());
  if (EVP_PKEY_get_raw_public_key(key_->pkey, reinterpret_cast<unsigned char*>(raw.data()), &length) != 1 ||
      length != 32)
    throw std::runtime_error("cannot read the public key");
  return raw;
}

QByteArray TestSigningKey::sign(const QByteArray& message) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  QByteArray signature(64, '\0');
  std::size_t length = std::size_t(signature.size());
  // Ed25519 takes no separate digest, hence the null, and signs the message in one call.
  const bool signedOk =
      context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
      EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.constData()), std::size_t(message.size())) == 1;
  EVP_MD_CTX_free(context);
  if (!signedOk || length != 64) throw std::runtime_error("cannot sign");
  // The 64 raw bytes become 88 characters, ending in two padding signs.
  return signature.toBase64();
}

}  // namespace quvrel::test
