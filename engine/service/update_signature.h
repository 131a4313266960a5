#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quvrel::engine {

// An Ed25519 public key as its 32 raw bytes.
using UpdatePublicKey = std::array<std::uint8_t, 32>;

// The key the update manifest must be signed with: the one the engine was built with, unless
// another was put in its place with useUpdatePublicKey.
UpdatePublicKey updatePublicKey();
// Puts a key in place of the built-in one for the rest of the process. An engine-internal call:
// no export and no bridge function leads here, so only code linked into the engine can use it.
void useUpdatePublicKey(const UpdatePublicKey& key);

// Checks an Ed25519 signature (64 bytes, base64 with padding) over the payload's bytes and gives
// the payload back. Throws EngineError(errors::kUpdateSignatureRefused) when the signature is not
// valid base64 of 64 bytes or does not verify, and errors::kUpdateSignatureUnavailable when the
// cryptography cannot run.
std::string checkUpdateSignature(std::string_view payload, std::string_view signature);

}  // namespace quvrel::engine
