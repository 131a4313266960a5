#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The states of the tool panels still to come: the colour wheel's pointer area and the brush
// import's steps.
QUVREL_ENUM(WheelArea, "_WheelArea", none, ring, square)
QUVREL_ENUM(ImportStep, "_Step", choose, reading, review, importing)

}  // namespace quvrel
