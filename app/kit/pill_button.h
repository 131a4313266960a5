#pragma once

#include <QColor>
#include <QString>

#include "kit/pressable_area.h"

namespace quvrel {

// The ink veil of a pill button, composited over the window's background into one opaque colour:
// ink at alpha 0.12 while hovered, 0.05 otherwise.
QColor pillButtonFill(bool hovered);

// A small rounded button of the studio's popovers: an optional 16 px icon and a one-line label,
// 34 high and as narrow as its content; a label with no room is cut with an ellipsis.
class PillButton : public PressableArea {
  Q_OBJECT
 public:
  PillButton(QString label, QString icon, Action action, QWidget* parent = nullptr);
  const QString& text() const { return label_; }
  void setText(const QString& label);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHeight = 34;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_, icon_;
};

}  // namespace quvrel
