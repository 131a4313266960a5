/*
 * Swaps the visible child at once and hides the change under a fading picture of the old one.
 * setCurrent() grabs that picture, places the new child and starts the animation, whose ticks
 * lower the veil's opacity until the end hides it and frees the picture.
 */
#include "workspace/cross_fade_switcher.h"

#include <QPainter>

#include "kit/appearance.h"

namespace quvrel {

namespace {

// The leaving child fades on the ease-in curve; the entering one is already in place under it.
QEasingCurve easeIn() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

class CrossFadeSwitcher::Veil : public QWidget {
 public:
  explicit Veil(QWidget* parent) : QWidget(parent) {
    // Clicks pass through the veil, so the new child can be used during the fade.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }
  QPixmap picture;
  double opacity = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity);
    p.drawPixmap(0, 0, picture);
  }
};

CrossFadeSwitcher::CrossFadeSwitcher(int durationMs, QWidget* parent) : QWidget(parent), veil_(new Veil(this)) {
  fade_.setDuration(durationMs);
  fade_.setStartValue(1.0);
  fade_.setEndValue(0.0);
  fade_.setEasingCurve(easeIn());
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    veil_->opacity = v.toDouble();
    veil_->update();
  });
  connect(&fade_, &QVariantAnimation::finished, this, [this] {
    veil_->hide();
    veil_->picture = QPixmap();
  });
}

void CrossFadeSwitcher::setCurrent(QWidget* child) {
  if (child == current_) return;
  QWidget* leaving = current_;
  current_ = child;
  // Nothing fades on the first child, while either widget is invisible, with reduced animations or
  // with a zero duration.
  const bool animate = leaving && leaving->isVisible() && isVisible() && !animationsReduced() && fade_.duration() > 0;
  if (animate) {
    veil_->picture = leaving->grab();
    veil_->opacity = 1;
  }
  if (leaving) leaving->hide();
  if (child) {
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
  }
  // Stopping a fade midway does not emit finished, so the branch without animation must hide the
  // veil itself.
  fade_.stop();
  if (animate) {
    veil_->setGeometry(rect());
    veil_->show();
    veil_->raise();
    fade_.start();
  } else {
    veil_->hide();
  }
}

void CrossFadeSwitcher::resizeEvent(QResizeEvent*) {
  if (current_) current_->setGeometry(rect());
  veil_->setGeometry(rect());
}

}  // namespace quvrel
