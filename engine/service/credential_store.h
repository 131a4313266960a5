#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quvrel::engine {

// The system's store of small secrets (account tokens of the cloud places): the platform's
// credential store, never a file of ours. Keys and values are UTF-8 texts.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // None when nothing is stored under the key; throws EngineError when the store cannot answer.
  virtual std::optional<std::string> read(const std::string& key) = 0;
  // Throws EngineError when the store refuses or cannot be reached.
  virtual void write(const std::string& key, const std::string& value) = 0;
  // Removing a key that holds nothing succeeds.
  virtual void remove(const std::string& key) = 0;
};

// The platform's store: the Credential Manager on Windows, the desktop's secret service elsewhere.
CredentialStore& systemCredentialStore();

// Limits the engine holds every platform to: the Credential Manager keeps at most 2560 bytes.
inline constexpr std::size_t kMaxCredentialKeyBytes = 200;
inline constexpr std::size_t kMaxCredentialValueBytes = 2560;

// The name the entries are filed under in the platform's store.
inline constexpr const char* kCredentialService = "Quvrel";

// The makers'-service account token, stored there by the application's sign-in.
inline constexpr const char* kServiceTokenKey = "cloud.quvrel";

}  // namespace quvrel::engine
