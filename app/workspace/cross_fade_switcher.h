#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace quvrel {

// Shows one child at a time over its whole area. A switch cross-fades: the new child is shown at
// once under a picture of the old one, which fades out over the duration. Children are kept
// (hidden) when they leave, so they are built once.
class CrossFadeSwitcher : public QWidget {
  Q_OBJECT
 public:
  explicit CrossFadeSwitcher(int durationMs, QWidget* parent = nullptr);

  void setCurrent(QWidget* child);
  QWidget* current() const { return current_; }
  bool isFading() const { return fade_.state() == QAbstractAnimation::Running; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Veil;
  QPointer<QWidget> current_;
  Veil* veil_;
  QVariantAnimation fade_;
};

}  // namespace quvrel
