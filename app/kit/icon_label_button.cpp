/*
 * Lays out and paints a compact button with an icon and, unless it is icon-only, a label. The face
 * paints itself from its own fields, and the widget turns the same fields into a size. The width
 * calculation and the painting share the margins, the label style and the single-line text, so
 * these must change together.
 */
#include "kit/icon_label_button.h"

#include <QPainter>

#include <cmath>

#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {
TextStyle labelStyle(const QColor& colour) { return kitTextStyle(12.5, 500, colour); }
}  // namespace

BoxDecoration iconLabelButtonDecoration(bool hovered) {
  BoxDecoration d;
  d.fill = withAlpha(AppPalette::current().ink, hovered ? 0.1 : 0.05);
  d.radius = CornerRadii::all(themeScaledSize(8));
  return d;
}

double iconLabelButtonWidth(const QString& label, bool iconOnly) {
  if (iconOnly) return IconLabelButton::kHeight;
  // The label's width is rounded up so that it fits without an ellipsis: a label 40.3 wide gives
  // 10 + 15 + 6 + 41 + 10 = 82. The black is arbitrary, as colour does not affect the measure.
  return 10 + 15 + 6 + std::ceil(measureText(singleLine(label), labelStyle(Qt::black)).width()) + 10;
}

void IconLabelButtonFace::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), size);
  paintBoxDecoration(p, r, frame.value_or(stateFrame()));
  const QColor colour = accent && hovered ? themeAccentColour() : pal.inkSoft;
  if (iconOnly) {
    paintIcon(p, r, icon, 15, colour);
  } else {
    paintIcon(p, QRectF(10, (size.height() - 15) / 2, 15, 15), icon, 15, colour);
    const TextStyle ls = labelStyle(colour);
    const QString shown = elidedLine(singleLine(label), ls, size.width() - 10 - 15 - 6 - 10);
    drawText(p, QPointF(10 + 15 + 6, (size.height() - measureText(shown, ls).height()) / 2), shown, ls);
  }
  p.restore();
}

BoxDecoration IconLabelButtonFace::stateFrame() const { return iconLabelButtonDecoration(hovered); }

IconLabelButton::IconLabelButton(IconLabelButtonFace face, Action action, QWidget* parent) : FaceTile(std::move(action), parent) {
  setFixedHeight(kHeight);
  // The size hint is the upper limit in width; a tight layout may shrink the button, and paint
  // then elides the label.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setFace(std::move(face));
}

void IconLabelButton::faceChanged() {
  setTip(face().iconOnly ? face().label : QString());
  if (face().iconOnly) {
    setFixedWidth(kHeight);
  } else {
    // Undoes the fixed width of an earlier icon-only face; with the maximum still at 32, the
    // resize below could not widen the button.
    setMinimumWidth(kHeight);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
  resize(sizeHint());
  updateGeometry();
}

QSize IconLabelButton::sizeHint() const { return {int(iconLabelButtonWidth(face().label, face().iconOnly)), kHeight}; }

}  // namespace quvrel
