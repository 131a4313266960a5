#pragma once

#include <QString>

#include "kit/pressable_area.h"

namespace quvrel {

// An on/off row of the floating guide windows: 32 high, the icon at 15, then the label cut with
// an ellipsis. An on row has a 1.5 border in the selected colours; an off row a 1 border and a
// hover fill. A tap runs the action and shows the row flipped until the owner says otherwise.
class GuideToggleRow : public PressableArea {
  Q_OBJECT
 public:
  static constexpr int kHeight = 32;
  GuideToggleRow(QString icon, QWidget* parent = nullptr);
  void setRow(const QString& label, bool on, Action action);
  bool isOn() const { return on_; }
  const QString& text() const { return label_; }
  QSize sizeHint() const override { return {200, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_, label_;
  bool on_ = false;
  Action action_;
};

}  // namespace quvrel
