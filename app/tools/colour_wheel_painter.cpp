/*
 * Paints the wheel in layers, back to front: the ring as one thick stroke, the square as three
 * fills, then the two markers over them. The painter's state is saved first and restored at the
 * end, because the markers change pen and brush.
 */
#include "tools/colour_wheel_painter.h"

#include <QConicalGradient>
#include <QLinearGradient>

#include "kit/value_controls.h"

namespace quvrel {

void paintWheelMarker(QPainter& p, QPointF position, const QColor& colour, double radius) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(position, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kMarkerRing, 2));
  p.drawEllipse(position, radius - 1, radius - 1);
  p.setPen(QPen(QColor(0x1C, 0x19, 0x17, 0x8C), 1));
  p.drawEllipse(position, radius + 0.5, radius + 0.5);
}

void ColourWheelPainter::paint(QPainter& p, QSizeF size) const {
  const WheelGeometry wheel{size.width()};
  const QPointF c = wheel.centre();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  // A conical gradient turns counter-clockwise from its start angle; started at the top (90°) with
  // its stops reversed, hue grows clockwise from red at the top.
  QConicalGradient sweep(c, 90);
  // Hue 90 gets stop 0.75, which is 270° counter-clockwise from the top, so it lies at the right.
  for (int h = 0; h <= 360; h += 30) sweep.setColorAt(1 - h / 360.0, hslToColor(h, 1, 0.5));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(sweep), wheel.outerRadius() - wheel.innerRadius(), Qt::SolidLine, Qt::FlatCap));
  p.drawEllipse(c, wheel.ringRadius(), wheel.ringRadius());

  const QRectF square = wheel.square();
  const QColor pure = HsvColor{hsv.hue, 1, 1}.toRgb().toColor();
  // White fades out to the right and black fades in downwards, which gives HSV directly: for red
  // at saturation 0.5 and value 0.5, white makes (1, 0.5, 0.5) and black halves it to (0.5, 0.25,
  // 0.25).
  p.fillRect(square, pure);
  QLinearGradient white(square.topLeft(), square.topRight());
  white.setColorAt(0, QColor(255, 255, 255, 255));
  white.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(square, white);
  QLinearGradient black(square.topLeft(), square.bottomLeft());
  black.setColorAt(0, QColor(0, 0, 0, 0));
  black.setColorAt(1, QColor(0, 0, 0, 255));
  p.fillRect(square, black);

  paintWheelMarker(p, wheelHueMarker(wheel, hsv.hue), pure, 10);
  paintWheelMarker(p, wheelSquareMarker(wheel, hsv), hsv.toRgb().toColor(), 8);
  p.restore();
}

}  // namespace quvrel
