#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace quvrel {

// A part of a floating window that the pointer drags: the title bar that moves it, the grip that
// resizes it. Each move of the held pointer reports how far it went since the last one (screen
// pixels, so the window may move under it); the release reports the end of a drag that moved.
// Controls inside it take their own presses.
class DragGrip : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::function<void()> pressed;  // a drag may begin
    std::function<void(QPointF delta)> moved;
    std::function<void()> ended;
    std::function<void(QPainter&, QSizeF)> face;  // drawn under the children
    Qt::CursorShape idleCursor = Qt::OpenHandCursor;
    Qt::CursorShape dragCursor = Qt::ClosedHandCursor;
  };
  explicit DragGrip(Options options, QWidget* parent = nullptr);
  bool isDragging() const { return from_.has_value(); }

 protected:
  // For a subclass that needs itself in its callbacks.
  void setOptions(Options options);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options options_;
  std::optional<QPointF> from_;
  bool moved_ = false;
};

}  // namespace quvrel
