/*
 * Times, opens and closes hover tips. A HoverTip filters its target's events; an enter leads
 * through hoverEnter to show, at once or after the wait, and show inserts a TipLayer into the
 * window's overlay, which paints itself from the tip's fade animation. All tips share the pointer
 * to the open one and the grace timer, which together decide whether the next tip skips its wait.
 * hide undoes what show set up and clears entry_, the member isOpen tests.
 */
#include "kit/hover_tip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QInputDevice>
#include <QPainter>
#include <QTimer>

#include "kit/appearance.h"
#include "kit/overlay.h"

namespace quvrel {

namespace {

// The QPointer becomes null by itself when the tip it points to is destroyed.
QPointer<HoverTip>& currentTip() {
  static QPointer<HoverTip> tip;
  return tip;
}

SingleShotTimer& graceTimer() {
  static SingleShotTimer* timer = new SingleShotTimer;  // lives for the process
  return *timer;
}

// The target's rectangle in the overlay's coordinates.
QRectF rectInOverlay(QWidget* target, Overlay* overlay) {
  // Goes through window coordinates: a target at (40, 60) in the window, under an overlay placed
  // at (0, 20), gets (40, 40).
  return QRectF(target->mapTo(overlay->window(), QPoint(0, 0)) - overlay->pos(), QSizeF(target->size()));
}

bool fromTouch(QEvent* event) {
  if (event->type() != QEvent::Enter) return false;
  const auto* e = static_cast<QEnterEvent*>(event);
  const QPointingDevice* device = e->pointingDevice();
  return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

}  // namespace

HoverTip::HoverTip(QWidget* target, HoverTipConfig config) : QObject(target), target_(target), config_(std::move(config)) {
  fade_.setStartValue(0.0);
  fade_.setEndValue(1.0);
  fade_.setDuration(kFadeMs);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this] {
    if (entry_) entry_->update();
  });
  target->installEventFilter(this);
  target->setAttribute(Qt::WA_Hover);
}

HoverTip::~HoverTip() {
  cancelTimer();
  hide(false);
}

HoverTip* HoverTip::current() { return currentTip(); }

bool HoverTip::windowWarm() { return !currentTip().isNull() || graceTimer().isActive(); }

double HoverTip::fadeValue() const { return fade_.currentValue().toDouble(); }

void HoverTip::setConfig(const HoverTipConfig& config) {
  if (config_ == config) return;
  config_ = config;
  if (!isOpen()) return;
  if (config_.message.isEmpty()) {
    hide(true);
    return;
  }
  // Rebuild after the current frame so the bubble shows the new text.
  QTimer::singleShot(0, this, [this] { rebuildEntry(); });
}

bool HoverTip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Enter: hoverEnter(event); break;
      case QEvent::Leave:
        pressed_ = false;
        cancelTimer();
        hide(true);
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TabletPress:
      case QEvent::TouchBegin:
        // Stays set until the pointer leaves, so a further enter event does not bring the tip back
        // over a control in use.
        pressed_ = true;
        cancelTimer();
        hide(false);
        break;
      case QEvent::Wheel:  // a scroll over the control hides its tip like a press, keeping the flag
      case QEvent::Hide:
        cancelTimer();
        hide(false);
        break;
      default: break;
    }
    return false;
  }
  // Reached through the filter on qApp, which is installed only while a tip is open. During that
  // time the target's own events can pass through here twice, once per filter, so the cases above
  // must bear repetition.
  if (keyWatch_ && event->type() == QEvent::KeyPress) {
    cancelTimer();
    hide(false);
  }
  return false;  // the key still reaches its receiver
}

void HoverTip::hoverEnter(QEvent* event) {
  if (fromTouch(event) || pressed_) return;
  if (config_.message.isEmpty() || !KitSettings::instance().showTooltips()) return;
  if (windowWarm()) {
    show(false);
    return;
  }
  cancelTimer();
  showTimer_.start(config_.wait, [this] { show(true); });
}

void HoverTip::cancelTimer() { showTimer_.stop(); }

