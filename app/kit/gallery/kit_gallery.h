#pragma once

#include <QWidget>

namespace quvrel {

// The kit's gallery: every control, painter, decoration and icon in the current style, with a
// bar to switch style, accent and light or dark. Used for screenshots and by a rendering test.
class KitGallery : public QWidget {
  Q_OBJECT
 public:
  explicit KitGallery(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quvrel
