/*
 * Works out and paints the faces of the primary, secondary and page arrow buttons. The look
 * functions turn hover, press and enabled state into colours, border, shadows, offset and opacity
 * for the current theme, and each widget asks for its look again at every paint. PrimaryButton
 * eases its offset and opacity and has its shadow painted outside its own area, SecondaryButton
 * eases its fill, and PageArrowButton shows its look directly. Each widget is larger than its face
 * by kMargin on every side.
 */
#include "kit/buttons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/decorative_painters.h"
#include "kit/outset_shadow.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kButtonHeight = 40, kIconSize = 16, kIconGap = 8;
// Room around a face for its offset and shadow, so neither is clipped by the widget's edge.
constexpr int kMargin = 4;

// Takes off the margin that the setFixedSize calls add as 2 * kMargin; the two must stay in step,
// or the face no longer has its intended size.
QRectF faceRect(const QWidget* w) { return QRectF(w->rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin); }

TextStyle buttonLabelStyle(int weight, const QColor& colour) {
  TextStyleOptions o;
  o.size = 13.5;
  o.weight = weight;
  o.colour = colour;
  return appTextStyle(o);
}

double contentWidth(const QString& label, const QString& icon, int weight) {
  // Black will do, as colour has no effect on the width, but the weight must be the one paintEvent
  // draws with: 500 for the primary button, 400 for the secondary one.
  return measureText(label, buttonLabelStyle(weight, Qt::black)).width() + (icon.isEmpty() ? 0 : kIconGap + kIconSize);
}

// Label and icon centred in the face; the icon after the label or before it.
void paintContent(QPainter& p, const QRectF& face, const QString& label, const QString& icon, bool iconFirst,
                  const TextStyle& style, const QColor& iconColour) {
  const QSizeF t = measureText(label, style);
  const double width = t.width() + (icon.isEmpty() ? 0 : kIconGap + kIconSize);
  // Centres label and icon as one row: a label 60 wide with an icon makes 60 + 8 + 16 = 84, so the
  // row starts 42 left of the centre.
  double x = face.center().x() - width / 2;
  if (!icon.isEmpty() && iconFirst) {
    paintIcon(p, QRectF(x, face.center().y() - kIconSize / 2, kIconSize, kIconSize), icon, kIconSize, iconColour);
    x += kIconSize + kIconGap;
  }
  drawText(p, QPointF(x, face.center().y() - t.height() / 2), label, style);
  if (!icon.isEmpty() && !iconFirst)
    paintIcon(p, QRectF(x + t.width() + kIconGap, face.center().y() - kIconSize / 2, kIconSize, kIconSize), icon,
              kIconSize, iconColour);
}

void paintLook(QPainter& p, const QRectF& face, const ButtonLook& look) {
  BoxDecoration d;
  d.fill = look.fill;
  d.border = look.border;
  d.radius = look.radius;
  d.shadows = look.shadows;
  paintBoxDecoration(p, face, d);
}

}  // namespace

QColor mixTowardBlack(const QColor& c, double f) {
  // A straight mix of each channel with opaque black. With f = 0.16 a channel of 200 becomes 168;
  // an opaque colour stays opaque, while an alpha of 0.5 rises to 0.58.
  return QColor::fromRgbF(float(c.redF() * (1 - f)), float(c.greenF() * (1 - f)), float(c.blueF() * (1 - f)),
                          float(c.alphaF() * (1 - f) + f));
}

ButtonLook primaryButtonLook(bool hovered, bool pressed, bool enabled, bool danger) {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const HoverEffect effect = effectiveHoverEffect();
  // A button that is disabled under the pointer shows its resting face.
  if (!enabled) hovered = pressed = false;
  ButtonLook l;
  l.fill = danger ? pal.danger : isTone(k) ? pal.accentStrong : pal.accent;
  // The veil effect changes the fill in every style. Any other effect does so outside the ink
  // styles only, and lift never does, since it shows hovering through the raised shadow below.
  const bool hoverFills = effect == HoverEffect::veil || (!isInk(k) && effect != HoverEffect::lift);
  if (hovered && hoverFills)
    l.fill = danger ? mixTowardBlack(pal.danger, 0.16) : isTone(k) ? mixTowardBlack(pal.accentStrong, 0.16) : pal.accentStrong;
  l.label = l.icon = danger ? QColor(Qt::white) : pal.onAccent;
  // boxPath clamps radii to half the sides, so 99 gives a face 40 high round ends of radius 20.
  l.radius = isTone(k) ? CornerRadii::all(99) : stylePreviewRadius(k);
  if (isInk(k))
    l.border = Border::all(pal.ink, 2);
  else if (k == WindowStyle::balloon)
    l.border = Border::all(pal.ink, 1.5);
  l.offset = enabled ? buttonPressOffset(hovered, pressed) : QPointF();
  if (enabled) {
    if (isInk(k)) {
      // The hard shadow shrinks as the face moves towards it. With the face 2 to the right s is 1,
      // so the shadow's right edge stays 3 from the resting face; a move to the left counts as 0
      // and leaves s at 3.
      const double s = std::clamp(3 - std::max(l.offset.x(), 0.0), 0.0, 3.0);
      l.shadows = {Shadow{themeHardShadowColour(), {s, s}, 0, 0}};
    } else {
      l.shadows = hovered && effect == HoverEffect::lift ? raisedShadows() : softShadow();
    }
  }
  l.opacity = enabled ? 1 : 0.55;
  return l;
}

