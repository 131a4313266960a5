/*
 * Verifies an Ed25519 signature over a payload with OpenSSL and hands the payload back only when
 * it matches. The key sits in one process-wide slot that starts with the build's key, can be
 * replaced, and is read and written under its mutex. A check decodes the signature text, copies
 * the key out of the slot and then verifies, so a failure at any stage ends in an exception.
 */
#include "service/update_signature.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>
#include <mutex>
#include <optional>

#include "core/engine_errors.h"

#ifndef QUVREL_UPDATE_PUBLIC_KEY
#error "QUVREL_UPDATE_PUBLIC_KEY (64 hex digits) must be defined by the build"
#endif

namespace quvrel::engine {

namespace {

constexpr std::size_t kSignatureBytes = 64;

// Accepts both letter cases and gives -1 for anything else, which validKeyText relies on.
constexpr int hexValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The high digit comes first: "1f" gives 1 * 16 + 15 = 31. Digits are not checked here, so the
// text must have passed validKeyText.
constexpr UpdatePublicKey keyFromHex(std::string_view hex) {
  UpdatePublicKey key{};
  for (std::size_t i = 0; i < key.size(); ++i)
    key[i] = std::uint8_t(hexValue(hex[2 * i]) * 16 + hexValue(hex[2 * i + 1]));
  return key;
}

constexpr bool validKeyText(std::string_view hex) {
  if (hex.size() != 64) return false;
  for (char c : hex)
    if (hexValue(c) < 0) return false;
  return true;
}

static_assert(validKeyText(QUVREL_UPDATE_PUBLIC_KEY), "QUVREL_UPDATE_PUBLIC_KEY must be 64 hex digits");

// The mutex keeps a reader from copying a key that is half old and half new.
struct KeySlot {
  std::mutex mutex;
  UpdatePublicKey key = keyFromHex(QUVREL_UPDATE_PUBLIC_KEY);
};

// Built on first use, and once even when threads race to it.
KeySlot& keySlot() {
  static KeySlot slot;
  return slot;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Strict base64: the standard alphabet with its padding, nothing else, exactly 64 bytes.
std::optional<QByteArray> signatureBytes(std::string_view text) {
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                      QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // 64 bytes are 21 groups of three and one byte over, so an accepted text has 22 * 4 = 88
  // characters and ends in "==".
  if (!decoded || decoded.decoded.size() != qsizetype(kSignatureBytes)) return std::nullopt;
  // The decoder passes some texts that are not the canonical form of their bytes (bits left over
  // in the last digit); only the canonical form is accepted.
  if (decoded.decoded.toBase64() != QByteArray(text.data(), qsizetype(text.size()))) return std::nullopt;
  return decoded.decoded;
}

}  // namespace

UpdatePublicKey updatePublicKey() {
  KeySlot& slot = keySlot();
  std::lock_guard lock(slot.mutex);
  return slot.key;
}

void useUpdatePublicKey(const UpdatePublicKey& key) {
  KeySlot& slot = keySlot();
  std::lock_guard lock(slot.mutex);
  slot.key = key;
}

std::string checkUpdateSignature(std::string_view payload, std::string_view signature) {
  const std::optional<QByteArray> raw = signatureBytes(signature);
  if (!raw) throw EngineError(errors::kUpdateSignatureRefused);
  // A private copy: the lock is already released during the verification, and a key replaced
  // meanwhile affects later checks only.
  const UpdatePublicKey key = updatePublicKey();
  std::unique_ptr<EVP_PKEY, PkeyFree> publicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  // The digest argument stays null because Ed25519 takes none. A failure here means the check
  // could not be run, so it gets a different error from a bad signature.
  if (!publicKey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
    throw EngineError(errors::kUpdateSignatureUnavailable);
  // Ed25519 signs the message itself (no digest first): one call over the whole payload.
  const int verified = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(raw->constData()),
                                        std::size_t(raw->size()),
                                        reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
  // OpenSSL gives 1 for a match, 0 for a mismatch and may give a negative value for other errors,
  // so a plain test for non-zero would accept an error.
  if (verified != 1) throw EngineError(errors::kUpdateSignatureRefused);
  return std::string(payload);
}

}  // namespace quvrel::engine
