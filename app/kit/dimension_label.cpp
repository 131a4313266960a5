/*
 * Draws a line of text centred over a ruler strip, lying flat or turned to read upwards. setFace
 * fixes the widget's thickness and leaves its length to the layout; paint then shrinks the text
 * when that length is too short. Painting and sizeHint measure with the same style, so they agree.
 */
#include "kit/dimension_label.h"

#include <QPainter>

#include <cmath>

#include "kit/decorative_painters.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {
TextStyle labelStyle() { return kitTextStyle(10.5, 500, AppPalette::current().inkSoft, QStringLiteral("GeistMono")); }
}  // namespace

// Shrinks but does not enlarge; a width or length that is zero, negative or NaN gives 1.
double dimensionTextScale(double textWidth, double length) {
  if (!(textWidth > 0) || !(length > 0)) return 1;
  return std::min(1.0, length / textWidth);
}

void DimensionLabelFace::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QSizeF strip = size;
  if (vertical) {
    // Three quarter turns: the strip's x runs up the widget.
    p.translate(0, size.height());
    p.rotate(-90);
    strip = size.transposed();
  }
  const QColor ticks = isBoard(currentWindowStyle()) ? withAlpha(bluePencilColour(), 0.8) : withAlpha(pal.muted, 0.55);
  RulerStripPainter{ticks}.paint(p, strip);
  const TextStyle ts = labelStyle();
  const QString shown = singleLine(text);
  const QSizeF t = measureText(shown, ts);
  // The 8 is the patch's margin of 4 on either side: text 92 wide on a strip of 80 gives 80 / 100
  // = 0.8.
  const double k = dimensionTextScale(t.width() + 8, strip.width());
  p.translate(strip.width() / 2, strip.height() / 2);
  p.scale(k, k);
  const QRectF back(-t.width() / 2 - 4, -t.height() / 2, t.width() + 8, t.height());
  p.fillRect(back, pal.background);
  drawText(p, QPointF(-t.width() / 2, -t.height() / 2), shown, ts);
  p.restore();
}

DimensionLabel::DimensionLabel(DimensionLabelFace face, QWidget* parent) : QWidget(parent) {
  setFace(std::move(face));
}

void DimensionLabel::setFace(DimensionLabelFace face) {
  face_ = std::move(face);
  // Each branch also frees the other axis, which an earlier face of the other orientation may have
  // fixed.
  if (face_.vertical) {
    setFixedWidth(kThickness);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  } else {
    setFixedHeight(kThickness);
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  resize(sizeHint());
  updateGeometry();
  update();
}

QSize DimensionLabel::sizeHint() const {
  // Text 91.2 wide gives 92 + 24 = 116, which leaves about 8 of ruler visible on either side of
  // the patch.
  const int length = int(std::ceil(measureText(singleLine(face_.text), labelStyle()).width())) + 24;
  return face_.vertical ? QSize(kThickness, length) : QSize(length, kThickness);
}

void DimensionLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  face_.paint(p, QSizeF(size()));
}

}  // namespace quvrel
