/*
 * Paints an on/off switch whose look follows the current window style and palette at each repaint.
 * The flag on_ decides the colours at once, while position_ runs between 0 and 1 and places the
 * thumb, its callback asking for repaints. setOn changes both together.
 */
#include "kit/themed_switch.h"

#include <QPainter>

#include "kit/appearance.h"
#include "kit/control_painters.h"
#include "kit/theme.h"

namespace quvrel {

ThemedSwitch::ThemedSwitch(bool on, QWidget* parent)
    : QWidget(parent), on_(on), position_(150, on ? 1.0 : 0.0, [this] { update(); }, this) {
  setFixedSize(32, 18);
}

void ThemedSwitch::setOn(bool on) {
  on_ = on;
  position_.setTarget(on ? 1.0 : 0.0);
  update();
}

double ThemedSwitch::trackRadius() {
  const WindowStyle k = currentWindowStyle();
  if (isTone(k) || isBalloon(k)) return 99;
  return k == WindowStyle::board ? 3 : 2;
}

double ThemedSwitch::thumbSide() { return isInk(currentWindowStyle()) ? 12 : 14; }

void ThemedSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const bool ink = isInk(currentWindowStyle());
  BoxDecoration track;
  track.fill = on_ ? pal.accent : ink ? pal.surface : pal.lineStrong;
  track.radius = CornerRadii::all(trackRadius());
  if (ink) track.border = Border::all(pal.ink, 1.5);
  paintBoxDecoration(p, QRectF(rect()), track);
  const double pad = ink ? 3 : 2;  // the border and the padding
  const double side = thumbSide();
  // The travel is the width without both pads and the thumb: 32 - 4 - 14 = 14 normally and 32 - 6
  // - 12 = 14 in the ink kinds, so the thumb's left edge goes from 2 to 16 or from 3 to 17.
  const double x = pad + position_.value().toDouble() * (width() - 2 * pad - side);
  BoxDecoration thumb;
  thumb.fill = ink && !on_ ? pal.ink : pal.surface;
  // One less than the track's radius, so the inset thumb's corners follow the track's: 3 gives 2.
  // A radius of 99 is kept for the round kinds.
  thumb.radius = CornerRadii::all(trackRadius() >= 99 ? 99 : trackRadius() - 1);
  if (!ink) thumb.shadows = {Shadow{overlayLineColor(), {0, 1}, 2, 0}};
  paintBoxDecoration(p, QRectF(x, (height() - side) / 2, side, side), thumb);
}

}  // namespace quvrel
