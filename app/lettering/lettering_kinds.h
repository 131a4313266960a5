#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The kinds of the lettering: a bubble's outline and the hand-made fonts' panel mode.
QUVREL_ENUM(BubbleShape, "_BubbleShape", speech, shout, caption)
QUVREL_ENUM(HandFontMode, "HandFontMode", list, write)

}  // namespace quvrel
