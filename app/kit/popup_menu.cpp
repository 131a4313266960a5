/*
 * Runs a popup menu as a widget that catches input over the window and holds a main panel and at
 * most one submenu panel. Mouse and keys meet in openSub, chooseRow and chooseSubRow; openIndex_
 * names the row whose submenu is open, and inSubmenu_ tells which panel the keys act on. Places
 * are worked out in window coordinates and converted to this widget's own when a panel is moved.
 * Each way of closing goes through one closer, made in showOverlayPopup, that acts only once.
 */
#include "kit/popup_menu.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "kit/appearance.h"
#include "kit/menu_panel.h"
#include "kit/overlay.h"

namespace quvrel {

// The window above the anchor's bottom edge stays uncovered: a bottom of 40.2 in a window 600 high
// gives top 41 and height 559. The clamp keeps the height from going negative when the anchor lies
// outside the window.
QRect PopupMenu::inputArea(std::optional<QRectF> anchor, QSize window) {
  const int top = anchor ? std::clamp(int(std::ceil(anchor->bottom())), 0, window.height()) : 0;
  return QRect(0, top, window.width(), window.height() - top);
}

PopupMenu::PopupMenu(QPointF point, std::vector<MenuItem> items, std::optional<QRectF> anchor, double tailOffset,
                     PopupCloser close, QWidget* parent)
    : QWidget(parent), point_(point), items_(std::move(items)), anchor_(anchor), tailOffset_(tailOffset),
      close_(std::move(close)) {
  setFocusPolicy(Qt::StrongFocus);
}

void PopupMenu::resizeEvent(QResizeEvent*) { layOut(); }

// The panel is built on the first resize, once the geometry is known; later calls only move it.
void PopupMenu::layOut() {
  QWidget* window = parentWidget() ? parentWidget() : this;
  const QSizeF W(window->size());
  const MenuPlacement place = placePopupMenu(point_, menuHeight(items_), W, tailOffset_, currentWindowStyle());
  // This widget starts at the top of its input area; the panel is placed in window coordinates.
  const QPointF origin = geometry().topLeft();
  if (!panel_) {
    panel_ = new MenuPanel(items_, place.tail, this);
    panel_->onHover = [this](int i) { hoverRow(i); };
    panel_->onChoose = [this](int i) { chooseRow(i); };
    panel_->show();
  }
  // The placement gives the corner of the visible box, while move() takes the corner of the panel
  // widget, so the box's offset inside it is subtracted too.
  panel_->move((place.topLeft - origin - MenuPanel::boxOrigin()).toPoint());
  openSub(openIndex_);
}

void PopupMenu::openSub(std::optional<int> index) {
  // A row that is out of range, disabled or without a submenu counts as no row, so callers may
  // pass an index unchecked.
  if (index && (*index < 0 || *index >= int(items_.size()) || !items_[*index].isEnabled() || items_[*index].submenu.empty()))
    index.reset();
  const bool changed = index != openIndex_;
  openIndex_ = index;
  // Asking again for the open row keeps its submenu. Otherwise the old panel goes, and the pointer
  // and inSubmenu_ are reset with it so that keys return to the main panel.
  if (changed || !index) {
    delete submenu_;
    submenu_ = nullptr;
    inSubmenu_ = false;
  }
  // With no submenu to open, the highlight stays where the caller put it.
  if (panel_) panel_->setHighlighted(openIndex_ ? openIndex_ : panel_->highlighted());
  if (!openIndex_ || submenu_ || !panel_) return;
  const std::vector<MenuItem>& sub = items_[*openIndex_].submenu;
  QWidget* window = parentWidget() ? parentWidget() : this;
  // Back to window coordinates, which placeSubmenu shares with the window size; the move below
  // undoes this.
  const QPointF parentTopLeft = panel_->pos() + MenuPanel::boxOrigin() + geometry().topLeft();
  const QPointF at = placeSubmenu(parentTopLeft, menuRowTop(items_, *openIndex_) - kMenuPadding, menuHeight(sub),
                                  QSizeF(window->size()));
  submenu_ = new MenuPanel(sub, -100, this);
  submenu_->onChoose = [this](int i) { chooseSubRow(i); };
  submenu_->move((at - geometry().topLeft() - MenuPanel::boxOrigin()).toPoint());
  submenu_->show();
}

void PopupMenu::hoverRow(int index) {
  // Hovering the row of the open submenu again must not disturb that submenu.
  if (openIndex_ == index) return;
  panel_->setHighlighted(index);
  openSub(items_[index].isEnabled() && !items_[index].submenu.empty() ? std::optional<int>(index) : std::nullopt);
}

void PopupMenu::chooseRow(int index) {
  const MenuItem& item = items_[index];
  if (!item.isEnabled()) return;
  if (!item.submenu.empty()) {
    openSub(index);
    return;
  }
  // Close first: the action may open another menu.
  const std::function<void()> action = item.action;
  // Action and closer are copied to locals because close() takes this menu out of the overlay;
  // after it, neither item nor a member is touched.
  PopupCloser close = close_;
  close();
  if (action) action();
}

void PopupMenu::chooseSubRow(int index) {
  if (!openIndex_) return;
  const MenuItem& item = items_[*openIndex_].submenu[index];
  // Submenus go one level deep: a row here that has its own submenu does nothing.
  if (!item.isEnabled() || !item.submenu.empty()) return;
  const std::function<void()> action = item.action;
  PopupCloser close = close_;
  close();
  if (action) action();
}

void PopupMenu::mousePressEvent(QMouseEvent* event) {
  // A press on the catcher (outside the panels) closes the menu.
  event->accept();
  PopupCloser close = close_;
  close();
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
  // A submenu opened by hovering or clicking leaves the keys with the main panel; only Right,
  // Return, Enter or Space moves them into it.
  MenuPanel* active = inSubmenu_ && submenu_ ? submenu_ : panel_;
  const std::vector<MenuItem>& rows = active->items();
  switch (event->key()) {
    case Qt::Key_Escape: {
      PopupCloser close = close_;
      close();
      return;
    }
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End: {
      // Home searches forward like Down and End backward like Up, but both without a starting row.
      const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Home;
      const bool jump = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
      const std::optional<int> next = nextEnabledRow(rows, jump ? std::nullopt : active->highlighted(), forward ? 1 : -1);
      if (active == panel_) {
        // Closes a submenu left open by the mouse before the highlight moves to another row.
        openSub(std::nullopt);
        panel_->setHighlighted(next);
      } else {
        submenu_->setHighlighted(next);
      }
      return;
    }
    case Qt::Key_Right:
      if (active == panel_ && panel_->highlighted() && !items_[*panel_->highlighted()].submenu.empty()) {
        openSub(panel_->highlighted());
        // openSub refuses a disabled row, so the submenu may be absent even though the row lists
        // one.
        if (submenu_) {
          inSubmenu_ = true;
          submenu_->setHighlighted(nextEnabledRow(submenu_->items(), std::nullopt, 1));
        }
      }
      return;
    case Qt::Key_Left:
      // Left hands the keys back to the main panel but leaves the submenu open, without a
      // highlight.
      if (active == submenu_) {
        inSubmenu_ = false;
        submenu_->setHighlighted(std::nullopt);
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (const std::optional<int> row = active->highlighted()) {
        if (active == submenu_) {
          chooseSubRow(*row);
        } else if (!items_[*row].submenu.empty()) {
          // Unlike a click, which only opens the submenu, the key also enters it and highlights a
          // first enabled row.
          openSub(*row);
          if (submenu_) {
            inSubmenu_ = true;
            submenu_->setHighlighted(nextEnabledRow(submenu_->items(), std::nullopt, 1));
          }
        } else {
          chooseRow(*row);
        }
      }
      return;
    // An ignored key event goes on to the parent widget.
    default: event->ignore();
  }
}

PopupCloser showOverlayPopup(QWidget* context, QPointF point, std::vector<MenuItem> items, std::function<void()> onClosed,
                             double tailOffset, std::optional<QRectF> anchor) {
  Overlay* overlay = context ? Overlay::of(context) : nullptr;
  // Without an overlay nothing opens: the caller gets a closer that does nothing, and onClosed is
  // not called.
  if (!overlay) return [] {};
  // The closer is copied into the menu, the overlay and the caller, so its flag and menu pointer
  // are shared by all copies. The pointer is filled in later, because the menu needs the closer to
  // be constructed.
  auto closed = std::make_shared<bool>(false);
  auto entry = std::make_shared<QPointer<PopupMenu>>();
  PopupCloser close = [closed, entry, onClosed = std::move(onClosed)] {
    // The flag is set before the removal, so a closer called again from within it returns at once
    // and onClosed runs a single time.
    if (*closed) return;
    *closed = true;
    // QPointer turns null once the menu is destroyed; the removal is then skipped, but onClosed
    // still runs.
    if (PopupMenu* menu = *entry) {
      if (Overlay* o = qobject_cast<Overlay*>(menu->parentWidget())) o->remove(menu);
    }
    if (onClosed) onClosed();
  };
  auto* menu = new PopupMenu(point, std::move(items), anchor, tailOffset, close);
  *entry = menu;
  overlay->insert(menu, true, [anchor](QSize size) { return PopupMenu::inputArea(anchor, size); }, close);
  // Focus is what brings key presses to keyPressEvent.
  menu->setFocus(Qt::PopupFocusReason);
  return close;
}

void showContextMenuAt(QWidget* context, QPointF point, std::vector<MenuItem> items) {
  showOverlayPopup(context, contextMenuPoint(point, currentWindowStyle()), std::move(items), [] {}, 16);
}

// The anchor serves only to find the point and tail offset. It is not passed on, so the menu's
// input area covers the whole window, the anchor included.
PopupCloser popupPlacement(QWidget* context, const QRectF& anchor, std::vector<MenuItem> items,
                           std::function<void()> onClose) {
  const QWidget* window = context ? context->window() : nullptr;
  const double height = window ? window->height() : 0;
  const AnchoredPlacement place = anchoredPlacement(anchor, menuHeight(items), height, currentWindowStyle());
  return showOverlayPopup(context, place.point, std::move(items), std::move(onClose), place.tailOffset);
}

}  // namespace quvrel
