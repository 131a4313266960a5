#pragma once

#include <stdexcept>
#include <string>

namespace quvrel::engine {

// A refusal of a marking tool, with the engine's phrase for it as its text.
class MarkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Phrases the application recognises in engine errors.
inline constexpr const char* kLayerLockedPhrase = "layer is locked";

}  // namespace quvrel::engine
