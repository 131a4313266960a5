#pragma once

#include "base/enum_names.h"
#include "kit/bubble_shape.h"

namespace quvrel {

// The kinds of the lettering: a bubble's outline (the kit's, which draws its samples) and the
// hand-made fonts' panel mode.
QUVREL_ENUM(HandFontMode, "HandFontMode", list, write)

}  // namespace quvrel
