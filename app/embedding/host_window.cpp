/*
 * A bare top-level widget whose zero-margin layout stretches one replaceable view over the whole
 * client area.
 */
#include "embedding/host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace quvrel {

HostWindow::HostWindow(const QString& title, const QRect& geometry) {
  setWindowTitle(title);
  setGeometry(geometry);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void HostWindow::setContent(QWidget* view) {
  if (content_ == view) return;
  // content_ is a QPointer, so a view destroyed elsewhere already reads as null here.
  if (content_) layout()->removeWidget(content_);
  content_ = view;
  if (!view) return;
  view->setParent(this);
  layout()->addWidget(view);
  view->show();
  view->setFocus();
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // Accepting hides the window without deleting it.
  event->accept();
  if (quitOnClose_) QCoreApplication::exit(0);
}

}  // namespace quvrel
