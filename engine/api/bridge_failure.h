#pragma once

#include <stdexcept>
#include <string>

namespace quvrel::engine {

// An error an engine function reports to the caller: it becomes an error reply with this text.
// The engine's error phrases ("layer is locked", …) travel this way.
class EngineFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The call cannot go on at all (a stale handle, arguments that do not match the function):
// it becomes an abort reply.
class EngineAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quvrel::engine
