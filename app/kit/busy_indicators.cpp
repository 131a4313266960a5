/*
 * Two small widgets that show work in progress. Each runs an endless 0 to 1 animation from its
 * constructor on; a new value only requests a repaint, and paintEvent works out the picture from
 * the current value.
 */
#include "kit/busy_indicators.h"

#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/theme.h"

namespace quvrel {

double cyclingDotOpacity(int j, double t) {
  // fmod keeps the sign of a negative value, hence the shift into 0..3. Dot 2 at t = 0.1 gives
  // −1.7, then 1.3, so it is dim; at t = 0.7 it gives 0.1 and is lit.
  double m = std::fmod(3 * t - j, 3.0);
  if (m < 0) m += 3;
  return m < 1 ? 1 : 0.3;
}

CyclingDots::CyclingDots(QWidget* parent) : QWidget(parent) {
  setFixedSize(3 * 6 + 3 * 4, 6);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(1200);
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  animation_.start();
}

void CyclingDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int j = 0; j < 3; ++j) {
    p.setBrush(withAlphaFactor(AppPalette::current().accent, cyclingDotOpacity(j, animation_.currentValue().toDouble())));
    p.drawEllipse(QRectF(j * 10, 0, 6, 6));
  }
}

// The range −1.6 to 1.6 goes past both ends: in a bar 100 wide, the block of 35 moves from x =
// −19.5 to 84.5, and the clip in paintEvent cuts off what hangs over.
double indeterminateBlockAlignment(double t) { return 3.2 * t - 1.6; }

IndeterminateBar::IndeterminateBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(6);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(1100);
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  animation_.start();
}

void IndeterminateBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath bar;
  bar.addRoundedRect(QRectF(rect()), 3, 3);
  p.setClipPath(bar);
  p.fillPath(bar, AppPalette::current().sunken);
  const double w = width() * 0.35;
  // An alignment of −1 puts the block's left edge at 0, +1 its right edge at the bar's end.
  const double x = (indeterminateBlockAlignment(animation_.currentValue().toDouble()) + 1) / 2 * (width() - w);
  QPainterPath block;
  block.addRoundedRect(QRectF(x, 0, w, height()), 3, 3);
  p.fillPath(block, AppPalette::current().accent);
}

}  // namespace quvrel
