#pragma once

#include <QWidget>

#include <functional>

#include "tools/colour_math.h"
#include "tools/colour_wheel_painter.h"

namespace quvrel {

// The picker's hue ring and saturation/value square, 250 × 250. A drag that starts on the ring
// turns the hue, one that starts in the square sets saturation and value; each step hands the new
// HSV to onChange, and the end of a drag that started on either calls onEnd.
class ColourWheel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 250;

  ColourWheel(std::function<void(HsvColor)> onChange, std::function<void()> onEnd, QWidget* parent = nullptr);

  void setHsv(const HsvColor& hsv);
  const HsvColor& hsv() const { return painter_.hsv; }
  WheelGeometry geometry() const { return WheelGeometry{double(kSide)}; }
  WheelDragTarget dragTarget() const { return target_; }

  // The drag, in the wheel's coordinates; the mouse drives them.
  void startDrag(QPointF point);
  void moveDrag(QPointF point);
  void endDrag();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void(HsvColor)> onChange_;
  std::function<void()> onEnd_;
  ColourWheelPainter painter_;
  WheelDragTarget target_ = WheelDragTarget::none;
};

}  // namespace quvrel
