#pragma once

#include <stdexcept>
#include <string>

#include "core/engine_errors.h"

namespace quvrel::engine {

// A refusal of a marking tool, with the engine's phrase for it as its text.
class MarkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The engine's phrase for a refusal on a locked layer (all phrases live in core/engine_errors.h).
inline constexpr const char* kLayerLockedPhrase = errors::kLayerLocked;

}  // namespace quvrel::engine
