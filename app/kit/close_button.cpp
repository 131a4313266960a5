/*
 * Paints the close button's face for the current window style and puts it on a pressable button.
 * The face is a small value built anew for each paint from the hovered and pressed flags; style
 * and palette are read inside paint(), so a theme change needs only a repaint.
 */
#include "kit/close_button.h"

#include <QPainter>

#include "kit/box_decoration.h"
#include "kit/svg_icon.h"
#include "kit/theme.h"

namespace quvrel {

void CloseButtonFace::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  BoxDecoration d;
  if (isInk(k)) {
    if (hovered) d.fill = pal.ink;
    d.border = Border::all(pal.ink, 2);
    d.radius = CornerRadii::all(2);
  } else if (k == WindowStyle::balloon) {
    d.shape = BoxShape::circle;
    if (hovered) d.fill = pal.accentPale;
    d.border = Border::all(pal.ink, 2);
  } else if (isTone(k)) {
    d.shape = BoxShape::circle;
    d.fill = hovered ? pal.hover : pal.sunken;
  } else {
    d.radius = CornerRadii::all(3);
    if (hovered) d.fill = pal.hover;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF face = QRectF(QPointF(0, 0), size).translated(pressed ? QPointF(1, 1) : QPointF());
  paintBoxDecoration(p, face, d);
  // A hovered ink face is filled with the ink colour, so the icon changes to the surface colour to
  // stand out from it.
  paintIcon(p, face, QStringLiteral("fermer"), 15, hovered && isInk(k) ? pal.surface : pal.inkSoft);
  p.restore();
}

CloseButton::CloseButton(const QString& label, Action action, QWidget* parent) : PressableArea(parent) {
  setFixedSize(kSide, kSide);
  setLabel(label);
  setTip(label);
  setAction(std::move(action));
  setFacePainter([](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
    p.save();
    // CloseButtonFace::paint() draws from the origin, so the painter is first moved to the corner
    // of the rectangle it was given.
    p.translate(r.topLeft());
    CloseButtonFace{hovered, pressed}.paint(p, r.size());
    p.restore();
  });
}

}  // namespace quvrel
