/*
 * Turns a left press on the strip into a system move of the window, and a double click into
 * maximise or restore. The press only stores its position; the move starts once the pointer has
 * gone the platform's drag distance, so a slightly shaky click leaves the window alone.
 */
#include "kit/window_drag_area.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "kit/window_controls.h"

namespace quvrel {

WindowDragArea::WindowDragArea(QWidget* child, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  if (child) row->addWidget(child);
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
  if (windowControlsReady() && WindowControls::current() && event->button() == Qt::LeftButton)
    pressAt_ = event->position().toPoint();
  // Ignoring the event lets it go on to the parent widget, even when the position was stored.
  event->ignore();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_) return event->ignore();
  // The distance is the sum of both axes: 6 across and 5 down count as 11.
  if ((event->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  // Cleared before the move begins, so one press starts at most one move.
  pressAt_.reset();
  // Looked up again because the service may have gone or changed since the press.
  WindowControls* manager = WindowControls::current();
  if (windowControlsReady() && manager && !manager->isFullScreen()) manager->startMove();
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
  pressAt_.reset();
  event->ignore();
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
  pressAt_.reset();
  WindowControls* manager = WindowControls::current();
  if (!windowControlsReady() || !manager || event->button() != Qt::LeftButton) return event->ignore();
  if (manager->isMaximized())
    manager->restore();
  else
    manager->maximize();
}

}  // namespace quvrel
