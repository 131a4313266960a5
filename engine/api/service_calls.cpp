// The service family's engine functions: the credential store of the cloud layer (values live in
// the platform's credential store only; an empty value removes the entry), the makers'-service
// account token kept there, the service's base address, and the check of the update manifest's
// signature.
#include <mutex>
#include <optional>

#include "api/engine_functions.h"
#include "core/engine_errors.h"
#include "service/credential_store.h"
#include "service/service_address.h"
#include "service/update_signature.h"

namespace quvrel::engine {

namespace {

bool validKey(const std::string& key) {
  if (key.empty() || key.size() > kMaxCredentialKeyBytes) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The account token is asked for before every request to the service: after the first answer of
// the store it is kept in memory, and every write of it through this engine updates that copy.
struct AccountToken {
  std::mutex mutex;
  std::optional<std::string> known;
};

AccountToken& accountToken() {
  static AccountToken token;
  return token;
}

std::string readStored(const std::string& key) {
  try {
    return systemCredentialStore().read(key).value_or(std::string());
  } catch (const EngineError&) {
    return {};
  }
}

}  // namespace

// Nothing stored, a key that cannot be stored and a store that cannot answer all read as empty.
std::string engineKeyValueGet(const std::string& key) {
  if (!validKey(key)) return {};
  if (key == kServiceTokenKey) return engineServiceToken();
  return readStored(key);
}

void engineKeyValuePut(const std::string& key, const std::string& value) {
  if (!validKey(key)) throw EngineError(errors::kInvalidCredentialKey);
  if (value.size() > kMaxCredentialValueBytes) throw EngineError(errors::kCredentialTooLong);
  const bool isAccountToken = key == kServiceTokenKey;
  std::unique_lock lock(accountToken().mutex, std::defer_lock);
  if (isAccountToken) lock.lock();
  if (isAccountToken) accountToken().known.reset();  // a refused write leaves the store's value to be read again
  if (value.empty()) {
    systemCredentialStore().remove(key);
  } else {
    systemCredentialStore().write(key, value);
  }
  if (isAccountToken) accountToken().known = value;
}

// The empty text when no one is signed in or the store cannot answer (then asked again next time).
std::string engineServiceToken() {
  AccountToken& token = accountToken();
  std::lock_guard lock(token.mutex);
  if (token.known) return *token.known;
  std::optional<std::string> stored;
  try {
    stored = systemCredentialStore().read(kServiceTokenKey).value_or(std::string());
  } catch (const EngineError&) {
    return {};
  }
  token.known = stored;
  return *stored;
}

std::string serviceBaseUrl() { return serviceBaseAddress(); }

// The manifest text comes back only when the built-in key signed exactly these bytes.
std::string engineCheckUpdateSignature(const std::string& payload, const std::string& signature) {
  return checkUpdateSignature(payload, signature);
}

}  // namespace quvrel::engine
