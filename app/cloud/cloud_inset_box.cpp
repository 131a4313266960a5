#include "cloud/cloud_inset_box.h"

#include <QPainter>

#include "kit/box_decoration.h"
#include "kit/theme.h"

namespace quvrel {

void CloudInsetBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), themedInsetDecoration());
}

}  // namespace quvrel
