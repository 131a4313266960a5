/*
 * Paints a stored flag as a check mark; setChecked keeps the new flag and schedules a repaint,
 * while mouse events pass through to whatever lies beneath, so the holder has to change the flag.
 */
#include "kit/themed_check_box.h"

#include <QPainter>

#include "kit/choice_cards.h"

namespace quvrel {

ThemedCheckBox::ThemedCheckBox(bool checked, QWidget* parent) : QWidget(parent), checked_(checked) {
  setFixedSize(kSide, kSide);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThemedCheckBox::setChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  update();
}

void ThemedCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintCheckMark(p, QRectF(rect()), checked_, &box_);
}

ThemedCheckBox* newSwitchRow(bool flag) { return new ThemedCheckBox(flag); }

}  // namespace quvrel
