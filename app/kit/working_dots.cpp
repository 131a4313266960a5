/*
 * Draws three dots that hop one after another, their position and opacity computed afresh from a
 * single time value at each paint. The value comes from a connected animation or from setValue,
 * and either way only schedules a repaint.
 */
#include "kit/working_dots.h"

#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/theme.h"

namespace quvrel {

WorkingDot workingDot(int i, double t, bool reduced) {
  // The fmod of a negative number is negative, so a late dot is wrapped back: dot 1 at t = 0.1
  // gives -0.1, then 0.9, and rests.
  double m = std::fmod(t - 0.2 * i, 1.0);
  if (m < 0) m += 1;
  // The first half cycle traces one sine arch. At m = 0.25, s is 1, giving opacity 1 and margin 6;
  // at rest they are 0.35 and 2.
  const double s = reduced || m > 0.5 ? 0 : std::sin(2 * M_PI * m);
  return {reduced ? 0.6 : 0.35 + 0.65 * s, 2 + 4 * s};
}

WorkingDots::WorkingDots(const QColor& colour, QVariantAnimation* animation, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  setFixedSize(3 * 4 + 2 * 3, 12);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (animation)
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setValue(v.toDouble()); });
}

void WorkingDots::setValue(double t) {
  t_ = t;
  update();
}

void WorkingDots::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void WorkingDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    const WorkingDot d = workingDot(i, t_, animationsReduced());
    p.setBrush(withAlpha(colour_, d.alpha));
    // Dots 4 wide with gaps of 3 start every 7 px; in the 12 px band the top runs from 6 at rest
    // to 2 at the peak.
    p.drawEllipse(QRectF(i * 7, height() - d.bottomMargin - 4, 4, 4));
  }
}

}  // namespace quvrel
