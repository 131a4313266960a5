#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace quvrel {

// The title bar of a small floating window over the workspace. A drag on it (its buttons take
// their own presses) moves the window from where it is shown by the pointer's movement: `place`
// is given each new top-left corner, and whoever lays the window out keeps it inside, so the
// window never jumps when a drag starts from a place that was kept inside. `dropped` is called
// once when a drag that moved the window ends.
class FloatingTitleBar : public QWidget {
  Q_OBJECT
 public:
  FloatingTitleBar(QWidget* window, std::function<void(QPointF)> place, std::function<void()> dropped,
                   QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* window_;
  std::function<void(QPointF)> place_;
  std::function<void()> dropped_;
  std::optional<QPointF> pressedAt_;
  QPointF placeAtPress_;
  bool moved_ = false;
};

}  // namespace quvrel
