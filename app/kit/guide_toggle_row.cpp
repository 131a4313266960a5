/*
 * Holds one on/off flag that a tap flips before running the owner's action, and that setRow
 * overwrites with the owner's state. Painting derives fill, border, ink and text weight from that
 * flag.
 */
#include "kit/guide_toggle_row.h"

#include <QPainter>

#include "kit/app_palette.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

GuideToggleRow::GuideToggleRow(QString icon, QWidget* parent) : PressableArea(parent), icon_(std::move(icon)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Installed once; it reads action_ at each tap, so setRow need only replace the member.
  setAction([this] {
    // Flipped first: the owner's refresh during the action has the last word.
    on_ = !on_;
    update();
    // A copy: the refresh may replace the action while it runs.
    if (const Action action = action_) action();
  });
}

void GuideToggleRow::setRow(const QString& label, bool on, Action action) {
  if (label != label_) {
    label_ = label;
    setLabel(label);
  }
  on_ = on;
  action_ = std::move(action);
  update();
}

void GuideToggleRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.radius = CornerRadii::all(themeCornerRadius());
  d.fill = on_ ? pal.accentPale : faceHovered() ? pal.hover : pal.surface;
  d.border = Border::all(on_ ? pal.accentStrong : pal.line, on_ ? 1.5 : 1);
  // Inset by half of the wider 1.5 border, so the stroke stays inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  paintBoxDecoration(p, box, d);
  const QColor ink = on_ ? pal.ink : pal.inkSoft;
  paintIcon(p, QRectF(10, (height() - 15) / 2.0, 15, 15), icon_, 15, ink);
  const TextStyle style = kitTextStyle(12.5, on_ ? 600 : 400, ink);
  const double x = 10 + 15 + 7;
  // The label starts at 32 and keeps 10 free at the right: a row 200 wide leaves it 158.
  const QString line = elidedLine(label_, style, width() - x - 10);
  drawText(p, QPointF(x, (height() - measureText(line, style).height()) / 2), line, style);
}

}  // namespace quvrel
