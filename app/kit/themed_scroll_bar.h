#pragma once

#include <QColor>
#include <QScrollBar>

#include <optional>

class QAbstractScrollArea;
class QScrollArea;

namespace quvrel {

// The kit's scroll bar: a thin rounded thumb in the ink's shade over a clear track, a little
// stronger while hovered or dragged; no arrows.
class ThemedScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit ThemedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // The thumb's box for the current value, in the bar's coordinates.
  QRectF thumbRect() const;
  // The thumb's colour in the current theme and state.
  QColor thumbColour() const;

  static constexpr int kThickness = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double valueAt(double along) const;
  bool hovered_ = false;
  std::optional<double> grab_;  // where on the thumb the drag holds it
};

// Gives the scroll area the kit's bars, both ways; they follow the theme as it changes.
void useThemedScrollBars(QAbstractScrollArea* area);

// A vertical scroll area with the kit's bars, without frame or background, around the content,
// which takes the area's width.
QScrollArea* themedScrollArea(QWidget* content, QWidget* parent = nullptr);

}  // namespace quvrel
