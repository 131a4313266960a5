#pragma once

#include <QWidget>

namespace quvrel {

// The kit's gallery: every control, painter, decoration and icon in the current style, with a
// bar to switch style, accent and light or dark. Used for screenshots and by a rendering test.
class KitGallery : public QWidget {
  Q_OBJECT
 public:
  // Page 0: theme, painters, icons, tips and pressable areas; page 1: buttons, dialogs and forms;
  // page 2: cards, selectors, sliders, rows, chips, marks and menus; page 3: menu rows, choice
  // tiles, page cards and the small buttons of dialogs and panels; page 4: the studio's popover
  // controls and the settings screen's fields.
  explicit KitGallery(int page = 0, QWidget* parent = nullptr);
  static constexpr int kPages = 5;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quvrel
