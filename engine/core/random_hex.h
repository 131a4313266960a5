#pragma once

#include <string>

namespace quvrel::engine {

// `digits` lowercase hex digits from a generator seeded by the system once per process: for the
// names the stores give their entries, never for secrets. Safe to call from any thread.
std::string randomHex(int digits);

}  // namespace quvrel::engine
