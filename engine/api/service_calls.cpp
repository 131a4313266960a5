// The service family's engine functions: the credential store of the cloud layer. Values live in
// the platform's credential store only; an empty value removes the entry.
#include "api/engine_functions.h"
#include "core/engine_errors.h"
#include "service/credential_store.h"

namespace quvrel::engine {

namespace {

bool validKey(const std::string& key) {
  if (key.empty() || key.size() > kMaxCredentialKeyBytes) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

// Nothing stored, a key that cannot be stored and a store that cannot answer all read as empty.
std::string engineKeyValueGet(const std::string& key) {
  if (!validKey(key)) return {};
  try {
    return systemCredentialStore().read(key).value_or(std::string());
  } catch (const EngineError&) {
    return {};
  }
}

void engineKeyValuePut(const std::string& key, const std::string& value) {
  if (!validKey(key)) throw EngineError(errors::kInvalidCredentialKey);
  if (value.size() > kMaxCredentialValueBytes) throw EngineError(errors::kCredentialTooLong);
  if (value.empty()) {
    systemCredentialStore().remove(key);
  } else {
    systemCredentialStore().write(key, value);
  }
}

}  // namespace quvrel::engine
