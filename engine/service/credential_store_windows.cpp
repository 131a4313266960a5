// The Windows Credential Manager: one generic credential per key, kept for this user on this
// computer.
#ifdef _WIN32

#include "service/credential_store.h"

#include <windows.h>
#include <wincred.h>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

// The first call only measures and the second fills the buffer. Both pass an explicit length, so
// no terminator is counted. Empty text returns early because MultiByteToWideChar fails on a length
// of zero, and malformed UTF-8 makes the measuring call give 0, which throws.
std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  if (n <= 0) throw EngineError(errors::kInvalidCredentialKey);
  std::wstring wide(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), n);
  return wide;
}

// Read, write and remove must all build the name here, or they would miss each other's entries.
std::wstring targetName(const std::string& key) {
  std::string name = kCredentialService;
  return widen(name + "/" + key);
}

[[noreturn]] void fail(DWORD code) {
  throw EngineError(std::string(errors::kCredentialStoreRefused) + ": system error " + std::to_string(code));
}

class CredentialManagerStore final : public CredentialStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    const std::wstring target = targetName(key);
    PCREDENTIALW found = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)) {
      // Taken at once, before another system call can overwrite the thread's last error.
      const DWORD code = GetLastError();
      if (code == ERROR_NOT_FOUND) return std::nullopt;
      fail(code);
    }
    // The blob is counted bytes without a terminator, and it must be copied before CredFree
    // releases it.
    std::string value(reinterpret_cast<const char*>(found->CredentialBlob), found->CredentialBlobSize);
    CredFree(found);
    return value;
  }

  void write(const std::string& key, const std::string& value) override {
    // Both strings are non-const because the structure takes mutable pointers, and they must
    // outlive CredWriteW.
    std::wstring target = targetName(key);
    std::wstring user = widen(kCredentialService);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    // A byte count: the value is stored as it stands, not widened, so read gives back the same
    // bytes.
    credential.CredentialBlobSize = DWORD(value.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) fail(GetLastError());
  }

  void remove(const std::string& key) override {
    const std::wstring target = targetName(key);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
      const DWORD code = GetLastError();
      // A missing entry counts as removed, so a repeated call succeeds.
      if (code != ERROR_NOT_FOUND) fail(code);
    }
  }
};

}  // namespace

CredentialStore& systemCredentialStore() {
  static CredentialManagerStore store;
  return store;
}

}  // namespace quvrel::engine

#endif
