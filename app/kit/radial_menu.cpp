/*
 * Shows a ring of buttons around a point, driven by a separate state object. RadialMenuState emits
 * changed; RadialMenu::stateChanged answers by building the faces and running the animation, whose
 * values send layOut to place the faces, the mask and the shadows. Hover goes the other way, from
 * a face into the state and back through changed, so that paintEvent can draw the item's label.
 * shown_ keeps the centre while the ring folds back, when the state has already dropped its own.
 */
#include "kit/radial_menu.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "kit/kit_text.h"
#include "kit/svg_icon.h"
#include "kit/theme.h"
#include "kit/tip_bubble.h"

namespace quvrel {

namespace {

QEasingCurve bezier(QPointF c1, QPointF c2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(c1, c2, QPointF(1, 1));
  return c;
}

// The ring and the shadow layer both cover the parent's rect, so a face's position holds in
// either. The circle's centre lies 25 in from the face's top left, not in the middle of the 56
// wide widget.
QPainterPath faceCircle(const RadialItemFace* face) {
  QPainterPath circle;
  const double r = 25 * face->springScale();
  circle.addEllipse(QPointF(face->pos()) + QPointF(25, 25), r, r);
  return circle;
}

// Paints the raised shadows of the ring's items (the ink kinds' hard shadows are the faces' own);
// it never takes the pointer.
class RadialShadowLayer : public QWidget {
 public:
  RadialShadowLayer(const RadialMenu* ring, QWidget* parent) : QWidget(parent), ring_(ring) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!ring_ || isInk(currentWindowStyle())) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const RadialItemFace* face : ring_->faces()) {
      p.setOpacity(face->shownOpacity());
      for (const Shadow& s : raisedShadows()) paintShadow(p, faceCircle(face), s);
    }
  }

 private:
  // The layer is a child of the ring's parent, not of the ring, so it may still be there when the
  // ring is gone.
  QPointer<const RadialMenu> ring_;
};

}  // namespace

void RadialMenuState::open(QPointF centre, std::vector<IconLabelItem> items) {
  centre_ = centre;
  items_ = std::move(items);
  hovered_.reset();
  Q_EMIT changed();
}

void RadialMenuState::closeRadialMenu() {
  if (!centre_) return;
  centre_.reset();
  hovered_.reset();
  Q_EMIT changed();
}

void RadialMenuState::setRadialHover(std::optional<int> index) {
  if (!centre_ || hovered_ == index) return;
  hovered_ = index;
  Q_EMIT changed();
}

double radialItemValue(int i, double t, bool opening) {
  if (!opening) {
    static const QEasingCurve in = bezier({0.42, 0}, {1, 1});
    return in.valueForProgress(std::clamp(t, 0.0, 1.0));
  }
  static const QEasingCurve spring = bezier({0.2, 1.35}, {0.4, 1.0});
  const double D = kRadialOpenMs;
  // Item 2 starts at 36 ms and ends at 296 of the 420 ms; the clamp holds its progress at 0 before
  // and at 1 after. Item 8 ends at 404 ms, still within the ring's time.
  return spring.valueForProgress(std::clamp((t - 18.0 * i / D) / (260.0 / D), 0.0, 1.0));
}

QPointF radialItemCentre(int i, int n, double a, QPointF centre) {
  // The quarter turn back puts item 0 at the top, and as y grows downwards a growing angle turns
  // clockwise: item 1 of 4 at a = 1 stands 78 to the right. The max keeps a count of 0 from
  // dividing by zero.
  const double angle = 2 * M_PI * i / std::max(n, 1) - M_PI / 2;
  return centre + QPointF(std::cos(angle), std::sin(angle)) * 78 * a;
}

RadialItemFace::RadialItemFace(IconLabelItem item, QWidget* parent) : PressableArea(parent) {
  setFixedSize(50 + 6, 50 + 6);  // room for the hard shadow
  setItem(std::move(item));
}