void HoverTip::show(bool animate) {
  showTimer_.stop();
  // The conditions are tested again because the wait lies between hoverEnter and this call: the
  // target may have been destroyed or hidden, or the message emptied.
  if (!target_ || isOpen()) return;
  if (config_.message.isEmpty() || !KitSettings::instance().showTooltips()) return;
  if (!target_->isVisible()) return;
  Overlay* overlay = Overlay::of(target_);
  if (!overlay || target_->size().isEmpty()) return;
  const QRectF targetRect = rectInOverlay(target_, overlay);

  // Closed before currentTip is set, and without grace, since the new tip keeps the window warm
  // itself.
  if (HoverTip* other = currentTip(); other && other != this) other->hide(false);
  graceTimer().stop();
  currentTip() = this;

  if (animate && !animationsReduced()) {
    fade_.stop();
    fade_.setCurrentTime(0);
    fade_.start();
  } else {
    fade_.stop();
    // Jumps to the end of the fade, value 1, so the bubble is painted complete at once.
    fade_.setCurrentTime(kFadeMs);
  }
  auto* layer = new TipLayer({config_.message, config_.shortcut, config_.detail}, targetRect, config_.side, &fade_);
  overlay->insert(layer, false);
  entry_ = layer;
  if (!keyWatch_) {
    qApp->installEventFilter(this);
    keyWatch_ = true;
  }
}

void HoverTip::rebuildEntry() {
  if (!isOpen() || !target_) return;
  Overlay* overlay = Overlay::find(target_);
  if (!overlay) return;
  // The new layer reads the same fade, so a changed text does not start the animation again.
  auto* layer = new TipLayer({config_.message, config_.shortcut, config_.detail}, rectInOverlay(target_, overlay),
                             config_.side, &fade_);
  overlay->remove(entry_);
  overlay->insert(layer, false);
  entry_ = layer;
}

void HoverTip::hide(bool grace) {
  if (!isOpen()) return;
  if (keyWatch_) {
    qApp->removeEventFilter(this);
    keyWatch_ = false;
  }
  if (Overlay* overlay = qobject_cast<Overlay*>(entry_->parentWidget()))
    overlay->remove(entry_);
  else
    delete entry_.data();
  // Cleared by hand, so isOpen is false at once, whenever the layer itself gets deleted.
  entry_ = nullptr;
  fade_.stop();
  if (currentTip() == this) currentTip() = nullptr;
  // The callback is empty because windowWarm only asks whether the timer is running.
  if (grace) graceTimer().start(kGrace, [] {});
}

TipLayer::TipLayer(const TipBubbleContent& content, const QRectF& target, std::optional<TooltipSide> side,
                   const QVariantAnimation* fade, QWidget* parent)
    : QWidget(parent), content_(content), target_(target), side_(side), fade_(fade) {
  // The layer covers the window; if it took the pointer, the target would get a leave event and
  // close the tip.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

QSizeF TipLayer::bubbleSize() const {
  return layoutTipBubble(content_, currentWindowStyle(), tipMaxLaidOutWidth(width())).size;
}

TipPlacement TipLayer::placement() const {
  return placeTip(target_, bubbleSize(), QSizeF(size()), side_, currentWindowStyle());
}

void TipLayer::paintEvent(QPaintEvent*) {
  const double t = fade_ ? fade_->currentValue().toDouble() : 1.0;
  const TipPlacement place = placement();
  const TipFade f = tipFade(t, place.side);
  if (!f.visible) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(f.opacity);
  p.translate(place.offset + f.slide);
  // Scales about the anchor, which stays in place: with the anchor at x = 50 and a scale of 0.9, x
  // = 0 moves to 5.
  if (f.scale != 1) {
    p.translate(place.anchor);
    p.scale(f.scale, f.scale);
    p.translate(-place.anchor);
  }
  const WindowStyle kind = currentWindowStyle();
  TipBubblePainter{content_, kind, place.side, place.anchor, tipMaxLaidOutWidth(width())}.paint(p, bubbleSize());
}

}  // namespace quvrel
