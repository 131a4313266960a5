/*
 * Paints a button that is sized by its label and optional icon. The size hints and paintEvent
 * count with the same inset, icon size and gap, so a change to one of these constants reaches
 * both. The label is shortened only for drawing; label_ keeps the full text.
 */
#include "kit/pill_button.h"

#include <QPainter>

#include <cmath>

#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kInset = 12, kIconSize = 16, kIconGap = 8;

TextStyle pillLabelStyle() { return kitTextStyle(13, 400, AppPalette::current().inkSoft); }

// Source-over of a colour at an alpha onto an opaque background.
QColor over(const QColor& top, double alpha, const QColor& background) {
  // Black at alpha 0.12 over white gives 0.12 * 0 + 0.88 * 1 = 0.88 in each channel.
  const auto mix = [alpha](double a, double b) { return alpha * a + (1 - alpha) * b; };
  return QColor::fromRgbF(float(mix(top.redF(), background.redF())), float(mix(top.greenF(), background.greenF())),
                          float(mix(top.blueF(), background.blueF())), 1.0f);
}

}  // namespace

QColor pillButtonFill(bool hovered) {
  const AppPalette& p = AppPalette::current();
  return over(p.ink, hovered ? 0.12 : 0.05, p.background);
}

PillButton::PillButton(QString label, QString icon, Action action, QWidget* parent)
    : PressableArea(parent), label_(std::move(label)), icon_(std::move(icon)) {
  // The base class holds a label of its own, which must be kept in step with label_ here and in
  // setText.
  setLabel(label_);
  setAction(std::move(action));
  setFixedHeight(kHeight);
  // Maximum lets a layout shrink the button down to minimumSizeHint but not stretch it past
  // sizeHint.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void PillButton::setText(const QString& label) {
  if (label_ == label) return;
  label_ = label;
  setLabel(label_);
  updateGeometry();
  update();
}

// A label 50.3 wide with an icon needs 50.3 + 24 + 24 = 98.3, rounded up to 99 so that the lost
// fraction does not cut the label.
QSize PillButton::sizeHint() const {
  const double content = measureText(singleLine(label_), pillLabelStyle()).width() + (icon_.isEmpty() ? 0 : kIconSize + kIconGap);
  return {int(std::ceil(content + 2 * kInset)), kHeight};
}

// Leaves no room for the label: 48 wide with an icon, 24 without.
QSize PillButton::minimumSizeHint() const {
  return {int(2 * kInset + (icon_.isEmpty() ? 0 : kIconSize + kIconGap)), kHeight};
}

void PillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = pillButtonFill(faceHovered());
  d.radius = CornerRadii::all(themeScaledSize(9));
  d.border = Border::all(pal.line, 1);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintBoxDecoration(p, box, d);
  const TextStyle style = pillLabelStyle();
  const double iconRoom = icon_.isEmpty() ? 0 : kIconSize + kIconGap;
  // A button narrower than its insets and icon would give a negative room, so it stops at 0.
  const QString shown = elidedLine(label_, style, std::max(0.0, width() - 2 * kInset - iconRoom));
  const QSizeF t = measureText(shown, style);
  // Icon and label are centred as one group: at width 120 with a label 50 wide, the icon starts at
  // (120 - 50 - 24) / 2 = 23 and the label at 47.
  double x = (width() - t.width() - iconRoom) / 2;
  if (!icon_.isEmpty()) {
    paintIcon(p, QRectF(x, (height() - kIconSize) / 2, kIconSize, kIconSize), icon_, kIconSize, pal.inkSoft);
    x += iconRoom;
  }
  drawText(p, QPointF(x, (height() - t.height()) / 2), shown, style);
}

}  // namespace quvrel
