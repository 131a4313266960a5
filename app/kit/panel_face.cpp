#include "kit/panel_face.h"

#include <QPainter>
#include <QWidget>

#include "kit/outset_shadow.h"
#include "kit/theme.h"

namespace quvrel {

BoxDecoration panelFace(double radius) {
  BoxDecoration d = themedPanelDecoration(radius);
  d.shadows.clear();
  return d;
}

void castPanelShadow(QWidget* panel, double radius) {
  new OutsetShadow(panel, QMargins(48, 40, 48, 64), [panel, radius](QPainter& p) {
    const BoxDecoration d = themedPanelDecoration(radius);
    const QPainterPath path = boxPath(QRectF(panel->rect()), d.radius, d.shape);
    for (const Shadow& s : d.shadows) paintShadow(p, path, s);
  });
}

}  // namespace quvrel
