#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/engine_records.h"

namespace quvrel::engine::handfont {

// The phrase set in the strokes of a font still being drawn, as the built font would set it
// (same advances, spaces and side bearings), `size` pixels to the em, on a transparent card of
// width × height in one ARGB colour. A strip (at least four times as wide as high) starts its
// line at the left, a card centres it; a phrase too wide is made smaller to fit. Characters not
// drawn leave a space. Straight RGBA, rows from the top; empty for a card of no size or beyond
// 4096 on a side. Throws EngineError for a drawing checkDrawing refuses.
std::vector<std::uint8_t> renderPhrase(const HandFontSpec& fontDrawing, const std::string& phrase, float size, int width,
                                       int height, std::uint32_t colour);

}  // namespace quvrel::engine::handfont
