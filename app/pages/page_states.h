#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The page editor's tools and the part of a panel a drag takes.
QUVREL_ENUM(PageTool, "PageTool", select, cut, draw)
QUVREL_ENUM(PageDrag, "_Drag", none, edge, corner, cut, draw)

}  // namespace quvrel
