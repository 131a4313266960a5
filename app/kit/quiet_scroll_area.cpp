/*
 * Sets up a QScrollArea and gives it an empty content widget, which the scroll area then owns.
 */
#include "kit/quiet_scroll_area.h"

#include <QScrollArea>

namespace quvrel {

QScrollArea* quietScrollArea(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content is not fitted to the viewport: its own size, set by the caller, decides how far it
  // scrolls.
  scroll->setWidgetResizable(false);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace quvrel
