#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

namespace quvrel {

// x within 0..max(bounds width − width, 0) and y within 0..max(bounds height − height, 0).
QPointF clampOffsetToArea(QPointF position, QSizeF windowSize, QSizeF bounds);

// Where the floating windows of the workspace stand: the editor keeps these places, the grips move
// them. A window without a place stands at its default.
class FloatingWindowPlaces {
 public:
  virtual ~FloatingWindowPlaces() = default;
  virtual std::optional<QPointF> position(const QString& id) const = 0;
  // Its remembered size; 0 by 0 when none is known.
  virtual QSizeF size(const QString& id) const = 0;
  // Each change tells the places' observers.
  virtual void setPlace(const QString& id, QPointF position, std::optional<QSizeF> size) = 0;
  virtual void resetPlace(const QString& id) = 0;
  // The floating window's current box in the work area, when it is on screen.
  virtual std::optional<QRectF> layoutBox(const QString& id) const = 0;
  virtual void saveWindowLayout() = 0;
};

// The grip by which a floating window is dragged; a double click sends the window back to its
// default place. Every drag end and double click saves the places.
class WindowMoveHandle : public QWidget {
  Q_OBJECT
 public:
  WindowMoveHandle(FloatingWindowPlaces* places, QString id, QSizeF workArea, QSize gripSize, double iconSize,
                   QWidget* parent = nullptr);
  void setWorkArea(QSizeF workArea) { workArea_ = workArea; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  FloatingWindowPlaces* places_;
  QString id_;
  QSizeF workArea_;
  double iconSize_;
  std::optional<QPointF> dragFrom_;  // the pointer's global position at the last step
  bool dragging_ = false;
};

}  // namespace quvrel
