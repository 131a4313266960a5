// The one export this test build of the engine adds: the update manifest's key is replaced by a
// test's throw-away one. Answers 0 when done, 1 for a key that is not 32 bytes.
#include <algorithm>
#include <cstdint>

#include "service/update_signature.h"

extern "C" __attribute__((visibility("default"))) std::int32_t quvrel_test_trust_update_key(const std::uint8_t* key,
                                                                                           std::int32_t length) {
  quvrel::engine::UpdatePublicKey trusted{};
  if (!key || length != std::int32_t(trusted.size())) return 1;
  std::copy(key, key + length, trusted.begin());
  quvrel::engine::useUpdatePublicKey(trusted);
  return 0;
}
