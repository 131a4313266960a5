#pragma once

#include <QSizeF>
#include <QString>

#include "kit/pressable_area.h"

class QPainter;

namespace quvrel {

// The 30 × 30 close button of dialogs and panels: the "fermer" icon at 15 on a face of the window
// style (an ink square, a ringed balloon circle, a tinted tone circle, else a box filled while
// hovered); a press moves it by 1, 1.
struct CloseButtonFace {
  bool hovered = false;
  bool pressed = false;
  bool operator==(const CloseButtonFace&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

class CloseButton : public PressableArea {
  Q_OBJECT
 public:
  static constexpr int kSide = 30;
  // The label is also the tip.
  CloseButton(const QString& label, Action action, QWidget* parent = nullptr);
};

}  // namespace quvrel
