/*
 * Paints a pill with an icon and a label whose fill moves between two accent colours with the
 * hover state. A face change sends the tween to targetFill(), and the tween repaints the button
 * through its callback; a theme change jumps straight to the new colour. setContent() sets label,
 * tip, action and size together, since the width follows the text.
 */
#include "tools/save_pill_button.h"

#include <QPainter>

#include <cmath>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/outset_shadow.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kHeight = 42, kPadding = 18, kIcon = 18, kGap = 8;

TextStyle labelStyle(const QColor& colour) { return kitTextStyle(14, 600, colour); }

}  // namespace

SavePillButton::SavePillButton(const QString& label, Action action, const QString& shortcut, QWidget* parent)
    : PressableArea(parent), fill_(120, QColor(), [this] { update(); }, this) {
  // The margins leave room around the button for the shadow, more below than above because it is
  // shifted 6 px down. The ink style has a border instead, drawn in paintEvent().
  shadow_ = new OutsetShadow(this, QMargins(30, 20, 30, 40), [this](QPainter& p) {
    if (isInk(currentWindowStyle())) return;
    const double r = themeScaledSize(13);
    paintShadow(p, boxPath(QRectF(rect()), CornerRadii::all(r)),
                Shadow{withAlpha(AppPalette::current().accent, 0.3), QPointF(0, 6), 18, 0});
  });
  connect(this, &PressableArea::faceChanged, this, [this] { fill_.setTarget(targetFill()); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    fill_.jumpTo(targetFill());
    shadow_->refresh();
  });
  setContent(label, std::move(action), shortcut);
  // The tween was built with an invalid colour, so it needs a real one before the first paint.
  fill_.jumpTo(targetFill());
}

void SavePillButton::setContent(const QString& label, Action action, const QString& shortcut) {
  label_ = label;
  setLabel(label);
  setTip(label, shortcut);
  setAction(std::move(action));
  setFixedSize(sizeHint());
  update();
}

QColor SavePillButton::targetFill() const {
  const AppPalette& p = AppPalette::current();
  return faceHovered() ? p.accentStrong : p.accent;
}

QSize SavePillButton::sizeHint() const {
  // The colour does not affect the width. A 60.4 px label gives 36 + 18 + 8 + 60.4 = 122.4,
  // rounded up to 123 so the text is not cut.
  const double text = measureText(label_, labelStyle(Qt::black)).width();
  return QSize(int(std::ceil(2 * kPadding + kIcon + kGap + text)), int(kHeight));
}

void SavePillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = fill_.value().value<QColor>();
  d.radius = CornerRadii::all(themeScaledSize(13));
  if (isInk(currentWindowStyle())) d.border = Border::all(pal.ink, 2);
  paintBoxDecoration(p, QRectF(rect()), d);
  const QColor ink = pal.onAccent;
  paintIcon(p, QRectF(kPadding, (height() - kIcon) / 2, kIcon, kIcon), QStringLiteral("disquette"), kIcon, ink);
  const TextStyle style = labelStyle(ink);
  const QSizeF size = measureText(label_, style);
  drawText(p, QPointF(kPadding + kIcon + kGap, (height() - size.height()) / 2), label_, style);
}

}  // namespace quvrel
