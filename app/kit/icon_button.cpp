/*
 * Paints an icon button whose background, icon colour and scale ease towards targets worked out
 * from its state. Options, selection and changes of face lead to refreshLook, which hands the
 * targets to three tweens; the tweens ask for repaints and paintEvent reads their current values.
 * Selection takes precedence over hovering in both colours, while pressing affects the scale.
 */
#include "kit/icon_button.h"

#include <QPainter>

#include <cmath>

#include "kit/box_decoration.h"
#include "kit/svg_icon.h"
#include "kit/theme.h"

namespace quvrel {

IconButton::IconButton(Options options, QWidget* parent)
    : PressableArea(parent),
      fill_(120, QColor(Qt::transparent), [this] { update(); }, this),
      iconColour_(120, QColor(Qt::transparent), [this] { update(); }, this),
      scale_(120, 1.0, [this] { update(); }, this) {
  connect(this, &PressableArea::faceChanged, this, [this] { refreshLook(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    // Jumps instead of easing, so the button does not fade between the colours of two themes.
    fill_.jumpTo(targetFill());
    iconColour_.jumpTo(targetIconColour());
  });
  setOptions(std::move(options));
  // setOptions has just started easing from transparent; jumping makes the first paint show the
  // settled colours.
  fill_.jumpTo(targetFill());
  iconColour_.jumpTo(targetIconColour());
}

void IconButton::setOptions(Options options) {
  options_ = std::move(options);
  apply();
}

void IconButton::setSelected(bool selected) {
  if (options_.selected == selected) return;
  // Skips apply, since the label, tip, action and size do not depend on the selection.
  options_.selected = selected;
  refreshLook();
}

void IconButton::apply() {
  setLabel(options_.label);
  setTip(HoverTipConfig{options_.tipText.isEmpty() ? options_.label : options_.tipText, options_.tipShortcut,
                        options_.tipDetail, options_.tipSide});
  setAction(options_.action);
  const double h = options_.height.value_or(options_.width);
  setFixedSize(int(std::ceil(options_.width)), int(std::ceil(h)));
  refreshLook();
}

QColor IconButton::targetFill() const {
  const AppPalette& p = AppPalette::current();
  if (options_.selected) return p.accentPale;
  if (faceHovered()) return p.hover;
  // The hover colour at zero alpha rather than plain transparent, so the fade changes the opacity
  // and not the hue.
  return withAlpha(p.hover, 0);
}

QColor IconButton::targetIconColour() const {
  const AppPalette& p = AppPalette::current();
  if (options_.selected) return p.accentStrong;
  if (faceHovered()) return p.ink;
  return options_.iconColour.value_or(p.inkSoft);
}

double IconButton::targetScale() const { return facePressed() ? 0.94 : 1.0; }

void IconButton::refreshLook() {
  fill_.setTarget(targetFill());
  iconColour_.setTarget(targetIconColour());
  scale_.setTarget(targetScale());
  update();
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  const QRectF box(rect());
  const double s = scale_.value().toDouble();
  if (s != 1) {
    // Scales about the centre, not the top left corner: at 0.94 a box 34 wide is drawn 31.96 wide,
    // 1.02 in from each side.
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-box.center());
  }
  BoxDecoration d;
  d.fill = fill_.value().value<QColor>();
  d.radius = CornerRadii::all(themeScaledSize(options_.radius));
  paintBoxDecoration(p, box, d);
  const QColor colour = iconColour_.value().value<QColor>();
  if (options_.customIcon)
    options_.customIcon(p, box, colour);
  else if (!options_.icon.isEmpty())
    paintIcon(p, box, options_.icon, options_.iconSize, colour);
}

}  // namespace quvrel
