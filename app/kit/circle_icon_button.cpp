/*
 * Draws a round icon button whose colours are looked up in the current palette at each paint, from
 * the hover state and the selected flag kept in the options. The look is computed once in
 * discLook() and used from two places: paintEvent() draws the fill, border and icon inside the
 * widget, while an OutsetShadow made in the constructor draws the shadows outside it. Because both
 * ask for the same look, disc and shadow keep the same outline.
 */
#include "kit/circle_icon_button.h"

#include <QPainter>

#include <cmath>

#include "kit/outset_shadow.h"
#include "kit/svg_icon.h"
#include "kit/theme.h"

namespace quvrel {

BoxDecoration CircleIconButton::discLook(bool hovered, bool selected) {
  const AppPalette& p = AppPalette::current();
  BoxDecoration d;
  d.shape = BoxShape::circle;
  if (selected)
    d.fill = hovered ? p.accentStrong : p.accent;
  else
    d.fill = hovered ? p.hover : p.surface;
  if (!selected) d.border = Border::all(p.line, 1);
  d.shadows = softShadow();
  return d;
}

QColor CircleIconButton::iconColour(bool selected) {
  const AppPalette& p = AppPalette::current();
  return selected ? p.onAccent : p.inkSoft;
}

CircleIconButton::CircleIconButton(Options options, QWidget* parent) : PressableArea(parent), options_(std::move(options)) {
  setLabel(options_.tip);
  HoverTipConfig tip;
  tip.message = options_.tip;
  tip.side = options_.tipSide;
  setTip(tip);
  setAction(options_.action);
  const int side = int(std::ceil(options_.size));
  // The side is rounded up so that a fractional size still fits: 33.2 gives a 34 px square.
  setFixedSize(side, side);
  // The soft shadow falls just past the disc; the parent paints it.
  new OutsetShadow(this, shadowExtent(softShadow()), [this](QPainter& p) {
    const BoxDecoration d = discLook(faceHovered(), options_.selected);
    const QPainterPath path = boxPath(QRectF(rect()), d.radius, d.shape);
    for (const Shadow& s : d.shadows) paintShadow(p, path, s);
  });
}

void CircleIconButton::setSelected(bool selected) {
  if (options_.selected == selected) return;
  options_.selected = selected;
  update();
}

void CircleIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d = discLook(faceHovered(), options_.selected);
  // The shadows fall outside the widget's rectangle, where this painter is clipped, and the
  // OutsetShadow already draws them.
  d.shadows.clear();
  paintBoxDecoration(p, QRectF(rect()), d);
  paintIcon(p, QRectF(rect()), options_.icon, options_.iconSize, iconColour(options_.selected));
}

}  // namespace quvrel
