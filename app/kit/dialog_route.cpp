/*
 * Shows a dialog widget over a dimmed barrier in a window's overlay and hands the value it is
 * closed with to an awaiting coroutine. One animation serves both entrance and exit, and closing_
 * tells its end handler which of the two has ended. While it runs, the live dialog is hidden and
 * paintEvent draws a snapshot. The answer travels through close, finish and deliver; the free
 * functions at the end find the route by walking up from a widget inside it.
 */
#include "kit/dialog_route.h"

#include "kit/tween.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kit/appearance.h"
#include "kit/dialog_frame.h"
#include "kit/overlay.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// Resumes the awaiting task from the event loop, never from inside the route's own handlers.
void deliver(const std::shared_ptr<DialogOutcome>& outcome, std::optional<std::any> result) {
  // The first delivery wins. With no waiter yet, done alone is enough: await_ready then sees it
  // and the caller does not suspend.
  if (outcome->done) return;
  outcome->done = true;
  outcome->result = std::move(result);
  if (std::coroutine_handle<> h = outcome->waiter) {
    outcome->waiter = {};
    QMetaObject::invokeMethod(qApp, [h] { h.resume(); }, Qt::QueuedConnection);
  }
}

}  // namespace

double DialogRoute::ease(double t) {
  static const QEasingCurve curve = settleCurve();
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

DialogRoute::DialogRoute(QWidget* dialog, bool dismissible, std::shared_ptr<DialogOutcome> outcome)
    : dialog_(dialog), dismissible_(dismissible), outcome_(std::move(outcome)) {
  setFocusPolicy(Qt::StrongFocus);
  dialog->setParent(this);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(kTransitionMs);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  connect(&animation_, &QVariantAnimation::finished, this, [this] {
    if (closing_) {
      finish();
    } else if (dialog_) {
      picture_ = QPixmap();
      dialog_->show();
      dialog_->setFocus();
      update();
    }
  });
  // The frame's room, tab and padding follow the window style, which may change while it is open.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { place(); });
  place();
  if (animationsReduced()) {
    // The animation is only moved to its end, not started, so its finished handler does not run
    // and the dialog has to be shown here.
    animation_.setCurrentTime(kTransitionMs);
    dialog_->show();
  } else {
    snapshot();
    dialog_->hide();
    animation_.start();
  }
}

DialogRoute::~DialogRoute() {
  // A dialog that goes while it is closing still gives the answer it was closed with.
  if (!delivered_) deliver(outcome_, std::move(result_));
}

double DialogRoute::progress() const { return animation_.currentValue().toDouble(); }

void DialogRoute::snapshot() {
  if (!dialog_) return;
  picture_ = dialog_->grab();
}

void DialogRoute::place() {
  if (!dialog_) return;
  if (auto* frame = qobject_cast<DialogFrame*>(dialog_.data()))
    frame->fitTo(size());
  else
    dialog_->adjustSize();
  dialog_->move((width() - dialog_->width()) / 2, (height() - dialog_->height()) / 2);
}

void DialogRoute::resizeEvent(QResizeEvent*) { place(); }

void DialogRoute::replaceDialog(QWidget* dialog) {
  if (!dialog) return;
  QWidget* old = dialog_.data();
  dialog_ = dialog;
  dialog->setParent(this);
  place();
  // While the entrance still runs, the new dialog shows when it ends, as the first would have.
  if (animation_.state() == QAbstractAnimation::Running && !closing_) {
    snapshot();
    dialog->hide();
  } else if (!closing_) {
    dialog->show();
    dialog->setFocus();
  }
  // The call may come from a widget inside the old dialog, so deletion waits for the event loop.
  // Passing the current dialog again must not delete it.
  if (old && old != dialog) {
    old->hide();
    old->deleteLater();
  }
}

void DialogRoute::close(std::optional<std::any> result) {
  // The first close decides the result; values from later ones are dropped.
  if (closing_) return;
  closing_ = true;
  result_ = std::move(result);
  if (animationsReduced()) {
    finish();
    return;
  }
  snapshot();
  if (dialog_) dialog_->hide();
  animation_.stop();
  // Started backward from a stop, the animation begins at its end, so progress runs from 1 down to
  // 0.
  animation_.setDirection(QAbstractAnimation::Backward);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.start();
}

void DialogRoute::finish() {
  delivered_ = true;
  deliver(outcome_, std::move(result_));
  // This can run inside animation_'s finished signal, so without an Overlay parent the route
  // defers its own deletion.
  if (Overlay* overlay = qobject_cast<Overlay*>(parentWidget()))
    overlay->remove(this);
  else
    deleteLater();
}

void DialogRoute::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double t = progress();
  QColor barrier = dialogBarrierColor();
  barrier.setAlphaF(barrier.alphaF() * float(std::clamp(t, 0.0, 1.0)));
  p.fillRect(rect(), barrier);
  if (!picture_.isNull() && dialog_) {
    // The dialog is drawn from its picture while it moves in or out.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(opacityAt(t));
    const QRectF box(dialog_->geometry());
    // Scales about the box's centre: at 0.97 a 460 wide dialog is drawn 446.2 wide, 6.9 in from
    // each side.
    p.translate(box.center());
    p.scale(scaleAt(t), scaleAt(t));
    p.translate(-box.center());
    p.drawPixmap(box.topLeft(), picture_);
  }
}

void DialogRoute::mousePressEvent(QMouseEvent* event) {
  if (dialog_) {
    const auto* frame = qobject_cast<DialogFrame*>(dialog_.data());
    // boxRect is in the frame's coordinates, hence the shift; without a frame the whole widget
    // counts as the dialog.
    const QRect box = frame ? frame->boxRect().translated(frame->pos()) : dialog_->geometry();
    if (box.contains(event->position().toPoint())) return;
  }
  if (dismissible_) close(std::nullopt);
  event->accept();
}

void DialogRoute::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && dismissible_) {
    close(std::nullopt);
    return;
  }
  QWidget::keyPressEvent(event);
}

std::shared_ptr<DialogOutcome> presentDialog(QWidget* context, QWidget* dialog, bool barrierDismissible) {
  auto outcome = std::make_shared<DialogOutcome>();
  Overlay* overlay = context ? Overlay::of(context) : nullptr;
  if (!overlay || !dialog) {
    // The dialog is owned from here on even on failure, and an outcome that is already done lets
    // the caller go on without suspending.
    delete dialog;
    outcome->done = true;
    return outcome;
  }
  auto* route = new DialogRoute(dialog, barrierDismissible, outcome);
  QPointer<DialogRoute> held(route);
  overlay->insert(route, true, {}, [held] {
    if (held) held->close(std::nullopt);
  });
  route->setFocus();
  return outcome;
}

static DialogRoute* routeOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(p)) return route;
  return nullptr;
}

void replaceDialog(QWidget* inside, QWidget* dialog) {
  if (DialogRoute* route = routeOf(inside))
    route->replaceDialog(dialog);
  else
    delete dialog;
}

void closeDialog(QWidget* inside) {
  if (DialogRoute* route = routeOf(inside)) route->close(std::nullopt);
}

// The value's type must be exactly the T that showAppDialog awaits, as any_cast does not convert:
// an int given where a double is awaited yields none.
void closeDialogWith(QWidget* inside, std::any value) {
  if (DialogRoute* route = routeOf(inside)) route->close(std::move(value));
}

}  // namespace quvrel
