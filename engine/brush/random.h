#pragma once

#include <cstdint>

namespace quvrel::engine {

// A small, fast, seeded generator: strokes and shapes with the same seed come out the same.
class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : state_(seed ? seed * 2654435761u : 0x9E3779B9u) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  float uniform() { return float(next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [-1, 1).
  float signedUniform() { return uniform() * 2.0f - 1.0f; }

 private:
  std::uint32_t state_;
};

}  // namespace quvrel::engine
