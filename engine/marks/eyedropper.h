#pragma once

#include <cstdint>
#include <optional>

#include "marks/composite_source.h"

namespace quvrel::engine {

// The colour the artist sees at sheet point (x, y): the composite laid on the white sheet, as opaque
// ARGB. None off the sheet.
std::optional<std::uint32_t> pickColour(const CompositeSource& sheet, float x, float y);

}  // namespace quvrel::engine
