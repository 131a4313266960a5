/*
 * Draws a round colour swatch and wraps it in a pressable button with an optional label beside it.
 * SwatchButton keeps a Face; setFace replaces it and asks for a repaint, and paintFace reads it
 * afresh each time, handing the dot to SwatchDotPainter.
 */
#include "lettering/swatch_dot.h"

#include <QPainter>

#include <cmath>

#include "kit/app_palette.h"
#include "kit/no_colour_mark_painter.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kGap = 6, kLabelSize = 11.5;

TextStyle labelStyle(bool open, bool lit) {
  // Hovering changes only the colour, never the weight, so the label keeps its width under the
  // pointer.
  const AppPalette& pal = AppPalette::current();
  return kitTextStyle(kLabelSize, open ? 600 : 400, open || lit ? themeAccentColour() : pal.inkSoft);
}

}  // namespace

void SwatchDotPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double ring = ringWidth();
  // A stroke is centred on its outline, so the circle is inset by half the ring: a ring of 2 moves
  // it in by 1 and stays inside size.
  const QRectF dot = QRectF(QPointF(0, 0), size).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
  p.setPen(Qt::NoPen);
  const bool none = showsNoColourMark(colour);
  p.setBrush(none ? pal.sunken : QColor::fromRgba(colour));
  p.drawEllipse(dot);
  if (none) {
    // The inner save confines the shift to the mark; the ring below still needs the unshifted
    // origin.
    p.save();
    p.translate(dot.topLeft());
    NoColourMarkPainter{}.paint(p, dot.size());
    p.restore();
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(hovered || open ? pal.muted : pal.lineStrong, ring));
  p.drawEllipse(dot);
  p.restore();
}

SwatchButton::SwatchButton(Face face, Action action, QWidget* parent) : PressableArea(parent), face_(std::move(face)) {
  setAction(std::move(action));
  // Reads face_, since the face parameter has been moved from.
  setLabel(face_.label);
  setFacePainter([this](QPainter& p, const QRectF& box, bool hovered, bool) { paintFace(p, box, hovered); });
}

void SwatchButton::setFace(const Face& face) {
  if (face == face_) return;
  const bool resized = face.label != face_.label || face.open != face_.open;
  face_ = face;
  setLabel(face_.label);
  if (resized) updateGeometry();
  update();
}

QSize SwatchButton::sizeHint() const {
  const int side = int(SwatchDotPainter::kSide);
  if (face_.label.isEmpty()) return {side, side};
  // Measured in the heavier weight, so that opening a row does not move the rows after it.
  const double text = measureText(face_.label, labelStyle(true, false)).width();
  // Rounding up and adding one pixel leaves paintFace enough width to show the label without
  // eliding it.
  return {int(std::ceil(SwatchDotPainter::kSide + kGap + text)) + 1, side};
}

void SwatchButton::paintFace(QPainter& p, const QRectF& box, bool hovered) const {
  const double side = SwatchDotPainter::kSide;
  p.save();
  p.translate(box.left(), box.top() + (box.height() - side) / 2);
  SwatchDotPainter{face_.colour, hovered, face_.open}.paint(p, QSizeF(side, side));
  p.restore();
  if (face_.label.isEmpty()) return;
  const TextStyle style = labelStyle(face_.open, face_.accentOnHover && hovered);
  const QString shown = elidedLine(face_.label, style, box.width() - side - kGap);
  const double h = measureText(shown, style).height();
  drawText(p, QPointF(box.left() + side + kGap, box.top() + (box.height() - h) / 2), shown, style);
}

}  // namespace quvrel
