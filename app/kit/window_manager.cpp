/*
 * Keeps the current window service and a ready flag that can only be switched on, and implements
 * the service over a Qt top-level window. Commands are passed to the widget and do nothing once it
 * is gone. The event filter watches the same widget and reports when its maximised state flips.
 */
#include "kit/window_manager.h"

#include <QEvent>
#include <QWindow>

namespace quvrel {

namespace {
// A guarded pointer, so destroying the registered service leaves null here and callers must check
// current() before use.
QPointer<WindowManager>& managerSlot() {
  static QPointer<WindowManager> manager;
  return manager;
}
bool& readySlot() {
  static bool ready = false;
  return ready;
}
}  // namespace

WindowManager* WindowManager::current() { return managerSlot(); }
void WindowManager::setCurrent(WindowManager* manager) { managerSlot() = manager; }

bool windowControlsReady() { return readySlot(); }
void setWindowControlsReady() { readySlot() = true; }

QtWindowManager::QtWindowManager(QWidget* window) : WindowManager(window), window_(window) {
  window->installEventFilter(this);
  // Taken at construction so that the first state change is compared with the window's real state;
  // a window already maximised causes no signal until it leaves that state.
  maximized_ = window->isMaximized();
}

bool QtWindowManager::isFullScreen() const { return window_ && window_->isFullScreen(); }
bool QtWindowManager::isMaximized() const { return window_ && window_->isMaximized(); }

void QtWindowManager::startMove() {
  // Moving is handed to the windowing system, which needs the native window; without one the call
  // does nothing.
  if (window_ && window_->windowHandle()) window_->windowHandle()->startSystemMove();
}

void QtWindowManager::maximize() {
  if (window_) window_->showMaximized();
}

void QtWindowManager::restore() {
  if (window_) window_->showNormal();
}

void QtWindowManager::minimize() {
  if (window_) window_->showMinimized();
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange) {
    const bool now = window_->isMaximized();
    if (now != maximized_) {
      maximized_ = now;
      Q_EMIT maximizedChanged(now);
    }
  }
  // The event is passed on in every case, so watching never keeps a state change from the window.
  return WindowManager::eventFilter(watched, event);
}

}  // namespace quvrel
