#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "brush/import/brush_file_reading.h"

namespace quvrel::engine {

// Whether the first bytes of a file are those of an SQLite database, which a Clip Studio brush
// file is.
bool looksLikeSut(std::span<const std::uint8_t> head);

// Reads a Clip Studio brush file. The database is opened read-only and immutable, defensive, with
// untrusted schema and no extensions; only fixed prepared statements run, and a file holding
// views or triggers is refused. Brushes are the nodes that name a variant (size "BrushSize",
// spacing "BrushInterval" in percent, "BrushHardness" and "BrushFlatten" in percent,
// "BrushRotation" in degrees); a variant's "BrushPatternMaterial" names the "MaterialFile" row
// whose data holds the tip as a PNG picture. Throws EngineError with a brush-file kind.
BrushFileScan readSut(const std::string& path, const std::string& setName);

}  // namespace quvrel::engine
