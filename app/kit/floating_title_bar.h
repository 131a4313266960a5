#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

#include "kit/drag_grip.h"

namespace quvrel {

// The title bar of a small floating window over the workspace. A drag on it (its buttons take
// their own presses) moves the window from where it is shown by the pointer's movement: `place`
// is given each new top-left corner, and whoever lays the window out keeps it inside, so the
// window never jumps when a drag starts from a place that was kept inside. `dropped` is called
// once when a drag that moved the window ends.
class FloatingTitleBar : public DragGrip {
  Q_OBJECT
 public:
  FloatingTitleBar(QWidget* window, std::function<void(QPointF)> place, std::function<void()> dropped,
                   QWidget* parent = nullptr);

 private:
  QWidget* window_;
  QPointF placeAtPress_;
  QPointF movedSincePress_;
};

}  // namespace quvrel
