/*
 * Turns pointer events into a hovered and a pressed flag, shows them to the face and fires tapped
 * when a press ends inside the rectangle. The action hangs on that signal, so a tap by mouse and
 * one through QAccessible take the same path. setState compares the face's pair with the last one
 * sent and repaints only on a change.
 */
#include "kit/pressable_area.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quvrel {

namespace {

// Exposes the area as a button whose enabled state follows its action.
class PressableAccessible : public QAccessibleWidget {
 public:
  explicit PressableAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* area = qobject_cast<PressableArea*>(widget()); area && !area->isActionEnabled()) s.disabled = true;
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction()) return;
    // The check is needed again here: a caller may ask for the press whatever state reports.
    if (auto* area = qobject_cast<PressableArea*>(widget())) {
      if (area->isActionEnabled()) Q_EMIT area->tapped();
    }
  }
};

// Qt asks with the class names of the object's inheritance chain; the cast also accepts a subclass
// under its own name. Null leaves the object to other factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
  if ((className == QLatin1String("quvrel::PressableArea") || qobject_cast<PressableArea*>(object)) &&
      object->isWidgetType())
    return new PressableAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

PressableArea::PressableArea(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(accessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  tip_ = new HoverTip(this);
  // The action is copied before the call, so one that replaces itself through setAction does not
  // destroy the function being run.
  connect(this, &PressableArea::tapped, this, [this] {
    if (Action a = action_) a();
  });
  refreshCursor();
}

void PressableArea::setFacePainter(FacePainter face) {
  face_ = std::move(face);
  update();
}

void PressableArea::setAction(Action action) {
  const bool was = isActionEnabled();
  action_ = std::move(action);
  // Swapping one action for another changes nothing to see. Gaining or losing one can change the
  // face's pair with the pointer at rest: a hovered area given an action goes from (false, false)
  // to (true, false).
  if (was != isActionEnabled()) {
    if (!isActionEnabled()) pressed_ = false;
    refreshCursor();
    setState(hovered_, pressed_);
  }
}

void PressableArea::setLabel(const QString& label) { setAccessibleName(label); }

void PressableArea::setTip(const HoverTipConfig& tip) { tip_->setConfig(tip); }

void PressableArea::setTip(const QString& text, const QString& shortcut) {
  HoverTipConfig c = tip_->config();
  c.message = text;
  c.shortcut = shortcut;
  tip_->setConfig(c);
}

void PressableArea::setHoverCallback(std::function<void(bool)> callback) { hoverCallback_ = std::move(callback); }

void PressableArea::refreshCursor() { setCursor(isActionEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor); }

void PressableArea::setState(bool hovered, bool pressed) {
  hovered_ = hovered;
  pressed_ = pressed;
  if (faceHovered() != lastFaceHovered_ || facePressed() != lastFacePressed_) {
    lastFaceHovered_ = faceHovered();
    lastFacePressed_ = facePressed();
    update();
    Q_EMIT faceChanged(lastFaceHovered_, lastFacePressed_);
  }
}

void PressableArea::paintEvent(QPaintEvent*) {
  if (!face_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  face_(p, QRectF(rect()), faceHovered(), facePressed());
}

void PressableArea::enterEvent(QEnterEvent* event) {
  setState(true, pressed_);
  if (auto cb = hoverCallback_) cb(true);
  QWidget::enterEvent(event);
}

void PressableArea::leaveEvent(QEvent* event) {
  setState(false, pressed_);
  if (auto cb = hoverCallback_) cb(false);
  QWidget::leaveEvent(event);
}

void PressableArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isActionEnabled()) setState(hovered_, true);
  // Accepted even without an action, so that the press does not go on to the parent widget.
  event->accept();
}

void PressableArea::mouseMoveEvent(QMouseEvent* event) {
  // Sliding off cancels the press.
  if (pressed_ && !rect().contains(event->position().toPoint())) setState(hovered_, false);
  event->accept();
}

void PressableArea::mouseReleaseEvent(QMouseEvent* event) {
  // Worked out before setState clears pressed_. The action is checked again below because
  // receivers of faceChanged may have removed it.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) setState(hovered_, false);
  event->accept();
  if (tap && isActionEnabled()) Q_EMIT tapped();
}

bool PressableArea::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    // Making a child transparent to the mouse covers its own descendants too.
    if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  return QWidget::event(event);
}

}  // namespace quvrel
