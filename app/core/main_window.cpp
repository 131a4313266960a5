/*
 * Fills the window with the palette's background and keeps one child widget stretched over it as
 * the window resizes. A replaced child is deleted from the event loop, not at once. The first
 * paint queues a signal.
 */
#include "core/main_window.h"

#include <QPainter>
#include <QTimer>

#include "kit/app_palette.h"

namespace quvrel {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("quvrel"));
  // Qt no longer clears the window beforehand, so paintEvent must fill all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MainWindow::setRootScreen(QWidget* screen) {
  if (root_ == screen) return;
  if (root_) root_->deleteLater();
  root_ = screen;
  if (root_) {
    root_->setParent(this);
    root_->setGeometry(rect());
    root_->show();
  }
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::current().background);
  if (!firstFrame_) {
    firstFrame_ = true;
    QTimer::singleShot(0, this, &MainWindow::firstFrameDrawn);
  }
}

void MainWindow::resizeEvent(QResizeEvent*) {
  if (root_) root_->setGeometry(rect());
}

}  // namespace quvrel
