#pragma once

#include <QWidget>

#include "kit/animated_box.h"

namespace quvrel {

// The theme's check box, 18 × 18, showing a flag. It takes no pointer input: the row that holds
// it flips the flag.
class ThemedCheckBox : public QWidget {
  Q_OBJECT
 public:
  explicit ThemedCheckBox(bool checked, QWidget* parent = nullptr);
  void setChecked(bool checked);
  bool isChecked() const { return checked_; }

  static constexpr int kSide = 18;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool checked_;
  AnimatedBox box_{this, 120};
};

// The check box of an options row, showing the flag; the row toggles the value and refreshes it.
ThemedCheckBox* newSwitchRow(bool flag);

}  // namespace quvrel
