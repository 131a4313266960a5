#pragma once

#include <optional>
#include <string>

#include "brush/import/brush_file_reading.h"

namespace quvrel::engine {

// The kind of brush file at a path, from its first bytes: "photoshop", "clip_studio", or none for
// anything else, a folder or a file that cannot be read included.
std::optional<std::string> brushFileKind(const std::string& path);

// Reads a whole brush file. Throws EngineError with a brush-file kind: "not_recognised", "io" (a
// folder, a file that cannot be read), or whatever its reader finds.
BrushFileScan readBrushFile(const std::string& path);

}  // namespace quvrel::engine
