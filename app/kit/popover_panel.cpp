/*
 * Hosts a content widget in a panel of fixed width and runs its entrance from one animation clock.
 * showEvent rewinds and starts the clock, and its signals lead to applyEntrance, which repaints
 * the panel and refreshes the shadow. The graphics effect and the shadow callback both read
 * progress() and originPoint(), so panel and shadow fade and grow as one. The constructor puts the
 * content in a scroll area if a maximum height is given, otherwise straight into the panel.
 */
#include "kit/popover_panel.h"

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

#include "kit/appearance.h"
#include "kit/outset_shadow.h"
#include "kit/splash_card.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

constexpr double kRadius = 16;

BoxDecoration popoverDecoration() {
  BoxDecoration d = themedPanelDecoration(kRadius, {.translucent = false, .shadows = panelShadow()});
  d.fill = AppPalette::current().surface;  // opaque: the canvas never shows through a menu
  return d;
}

// Text that wraps is taller in a narrow panel, so a height for the given width is preferred, from
// the widget or else its layout; the plain hint, at least the minimum height, comes last.
int contentHeightFor(const QWidget* w, int width) {
  if (!w) return 0;
  if (w->hasHeightForWidth()) return w->heightForWidth(width);
  if (w->layout() && w->layout()->hasHeightForWidth()) return w->layout()->totalHeightForWidth(width);
  return std::max(w->sizeHint().height(), w->minimumHeight());
}

// Draws the panel and its content with the entrance's opacity and scale about the origin.
class EntranceEffect : public QGraphicsEffect {
 public:
  explicit EntranceEffect(PopoverPanel* panel) : QGraphicsEffect(panel), panel_(panel) {}

 protected:
  void draw(QPainter* painter) override {
    const double t = panel_->progress();
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QPointF origin = panel_->originPoint();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * PopoverPanel::opacityAt(t));
    // Moving to the origin and back keeps that point fixed while scaling: with the origin at x =
    // 150 and scale 0.96, the left edge 0 lands at 150 - 144 = 6.
    painter->translate(origin);
    painter->scale(PopoverPanel::scaleAt(t), PopoverPanel::scaleAt(t));
    painter->translate(-origin);
    painter->drawPixmap(offset, picture);
    painter->restore();
  }

 private:
  PopoverPanel* panel_;
};

}  // namespace

double PopoverPanel::easedAt(double fraction) {
  static const QEasingCurve curve = splashEaseOut();  // the same cubic (0, 0, 0.58, 1)
  return curve.valueForProgress(std::clamp(fraction, 0.0, 1.0));
}

PopoverPanel::PopoverPanel(QWidget* content, Options options, QWidget* parent)
    : QWidget(parent), content_(content), options_(options) {
  if (options_.maxHeight) {
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);
    useThemedScrollBars(scroll_);
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);
  } else if (content_) {
    content_->setParent(this);
  }
  entrance_.setStartValue(0.0);
  entrance_.setEndValue(1.0);
  entrance_.setDuration(kEntranceMs);
  // The clock rests at its end, so a panel that has not been shown counts as settled. This comes
  // before the connections, because applyEntrance uses the effect and shadow_, which do not exist
  // yet.
  entrance_.setCurrentTime(kEntranceMs);
  connect(&entrance_, &QVariantAnimation::valueChanged, this, [this] { applyEntrance(); });
  // The last value change arrives while the animation still counts as running; only this signal
  // lets applyEntrance switch the effect off.
  connect(&entrance_, &QVariantAnimation::finished, this, [this] { applyEntrance(); });
  setGraphicsEffect(new EntranceEffect(this));
  graphicsEffect()->setEnabled(false);
  // The shadows reach past the panel; its parent paints them, faded and scaled with it.
  shadow_ = new OutsetShadow(this, shadowExtent(panelShadow()), [this](QPainter& p) {
    const double t = progress();
    const QPointF origin = originPoint();
    p.setOpacity(opacityAt(t));
    p.translate(origin);
    p.scale(scaleAt(t), scaleAt(t));
    p.translate(-origin);
    const BoxDecoration d = popoverDecoration();
    const QPainterPath path = boxPath(QRectF(rect()), d.radius);
    for (const Shadow& s : d.shadows) paintShadow(p, path, s);
  });
  setFixedWidth(int(std::round(options_.width)));
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

double PopoverPanel::progress() const { return easedAt(double(entrance_.currentTime()) / kEntranceMs); }

// An axis without an edge flag falls to the middle: top and horizontal centre at width 300 give
// (150, 0).
QPointF PopoverPanel::originPoint() const {
  const Qt::Alignment a = options_.origin;
  const double x = a & Qt::AlignLeft ? 0 : a & Qt::AlignRight ? width() : width() / 2.0;
  const double y = a & Qt::AlignTop ? 0 : a & Qt::AlignBottom ? height() : height() / 2.0;
  return {x, y};
}

// With width 300 and inset 6 the content is measured at 288; a content height of 400 gives 412,
// which a maximum of 350.5 cuts to 350. A negative maximum counts as 0.
QSize PopoverPanel::sizeHint() const {
  const int inset = int(std::round(options_.inset));
  const int w = int(std::round(options_.width));
  int h = contentHeightFor(content_, w - 2 * inset) + 2 * inset;
  if (options_.maxHeight) h = std::min(h, int(std::floor(std::max(*options_.maxHeight, 0.0))));
  return {w, h};
}

void PopoverPanel::setMaxHeight(std::optional<double> height) {
  options_.maxHeight = height;
  updateGeometry();
}

void PopoverPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  entrance_.stop();
  // With reduced animations the clock jumps to its end. applyEntrance is called directly, since
  // setting the time emits nothing when the value stays the same.
  if (animationsReduced()) {
    entrance_.setCurrentTime(kEntranceMs);
    applyEntrance();
    return;
  }
  entrance_.setCurrentTime(0);
  applyEntrance();
  entrance_.start();
}

void PopoverPanel::applyEntrance() {
  // The effect draws through a pixmap, so it is on only while the animation runs; a settled panel
  // paints directly.
  graphicsEffect()->setEnabled(entrance_.state() == QAbstractAnimation::Running);
  update();
  shadow_->refresh();
}

void PopoverPanel::resizeEvent(QResizeEvent*) {
  // The inset is rounded as in sizeHint, so the content gets the very height it was measured for.
  const QRect inner = rect().marginsRemoved(QMargins() + int(std::round(options_.inset)));
  if (scroll_)
    scroll_->setGeometry(inner);
  else if (content_)
    content_->setGeometry(inner);
}

void PopoverPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d = popoverDecoration();
  d.shadows.clear();  // painted by the parent, outside the panel
  paintBoxDecoration(p, QRectF(rect()), d);
}

}  // namespace quvrel