void RadialItemFace::setItem(IconLabelItem item) {
  item_ = std::move(item);
  setLabel(item_.label);
  setCursor(item_.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

BoxDecoration radialButtonDecoration(bool selected) {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  BoxDecoration d;
  d.shape = BoxShape::circle;
  d.fill = selected ? pal.accentPale : withAlpha(pal.surface, 0.96);
  if (isInk(k)) {
    d.border = Border::all(selected ? pal.accentStrong : pal.ink, 2);
    d.shadows = {Shadow{themeHardShadowColour(), {2.5, 2.5}, 0, 0}};
  } else if (k == WindowStyle::balloon) {
    d.border = Border::all(pal.ink, 1.8);
  } else {
    d.border = selected ? Border::all(pal.accent, 2) : Border::all(withAlpha(pal.lineStrong, 0.75), 1);
  }
  return d;
}

void RadialItemFace::setSpring(double scale, double opacity) {
  scale_ = scale;
  opacity_ = opacity;
  update();
}

void RadialItemFace::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  // Takes the raw hover with the item's own flag: the ring gives each face an action, even for a
  // disabled item, so faceHovered would light that one too.
  const bool lit = isHovered() && item_.enabled;
  p.setOpacity(shownOpacity());
  p.translate(25, 25);
  p.scale(scale_, scale_);
  p.translate(-25, -25);
  const QRectF face(0, 0, 50, 50);
  paintBoxDecoration(p, face, box_.follow(radialButtonDecoration(lit)));
  if (item_.drawIcon)
    item_.drawIcon(p, face);
  else if (!item_.icon.isEmpty())
    paintIcon(p, face, item_.icon, 20, lit ? pal.ink : pal.inkSoft);
}

RadialMenu::RadialMenu(RadialMenuState* state, QWidget* parent) : QWidget(parent), state_(state) {
  setAttribute(Qt::WA_NoSystemBackground);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(kRadialOpenMs);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { layOut(); });
  connect(&animation_, &QVariantAnimation::finished, this, [this] {
    if (animation_.direction() == QAbstractAnimation::Backward) {
      shown_.reset();
      layOut();
    }
  });
  close_ = new PressableArea(this);
  close_->setFixedSize(38, 38);
  close_->setLabel(kitText(QStringLiteral("close")));
  close_->setAction([this] {
    if (state_) state_->closeRadialMenu();
  });
  close_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    // It grows with the first item while opening and with the ring while closing.
    const double t = value();
    const double grow = 0.6 * (isOpening() ? radialItemValue(0, t, true) : t) + 0.4;
    p.setOpacity(std::clamp(t, 0.0, 1.0));
    p.translate(r.center());
    p.scale(grow, grow);
    p.translate(-r.center());
    BoxDecoration d = radialButtonDecoration(false);
    if (hovered) d.fill = pal.hover;
    paintBoxDecoration(p, r, d);
    paintIcon(p, r, QStringLiteral("fermer"), 16, pal.muted);
  });
  connect(state, &RadialMenuState::changed, this, &RadialMenu::stateChanged);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    shadows_ = new RadialShadowLayer(this, parent);
    shadows_->setGeometry(parent->rect());
  }
  // Application-wide, because a press outside the mask goes to another widget and would not reach
  // the ring.
  qApp->installEventFilter(this);
  layOut();
}

void RadialMenu::stateChanged() {
  if (!state_) return;
  const std::optional<QPointF> c = state_->centre();
  const bool forward = animation_.direction() == QAbstractAnimation::Forward;
  const bool runningOrDone = forward && (animation_.state() == QAbstractAnimation::Running || value() >= 1);
  // A hover change comes here as well. With the same centre and the ring opening or open it must
  // not rebuild the faces, or the hovered one would be replaced under the pointer. A ring that is
  // folding back is rebuilt and opens again.
  if (c && (c != shown_ || !runningOrDone)) {
    shown_ = c;
    // Deleted later, since this may run inside a face's own tap when its action opens the ring
    // again.
    for (RadialItemFace* f : faces_) f->deleteLater();
    faces_.clear();
    const std::vector<IconLabelItem>& items = state_->items();
    for (int i = 0; i < int(items.size()); ++i) {
      auto* face = new RadialItemFace(items[i], this);
      face->setHoverCallback([this, i](bool in) {
        if (state_) state_->setRadialHover(in ? std::optional<int>(i) : std::nullopt);
      });
      face->setAction([this, i] {
        if (!state_ || i >= int(state_->items().size()) || !state_->items()[i].enabled) return;
        // Copied out and run after closing: an action that calls open replaces the state's items,
        // and its new ring must not be closed behind it.
        const std::function<void()> action = state_->items()[i].action;
        state_->closeRadialMenu();
        if (action) action();
      });
      face->show();
      faces_.push_back(face);
    }
    const double from = value() > 0 ? value() : 0;
    animation_.stop();
    animation_.setDirection(QAbstractAnimation::Forward);
    animation_.setDuration(kRadialOpenMs);
    if (animationsReduced()) {
      animation_.setCurrentTime(kRadialOpenMs);
    } else {
      animation_.setCurrentTime(int(from * kRadialOpenMs));
      animation_.start();
    }
  } else if (!c && shown_ && forward) {
    const double from = value();
    animation_.stop();
    // From here on isOpening is false: layOut moves the items on the closing curve and lets the
    // pointer through.
    animation_.setDirection(QAbstractAnimation::Backward);
    animation_.setDuration(kRadialCloseMs);
    if (animationsReduced()) {
      animation_.setCurrentTime(0);
      // The animation is already stopped and sends no finished signal here, so the centre is
      // dropped by hand.
      shown_.reset();
    } else {
      animation_.setCurrentTime(int(from * kRadialCloseMs));
      animation_.start();
    }
  }
  layOut();
}

