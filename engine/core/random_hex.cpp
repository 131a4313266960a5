/*
 * Builds random hex strings from one process-wide generator, guarded by a mutex because each draw
 * changes its state.
 */
#include "core/random_hex.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace quvrel::engine {

std::string randomHex(int digits) {
  static std::mutex m;
  static std::random_device device;
  static std::mt19937_64 generator(device() ^ (std::uint64_t(device()) << 32));
  std::lock_guard lock(m);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // The low four bits index the 16 digits evenly.
  for (int i = 0; i < digits; ++i) out += hex[generator() & 15];
  return out;
}

}  // namespace quvrel::engine
