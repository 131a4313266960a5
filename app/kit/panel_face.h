#pragma once

#include "kit/box_decoration.h"

class QWidget;

namespace quvrel {

// The theme's panel decoration without its shadows: the panel paints this over its whole rect.
BoxDecoration panelFace(double radius);
// The panel's shadows, cast on its parent's area so that they are never cut at the panel's edge.
void castPanelShadow(QWidget* panel, double radius);

}  // namespace quvrel
