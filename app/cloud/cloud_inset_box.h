#pragma once

#include <QWidget>

namespace quvrel {

// A box on the theme's inset decoration: the cloud panel's account rows and the status card.
class CloudInsetBox : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quvrel