void RadialMenu::layOut() {
  const bool showing = shown_.has_value();
  setVisible(showing);
  if (shadows_) shadows_->setVisible(showing);
  if (!showing) return;
  raise();
  const double t = value();
  const bool opening = isOpening();
  const int n = int(faces_.size());
  QRegion area;
  for (int i = 0; i < n; ++i) {
    const double a = radialItemValue(i, t, opening);
    const QPointF c = radialItemCentre(i, n, a, *shown_);
    faces_[i]->move((c - QPointF(25, 25)).toPoint());
    // The opening curve passes 1, so a face grows beyond full size for a moment, while the opacity
    // is clamped. At a = 0.5 the scale is 0.7.
    faces_[i]->setSpring(0.6 * a + 0.4, std::clamp(a, 0.0, 1.0));
    area += faces_[i]->geometry();
  }
  close_->move((*shown_ - QPointF(19, 19)).toPoint());
  close_->raise();
  close_->update();
  area += close_->geometry();
  // The label's place belongs in the mask too, or it would be cut: it starts 101 below the centre
  // and is as wide as the 240 that paintEvent allows.
  area += QRect(int(shown_->x() - 120), int(shown_->y() + 78 + 25 + 12 - 14), 240, 80);
  setMask(area);
  if (shadows_) {
    // The raise above has put the ring on top of its siblings; the layer follows to the place
    // right beneath it.
    shadows_->stackUnder(this);
    // Where the shadows were and where they are now.
    QRegion reach;
    for (const RadialItemFace* face : faces_) reach += face->geometry().marginsAdded(shadowExtent(raisedShadows()));
    shadows_->update(reach + shadowArea_);
    shadowArea_ = reach;
  }
  // Nothing takes the pointer while the ring folds back.
  setAttribute(Qt::WA_TransparentForMouseEvents, !opening);
  update();
}

void RadialMenu::paintEvent(QPaintEvent*) {
  if (!shown_ || !state_) return;
  const std::optional<int> hovered = state_->hovered();
  if (!isOpening() || !hovered || *hovered >= int(state_->items().size())) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const WindowStyle k = currentWindowStyle();
  const TipBubbleContent content{state_->items()[*hovered].label, {}, {}};
  const TipBubbleLayout l = layoutTipBubble(content, k, 240);
  p.translate(shown_->x() - l.size.width() / 2, shown_->y() + 78 + 25 + 12 - 14);
  TipBubblePainter{content, k, TooltipSide::below, QPointF(l.size.width() / 2, 2), 240}.paint(p, l.size);
}

bool RadialMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    if (shadows_) shadows_->setGeometry(parentWidget()->rect());
  }
  // A press outside the ring's buttons closes it and goes on to its receiver.
  if (event->type() == QEvent::MouseButtonPress && shown_ && isOpening() && state_ && state_->centre()) {
    // The filter also sees objects that are not widgets, such as the window object that gets the
    // same press first; those do not count as outside, nor does a press in another window.
    auto* w = qobject_cast<QWidget*>(watched);
    const bool inside = w && (w == close_ || std::any_of(faces_.begin(), faces_.end(), [w](QWidget* f) { return f == w; }));
    if (!inside && w && w->window() == window()) state_->closeRadialMenu();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quvrel
