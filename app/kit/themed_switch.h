#pragma once

#include <QWidget>

#include "kit/tween.h"

namespace quvrel {

// The theme's on/off switch (its action belongs to the control that places it).
class ThemedSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit ThemedSwitch(bool on, QWidget* parent = nullptr);
  void setOn(bool on);
  bool isOn() const { return on_; }
  // Track radius and thumb side for the current kind.
  static double trackRadius();
  static double thumbSide();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_;
  Tween position_;
};

}  // namespace quvrel
