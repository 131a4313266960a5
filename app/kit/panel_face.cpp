/*
 * Splits the themed decoration into a face without shadows and the shadows alone, which are given
 * as a function so that they can be rebuilt.
 */
#include "kit/panel_face.h"

#include <QWidget>

#include "kit/outset_shadow.h"
#include "kit/theme.h"

namespace quvrel {

BoxDecoration panelFace(double radius) { return withoutShadows(themedPanelDecoration(radius)); }

void castPanelShadow(QWidget* panel, double radius) {
  castBoxShadows(panel, [radius] { return themedPanelDecoration(radius); });
}

}  // namespace quvrel
