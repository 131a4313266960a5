/*
 * Shows a colour swatch with words beside it in one pressable area, and passes on the current ink
 * when it is tapped. setContent supplies the words, colour and callback. The tap does not change
 * the shown colour itself; that takes another setContent.
 */
#include "kit/ink_colour_row.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "kit/app_palette.h"
#include "kit/pressable_area.h"
#include "kit/text_block.h"

namespace quvrel {

namespace {

TextStyle takeInkStyle(bool hovered) {
  const AppPalette& pal = AppPalette::current();
  return kitTextStyle(11.5, 400, hovered ? pal.ink : pal.muted);
}

}  // namespace

InkColourRow::InkColourRow(InkColour ink, QWidget* parent)
    : QWidget(parent), ink_(std::move(ink)), button_(new PressableArea(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kIndent, kAbove, 0, kBelow);
  row->setSpacing(0);
  row->addWidget(button_);
  row->addStretch(1);
  button_->setFixedHeight(kSwatch);
  button_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = hovered ? 2 : 1.2;
    const QRectF swatch(r.left(), r.center().y() - kSwatch / 2.0, kSwatch, kSwatch);
    p.setPen(QPen(hovered ? pal.lineStrong : pal.line, ring));
    p.setBrush(QColor::fromRgba(colour_));
    // The pen straddles the outline, so half its width is taken off each side: a ring of 2 leaves
    // an ellipse 18 wide whose outer edge still measures 20.
    p.drawEllipse(swatch.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    const TextStyle style = takeInkStyle(hovered);
    const QSizeF size = measureText(takeInk_, style);
    drawText(p, QPointF(swatch.right() + kGap, r.center().y() - size.height() / 2), takeInk_, style);
  });
  button_->setAction([this] {
    // The ink is asked for at the moment of the tap, so it is the current one; with either
    // function empty the tap does nothing.
    if (onChange_ && ink_) onChange_(ink_());
  });
}

void InkColourRow::setContent(const QString& label, const QString& takeInk, quint32 colour, OnChange onChange) {
  onChange_ = std::move(onChange);
  // Compared before the fields are overwritten; the callback is replaced even when nothing visible
  // changes.
  const bool changed = takeInk != takeInk_ || colour != colour_;
  takeInk_ = takeInk;
  colour_ = colour;
  button_->setLabel(label + QStringLiteral(" \u2014 ") + takeInk);
  button_->setAccessibleDescription(takeInk);
  button_->setFixedWidth(kSwatch + kGap + int(std::ceil(measureText(takeInk, takeInkStyle(true)).width())) + 2);
  if (changed) button_->update();
}

}  // namespace quvrel
