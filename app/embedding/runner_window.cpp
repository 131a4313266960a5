/*
 * Carries the application's window requests to the runner's window through its table of C
 * callbacks. RunnerWindow wraps the table and skips callbacks left null; RunnerWindowManager
 * offers it as coroutines, RunnerWindowControls as direct calls. Both hold the window weakly: once
 * it is gone, the manager throws StateError, while the controls ignore actions and report false.
 * hitAreaAt separately tells the runner which points of the view drag the window.
 */
#include "embedding/runner_window.h"

#include <QAbstractButton>

#include "base/errors.h"
#include "kit/pressable_area.h"
#include "kit/window_drag_area.h"

namespace quvrel {

unsigned RunnerWindow::state() const { return host_.state ? host_.state(host_.context) : 0u; }

void RunnerWindow::perform(QuvrelWindowAction action) const {
  if (host_.perform) host_.perform(host_.context, action);
}

void RunnerWindow::setFrameless(bool frameless) const {
  if (host_.setFrameless) host_.setFrameless(host_.context, frameless ? 1 : 0);
}

void RunnerWindow::setMinimumSize(QSize logical) const {
  if (host_.setMinimumSize) host_.setMinimumSize(host_.context, logical.width(), logical.height());
}

// The returned shared pointer keeps the window alive through the caller's use of it, even if a
// callback makes the engine drop its own.
std::shared_ptr<RunnerWindow> RunnerWindowManager::window() const {
  std::shared_ptr<RunnerWindow> window = window_.lock();
  if (!window) throw StateError(QStringLiteral("the main window is gone"));
  return window;
}

QCoro::Task<> RunnerWindowManager::ensureInitialized() {
  // Called for its check alone; the StateError is thrown inside the coroutine, so it reaches
  // whoever awaits the task.
  window();
  co_return;
}

QCoro::Task<> RunnerWindowManager::waitUntilReadyToShow() {
  // The runner's window exists from the start; the adjustments begin once it is shown.
  window();
  co_return;
}

QCoro::Task<> RunnerWindowManager::hideTitleBar() {
  window()->setFrameless(true);
  co_return;
}

QCoro::Task<bool> RunnerWindowManager::isFullScreen() { co_return window()->has(QUVREL_WINDOW_FULL_SCREEN); }

QCoro::Task<> RunnerWindowManager::setFullScreen(bool on) {
  window()->perform(on ? QUVREL_WINDOW_ENTER_FULL_SCREEN : QUVREL_WINDOW_LEAVE_FULL_SCREEN);
  co_return;
}

QCoro::Task<bool> RunnerWindowManager::isMaximized() { co_return window()->has(QUVREL_WINDOW_MAXIMIZED); }

QCoro::Task<> RunnerWindowManager::unmaximize() {
  const auto w = window();
  // QUVREL_WINDOW_RESTORE undoes maximised and minimised alike, hence the test: in state 5
  // (visible 1 + minimised 4) bit 2 is clear, and the window stays minimised.
  if (w->has(QUVREL_WINDOW_MAXIMIZED)) w->perform(QUVREL_WINDOW_RESTORE);
  co_return;
}

QCoro::Task<bool> RunnerWindowManager::isMinimized() { co_return window()->has(QUVREL_WINDOW_MINIMIZED); }

QCoro::Task<> RunnerWindowManager::restore() {
  const auto w = window();
  if (w->has(QUVREL_WINDOW_MINIMIZED)) w->perform(QUVREL_WINDOW_RESTORE);
  co_return;
}

QCoro::Task<> RunnerWindowManager::setMinimumSize(QSize logical, double devicePixelRatio) {
  // The runner scales logical pixels to the monitor the window is on, now and after a move to
  // another monitor, so the view's ratio of this moment is not needed.
  Q_UNUSED(devicePixelRatio);
  window()->setMinimumSize(logical);
  co_return;
}

QCoro::Task<> RunnerWindowManager::maximize() {
  window()->perform(QUVREL_WINDOW_MAXIMIZE);
  co_return;
}

QCoro::Task<> RunnerWindowManager::show() {
  window()->perform(QUVREL_WINDOW_SHOW);
  co_return;
}

QCoro::Task<> RunnerWindowManager::focus() {
  window()->perform(QUVREL_WINDOW_FOCUS);
  if (view_) view_->setFocus(Qt::ActiveWindowFocusReason);
  co_return;
}

double RunnerWindowManager::devicePixelRatio() const { return view_ ? view_->devicePixelRatioF() : 1.0; }

RunnerWindowControls::RunnerWindowControls(std::weak_ptr<RunnerWindow> window, QObject* parent)
    : WindowControls(parent), window_(std::move(window)) {
  // Seeds the remembered value, so that the first stateChanged() signals only a real change.
  maximized_ = isMaximized();
}

bool RunnerWindowControls::has(unsigned stateBit) const {
  const std::shared_ptr<RunnerWindow> window = window_.lock();
  return window && window->has(stateBit);
}

void RunnerWindowControls::perform(QuvrelWindowAction action) {
  if (const std::shared_ptr<RunnerWindow> window = window_.lock()) window->perform(action);
}

bool RunnerWindowControls::isFullScreen() const { return has(QUVREL_WINDOW_FULL_SCREEN); }
bool RunnerWindowControls::isMaximized() const { return has(QUVREL_WINDOW_MAXIMIZED); }
void RunnerWindowControls::startMove() { perform(QUVREL_WINDOW_START_MOVE); }
void RunnerWindowControls::maximize() { perform(QUVREL_WINDOW_MAXIMIZE); }
void RunnerWindowControls::restore() { perform(QUVREL_WINDOW_RESTORE); }
void RunnerWindowControls::minimize() { perform(QUVREL_WINDOW_MINIMIZE); }

// Plain resizes arrive here too, so only a flip of the maximised bit is signalled: state 1 to 3
// emits true, a further 3 nothing. The new value is stored before the signal, so a slot that leads
// back here does not emit it again.
void RunnerWindowControls::stateChanged() {
  const bool now = isMaximized();
  if (now == maximized_) return;
  maximized_ = now;
  Q_EMIT maximizedChanged(now);
}

// The point is in the view's logical coordinates. The walk goes from the deepest child up towards
// the view and the nearest match decides, so a button inside a drag area stays clickable while a
// plain label there drags the window.
QuvrelHitArea hitAreaAt(QWidget* view, QPoint point) {
  if (view == nullptr || !windowControlsReady() || !view->rect().contains(point)) return QUVREL_HIT_CLIENT;
  for (QWidget* widget = view->childAt(point); widget != nullptr && widget != view; widget = widget->parentWidget()) {
    if (qobject_cast<WindowDragArea*>(widget)) return QUVREL_HIT_CAPTION;
    // The press is this control's own, not the drag area's.
    if (qobject_cast<PressableArea*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
        (widget->focusPolicy() & Qt::ClickFocus))
      return QUVREL_HIT_CLIENT;
  }
  return QUVREL_HIT_CLIENT;
}

}  // namespace quvrel
