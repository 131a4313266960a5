#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quvrel {

// Lets a small control cast a shadow wider than itself: the shadow is painted on the parent,
// after the parent's own painting and before the children, so it is never cut at the control's
// edge. The painter function works in the control's coordinates.
class OutsetShadow : public QObject {
 public:
  using Paint = std::function<void(QPainter&)>;
  OutsetShadow(QWidget* owner, QMargins extent, Paint paint);
  // The area of the parent to repaint after the control's shadow changed.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach();
  QPointer<QWidget> owner_;
  QPointer<QWidget> parent_;
  QMargins extent_;
  Paint paint_;
};

}  // namespace quvrel
