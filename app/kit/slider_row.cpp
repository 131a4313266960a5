/*
 * Paints a label on the left and a value text on the right of a child ValueSlider. Drags reach the
 * owner through the callbacks handed on to the slider; the row changes nothing itself until the
 * owner answers with setValue, which updates the number and its text together.
 */
#include "kit/slider_row.h"

#include <QPainter>

#include <cmath>

#include "kit/value_slider.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

TextStyle labelStyle() { return kitTextStyle(13, 400, AppPalette::current().inkSoft, QStringLiteral("Geist"), 1.4); }
TextStyle valueStyle() { return kitTextStyle(12, 400, AppPalette::current().muted, QStringLiteral("GeistMono")); }

}  // namespace

SliderRow::SliderRow(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  ValueSlider::Options o;
  o.value = options_.value;
  o.onChange = options_.onChange;
  o.onChangeEnd = options_.onChangeEnd;
  slider_ = new ValueSlider(o, this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

// With labelWidth 90 the width is 90 + 120 + 66 = 276, the 120 being the slider's share. A text
// line lower than 22, the slider's own height, counts as 22, so the row is at least 32 high.
QSize SliderRow::sizeHint() const {
  const double text = std::max(measureText(QStringLiteral("Ag"), labelStyle()).height(), 22.0);
  return {int(std::ceil(options_.labelWidth + 120 + kValueWidth)), int(std::ceil(text + 2 * kPadY))};
}

void SliderRow::setLabel(const QString& label) {
  if (options_.label == label) return;
  options_.label = label;
  update();
}

// The slider's setValue calls no callback, so an owner can call this from inside onChange without
// a loop.
void SliderRow::setValue(double value, const QString& valueText) {
  options_.value = value;
  options_.valueText = valueText;
  slider_->setValue(value);
  update();
}

void SliderRow::resizeEvent(QResizeEvent*) {
  const int left = int(std::round(options_.labelWidth));
  // At 276 wide the slider gets 120; at 140 the sum is −16 and it gets 0.
  const int room = std::max(0, width() - left - int(kValueWidth));
  slider_->setGeometry(left, (height() - slider_->height()) / 2, room, slider_->height());
}

void SliderRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TextStyle ls = labelStyle();
  const QString label = elidedLine(options_.label, ls, options_.labelWidth - 6);
  drawText(p, QPointF(0, (height() - measureText(label, ls).height()) / 2), label, ls);
  const TextStyle vs = valueStyle();
  const QString value = elidedLine(options_.valueText, vs, kValueWidth);
  const QSizeF v = measureText(value, vs);
  drawText(p, QPointF(width() - v.width(), (height() - v.height()) / 2), value, vs);
}

}  // namespace quvrel