ButtonLook secondaryButtonLook(bool hovered, bool pressed, bool enabled, bool danger) {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  if (!enabled) hovered = pressed = false;
  ButtonLook l;
  // A translucent tint, so the background shows through: danger at 14% when hovered, otherwise ink
  // at 13% hovered and 6% at rest.
  l.fill = hovered && danger ? withAlpha(pal.danger, 0.14) : withAlpha(pal.ink, hovered ? 0.13 : 0.06);
  l.label = hovered ? (danger ? pal.danger : pal.ink) : pal.inkSoft;
  l.icon = hovered && danger ? pal.danger : pal.inkSoft;
  l.radius = isTone(k) || k == WindowStyle::balloon ? CornerRadii::all(99) : stylePreviewRadius(k);
  // Moves half as far as the primary and page arrow buttons do.
  l.offset = buttonPressOffset(hovered, pressed) / 2;
  l.opacity = enabled ? 1 : 0.45;
  return l;
}

ButtonLook pageArrowButtonLook(bool hovered, bool pressed, bool enabled) {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  if (!enabled) hovered = pressed = false;
  ButtonLook l;
  l.fill = hovered ? pal.accent : pal.surface;
  l.icon = hovered ? pal.onAccent : pal.ink;
  l.radius = isTone(k) || isBalloon(k) ? CornerRadii::all(99) : CornerRadii::all(themeCornerRadius());
  l.border = Border::all(isInk(k) || k == WindowStyle::balloon ? pal.ink : pal.lineStrong, isInk(k) ? 2 : 1);
  if (isInk(k))
    l.shadows = {Shadow{themeHardShadowColour(), pressed ? QPointF(0, 0) : QPointF(2, 2), 0, 0}};
  else
    l.shadows = softShadow();
  l.offset = buttonPressOffset(hovered, pressed);
  l.opacity = enabled ? 1 : 0.35;
  return l;
}

PrimaryButton::PrimaryButton(Options options, QWidget* parent)
    : PressableArea(parent),
      offset_(90, QPointF(), [this] { repaintWithShadow(); }, this),
      opacity_(120, 1.0, [this] { repaintWithShadow(); }, this) {
  // Only the offset needs a new target here: the opacity depends on the enabled state alone, which
  // apply handles.
  connect(this, &PressableArea::faceChanged, this, [this] { offset_.setTarget(look().offset); });
  // The raised shadow of a lifted face reaches far beyond the button; its parent paints it.
  shadow_ = new OutsetShadow(this, shadowExtent(raisedShadows()), [this](QPainter& p) {
    // Uses the same look, offset and opacity as paintEvent, so that the shadow keeps to the face
    // while either is easing.
    const ButtonLook l = look();
    p.setOpacity(shownOpacity());
    const QRectF face = faceRect(this).translated(shownOffset());
    for (const Shadow& s : l.shadows) paintShadow(p, boxPath(face, l.radius), s);
  });
  setOptions(std::move(options));
  // setOptions has just started easing from 1; the jump makes a button created disabled appear
  // faded from the start.
  opacity_.jumpTo(look().opacity);
}

void PrimaryButton::setOptions(Options options) {
  options_ = std::move(options);
  apply();
}

void PrimaryButton::setBusy(bool busy) {
  options_.busy = busy;
  apply();
}

void PrimaryButton::setLabel(const QString& label) {
  options_.label = label;
  apply();
}

