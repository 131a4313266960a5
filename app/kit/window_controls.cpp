/*
 * Holds the process-wide ready flag and the window service in use, and implements that service
 * over a Qt top-level window. Requests go directly to the widget, or to its native window for a
 * move. Changes of state come back through an event filter, which turns them into
 * maximizedChanged.
 */
#include "kit/window_controls.h"

#include <QEvent>
#include <QWindow>

#include <atomic>

namespace quvrel {

namespace {
std::atomic<bool> gControlsReady{false};
// The QPointer turns null when the service is destroyed, so current() then returns null instead of
// a dangling pointer.
QPointer<WindowControls>& managerSlot() {
  static QPointer<WindowControls> manager;
  return manager;
}
}  // namespace

bool windowControlsReady() { return gControlsReady.load(); }
void setWindowControlsReady(bool ready) { gControlsReady.store(ready); }

WindowControls* WindowControls::current() { return managerSlot(); }
void WindowControls::setCurrent(WindowControls* manager) { managerSlot() = manager; }


// The window becomes the QObject parent too and deletes this service with itself. It is
// dereferenced here, so it must not be null.
QtWindowControls::QtWindowControls(QWidget* window) : WindowControls(window), window_(window) {
  window->installEventFilter(this);
  maximized_ = window->isMaximized();
}

bool QtWindowControls::isFullScreen() const { return window_ && window_->isFullScreen(); }
bool QtWindowControls::isMaximized() const { return window_ && window_->isMaximized(); }

void QtWindowControls::startMove() {
  // The native handle is null until Qt has created the window, and a move asked for before then
  // does nothing.
  if (window_ && window_->windowHandle()) window_->windowHandle()->startSystemMove();
}

void QtWindowControls::maximize() {
  if (window_) window_->showMaximized();
}

void QtWindowControls::restore() {
  if (window_) window_->showNormal();
}

void QtWindowControls::minimize() {
  if (window_) window_->showMinimized();
}

bool QtWindowControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange) {
    const bool now = window_->isMaximized();
    // Minimising or going full screen also sends WindowStateChange; comparing with the last known
    // state signals only a real flip.
    if (now != maximized_) {
      maximized_ = now;
      Q_EMIT maximizedChanged(now);
    }
  }
  return WindowControls::eventFilter(watched, event);
}

}  // namespace quvrel
