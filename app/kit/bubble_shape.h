#pragma once

#include "base/enum_names.h"

namespace quvrel {

// A bubble's outline: the oval with a tail, the spiked burst, the caption box.
QUVREL_ENUM(BubbleShape, "_BubbleShape", speech, shout, caption)

}  // namespace quvrel
