#pragma once

#include <bit>
#include <cstdint>

namespace quvrel::engine {

// The irregularity of a balloon (its spikes, lobes and wobble), drawn from the item's seed so
// that the same item always looks the same, a copy as well.
class BalloonNoise {
 public:
  explicit BalloonNoise(float seed, std::uint64_t stream = 0)
      : state_(0x9E3779B97F4A7C15ull * (std::uint64_t{std::bit_cast<std::uint32_t>(seed)} + 1) ^ stream) {}

  // Uniform in [0, 1).
  double next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
  }
  // Uniform in [-spread, spread).
  double around(double spread) { return (next() * 2 - 1) * spread; }

 private:
  std::uint64_t state_;
};

}  // namespace quvrel::engine
