/*
 * Draws the slash of a colourless swatch, with ends that scale with the given size and a stroke
 * that stays 1.6 wide.
 */
#include "kit/no_colour_mark_painter.h"

#include "kit/app_palette.h"

namespace quvrel {

QLineF noColourSlash(QSizeF size) {
  return {0.24 * size.width(), 0.76 * size.height(), 0.76 * size.width(), 0.24 * size.height()};
}

void NoColourMarkPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppPalette::current().danger, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(noColourSlash(size));
  p.restore();
}

}  // namespace quvrel
