#pragma once

#include <QPointer>
#include <QWidget>

#include "kit/menu_item.h"

#include <functional>
#include <memory>
#include <optional>

namespace quvrel {

class MenuPanel;

// Closes a shown popup: the first call removes it and then runs its close callback; later calls
// do nothing.
using PopupCloser = std::function<void()>;

// A menu in the window's overlay, kept inside the window, with one level of submenus. A tap on
// the catcher behind it (below the anchor, or the whole window without one) closes it; Escape
// closes it; Up, Down, Home and End move through the enabled rows, Right and Enter open a
// submenu, Left closes it, Enter and Space choose.
class PopupMenu : public QWidget {
  Q_OBJECT
 public:
  PopupMenu(QPointF point, std::vector<MenuItem> items, std::optional<QRectF> anchor, double tailOffset,
            PopupCloser close, QWidget* parent = nullptr);

  MenuPanel* panel() const { return panel_; }
  MenuPanel* submenuPanel() const { return submenu_; }
  std::optional<int> openSubmenu() const { return openIndex_; }
  // The area of the window the menu takes the pointer in (from the anchor's bottom down).
  static QRect inputArea(std::optional<QRectF> anchor, QSize window);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();
  void hoverRow(int index);
  void chooseRow(int index);
  void chooseSubRow(int index);
  void openSub(std::optional<int> index);

  QPointF point_;
  std::vector<MenuItem> items_;
  std::optional<QRectF> anchor_;
  double tailOffset_;
  PopupCloser close_;
  MenuPanel* panel_ = nullptr;
  MenuPanel* submenu_ = nullptr;
  std::optional<int> openIndex_;
  bool inSubmenu_ = false;  // the keyboard is in the submenu
};

// Puts a popup menu at a point of the context's window (window coordinates) and returns its
// closer, which then calls onClosed.
PopupCloser showOverlayPopup(QWidget* context, QPointF point, std::vector<MenuItem> items, std::function<void()> onClosed,
                             double tailOffset, std::optional<QRectF> anchor = std::nullopt);

// A context menu at the pointer; it closes itself.
void showContextMenuAt(QWidget* context, QPointF point, std::vector<MenuItem> items);

// A menu below the anchor (window coordinates), or above it when it does not fit below.
PopupCloser popupPlacement(QWidget* context, const QRectF& anchor, std::vector<MenuItem> items,
                           std::function<void()> onClose);

}  // namespace quvrel
