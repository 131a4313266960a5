#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "brush/import/brush_file_reading.h"

namespace quvrel::engine {

// Whether the first bytes of a file look like a Photoshop brush file: versions 6 and later say so
// with "8BIM" after the version; 1 and 2 carry no mark, so the extension ".abr" must say it.
bool looksLikeAbr(std::span<const std::uint8_t> head, bool abrExtension);

// Reads a Photoshop brush file, versions 1 and 2 (computed and sampled tips, raw or PackBits) and 6
// and later (sampled tips of 8 or 16 bits in "samp", presets in the "desc" descriptor). Throws
// EngineError with a brush-file kind: "unsupported_version", "corrupt", "empty".
BrushFileScan readAbr(std::span<const std::uint8_t> bytes, const std::string& setName);

}  // namespace quvrel::engine
