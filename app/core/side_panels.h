#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The side panels and menus of the drawing workspace; at most one is open. The canvas, the tool
// rail and the workspace read it through their interfaces to the editor.
QUVREL_ENUM(Panel, "Panel", none, brushes, color, layers, bubble, shapes, effects, symmetry, templates, menu,
            settings, shortcuts, help)

}  // namespace quvrel
