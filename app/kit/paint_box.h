#pragma once

#include <QWidget>

#include <functional>

namespace quvrel {

// A widget that paints through a function of its painter and size: the host of the kit's painters.
class PaintBox : public QWidget {
  Q_OBJECT
 public:
  using Paint = std::function<void(QPainter&, QSizeF)>;
  PaintBox(QSize size, Paint paint, QWidget* parent = nullptr);
  void setPaint(Paint paint);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Paint paint_;
};

}  // namespace quvrel
