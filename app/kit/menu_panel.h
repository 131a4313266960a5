#pragma once

#include <QPainterPath>
#include <QWidget>

#include "kit/menu_item.h"

#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

// The column of menu rows in its themed box (264 wide, 6 of padding, rows 32, separators 11).
// The widget keeps kMargin around the box for its shadow and balloon tail.
class MenuPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMargin = 14;
  MenuPanel(std::vector<MenuItem> items, double tail, QWidget* parent = nullptr);

  void setHighlighted(std::optional<int> index);
  std::optional<int> highlighted() const { return highlighted_; }
  const std::vector<MenuItem>& items() const { return items_; }
  // The box's top-left inside the widget.
  static QPointF boxOrigin() { return {kMargin, kMargin}; }

  std::function<void(int)> onHover;
  std::function<void(int)> onChoose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::optional<int> rowAt(QPointF pos) const;
  QPainterPath outline() const;

  std::vector<MenuItem> items_;
  double tail_;
  std::optional<int> highlighted_;
  std::optional<int> hovered_;
};

}  // namespace quvrel
