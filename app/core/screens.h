#pragma once

#include "base/enum_names.h"

namespace quvrel {

QUVREL_ENUM(Screen, "_Screen", home, studio, album, page, story, cast, notes)

}  // namespace quvrel