void PrimaryButton::apply() {
  PressableArea::setLabel(options_.label);
  // While isButtonEnabled() is false the base class holds an empty action. options_ keeps the
  // caller's own, so a later apply, for instance from setBusy(false), can put it back.
  setAction(isButtonEnabled() ? options_.action : Action());
  const double sides = options_.compact ? 24 : 40, height = options_.compact ? 34 : kButtonHeight;
  // Rounded up so that the label is not squeezed. A label 60.2 wide with an icon, not compact,
  // needs 60.2 + 24 + 40 = 124.2, so the widget is 125 + 8 = 133 wide and 48 high.
  setFixedSize(int(std::ceil(contentWidth(options_.label, options_.icon, 500) + sides)) + 2 * kMargin, int(height) + 2 * kMargin);
  offset_.setTarget(look().offset);
  opacity_.setTarget(look().opacity);
  repaintWithShadow();
}

void PrimaryButton::repaintWithShadow() {
  update();
  // The shadow lies outside this widget, so update() alone would leave it behind. The check is
  // there because the tweens that call this are set up before shadow_ is created.
  if (shadow_) shadow_->refresh();
}

ButtonLook PrimaryButton::look() const {
  return primaryButtonLook(faceHovered(), facePressed(), isButtonEnabled(), options_.danger);
}

void PrimaryButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ButtonLook l = look();
  p.setOpacity(shownOpacity());
  const QRectF face = faceRect(this).translated(shownOffset());
  ButtonLook body = l;
  body.shadows.clear();  // painted under the button by its parent
  paintLook(p, face, body);
  if (isTone(currentWindowStyle())) {
    // The dots are clipped to the face's outline and start at its corner, so they move with it.
    // restore() ends the clip and the shift before the label is drawn in widget coordinates.
    p.save();
    p.setClipPath(boxPath(face, l.radius));
    p.translate(face.topLeft());
    HalftonePainter{QColor(255, 255, 255, 46), 5, 0.9, false}.paint(p, face.size());
    p.restore();
  }
  paintContent(p, face, options_.label, options_.icon, false, buttonLabelStyle(500, l.label), l.icon);
}

SecondaryButton::SecondaryButton(Options options, QWidget* parent)
    : PressableArea(parent), fill_(120, QColor(Qt::transparent), [this] { update(); }, this) {
  connect(this, &PressableArea::faceChanged, this, [this] { fill_.setTarget(look().fill); });
  setOptions(std::move(options));
  // The tween starts out transparent; without the jump a new button would fade in.
  fill_.jumpTo(look().fill);
}

void SecondaryButton::setOptions(Options options) {
  options_ = std::move(options);
  apply();
}

void SecondaryButton::apply() {
  setLabel(options_.label);
  // Set before look() is called below, as that asks isActionEnabled() and should see the new
  // action.
  setAction(options_.action);
  setFixedSize(int(std::ceil(contentWidth(options_.label, options_.icon, 400) + 28)) + 2 * kMargin, int(kButtonHeight) + 2 * kMargin);
  fill_.setTarget(look().fill);
  update();
}

ButtonLook SecondaryButton::look() const {
  return secondaryButtonLook(faceHovered(), facePressed(), isActionEnabled(), options_.danger);
}

void SecondaryButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  ButtonLook l = look();
  // Only the fill is eased; the label, icon, offset and opacity come straight from the look and
  // change at once.
  l.fill = fill_.value().value<QColor>();
  p.setOpacity(l.opacity);
  const QRectF face = faceRect(this).translated(l.offset);
  paintLook(p, face, l);
  paintContent(p, face, options_.label, options_.icon, true, buttonLabelStyle(400, l.label), l.icon);
}

QString PageArrowButton::arrowKeyFor(const QString& icon) {
  // Every icon other than "retour" gets the right arrow. The result is only passed to the tip; no
  // key is bound here.
  return icon == QStringLiteral("retour") ? QStringLiteral("←") : QStringLiteral("→");
}

PageArrowButton::PageArrowButton(const QString& tipText, const QString& icon, Action action, QWidget* parent)
    : PressableArea(parent), icon_(icon) {
  setFixedSize(38 + 2 * kMargin, 38 + 2 * kMargin);
  setLabel(tipText);
  setTip(tipText, arrowKeyFor(icon));
  setAction(std::move(action));
}

ButtonLook PageArrowButton::look() const { return pageArrowButtonLook(faceHovered(), facePressed(), isActionEnabled()); }

void PageArrowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ButtonLook l = look();
  p.setOpacity(l.opacity);
  // The offset is taken unsmoothed, so the face jumps to its new place on the next repaint.
  const QRectF face = faceRect(this).translated(l.offset);
  paintLook(p, face, l);
  paintIcon(p, face, icon_, 18, l.icon);
}

}  // namespace quvrel
