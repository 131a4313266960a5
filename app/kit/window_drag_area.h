#pragma once

#include <QPoint>

#include <optional>
#include <QWidget>

namespace quvrel {

// The part of the application's own title bar by which the main window is moved; a double click
// maximises or restores it. Inert until the window controls are ready. Presses that the child's
// own controls take never reach it.
class WindowDragArea : public QWidget {
  Q_OBJECT
 public:
  explicit WindowDragArea(QWidget* child, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::optional<QPoint> pressAt_;
};

}  // namespace quvrel
