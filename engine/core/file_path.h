#pragma once

#include <string>

namespace quvrel::engine {

// Paths from the application name files by their full path: a relative one would land in the
// engine's working folder, and the system would cut a path at a NUL and write elsewhere. Throws
// EngineError("invalid file path") for those and for an empty one.
void checkFilePath(const std::string& path);

}  // namespace quvrel::engine
