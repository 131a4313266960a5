#pragma once

#include <functional>
#include <string>

#include "core/engine_errors.h"

namespace quvrel::engine {

// The text of the engine error the call throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EngineError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace quvrel::engine
