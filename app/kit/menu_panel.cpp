/*
 * Shows a list of menu items as a themed panel and turns pointer events into row numbers. The
 * pointer's row lives in hovered_ and the row set from outside in highlighted_; painting lights
 * both. onHover and onChoose hand row numbers to the owner, which decides what happens. The
 * outline is shared by shadow, fill and border, so they keep the same shape.
 */
#include "kit/menu_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "kit/card_surface.h"
#include "kit/decorative_painters.h"
#include "kit/menu_row_painter.h"
#include "kit/outset_shadow.h"
#include "kit/theme.h"

namespace quvrel {

MenuPanel::MenuPanel(std::vector<MenuItem> items, double tail, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), tail_(tail) {
  setMouseTracking(true);
  setFixedSize(int(kMenuWidth) + 2 * kMargin, int(std::ceil(menuHeight(items_))) + 2 * kMargin);
  // Soft shadows reach past the panel's margin: the parent paints them.
  new OutsetShadow(this, shadowExtent(raisedShadows()), [this](QPainter& p) {
    // The ink styles have no soft shadow; paintEvent draws their hard one inside the margin
    // instead.
    if (isInk(currentWindowStyle())) return;
    const QPainterPath path = outline();
    for (const Shadow& s : raisedShadows()) paintShadow(p, path, s);
  });
}

// Builds the box and, in the balloon styles, merges the tail into it so that fill and border treat
// both as one shape. A tail outside 0 to 264, such as the -100 that stands for none, is left out.
QPainterPath MenuPanel::outline() const {
  const WindowStyle k = currentWindowStyle();
  const QRectF box(boxOrigin(), QSizeF(kMenuWidth, menuHeight(items_)));
  QPainterPath path;
  const double radius = std::min(isBalloon(k) ? 18.0 : isTone(k) ? 12.0 : 3.0, box.height() / 2);
  path.addRoundedRect(box, radius, radius);
  if (isBalloon(k) && tail_ >= 0 && tail_ <= kMenuWidth)
    path = path.united(cardTailPath(box, CardTail{TooltipSide::below, QPointF(box.left() + tail_, 2)})).simplified();
  return path;
}

void MenuPanel::setHighlighted(std::optional<int> index) {
  if (highlighted_ == index) return;
  highlighted_ = index;
  update();
}

// Converts from widget to box coordinates first, so the margin round the box hits no row. Disabled
// rows are returned too; callers check for themselves.
std::optional<int> MenuPanel::rowAt(QPointF pos) const {
  const QPointF local = pos - boxOrigin();
  if (local.x() < 0 || local.x() >= kMenuWidth) return std::nullopt;
  return menuRowAt(items_, local.y());
}

void MenuPanel::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> row = rowAt(event->position());
  if (row != hovered_) {
    hovered_ = row;
    update();
    // Fires only when the pointer enters a different row, not on each move, and also for disabled
    // rows. Moving onto a separator or the padding clears hovered_ without a call.
    if (row && onHover) onHover(*row);
  }
}

void MenuPanel::leaveEvent(QEvent*) {
  // Only the pointer's row is cleared; a row set through setHighlighted stays lit.
  hovered_.reset();
  update();
}

// Accepting the press makes this widget receive the release and keeps the click from reaching the
// parent.
void MenuPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MenuPanel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const std::optional<int> row = rowAt(event->position());
  // The row under the release counts, whichever row was pressed, so sliding to another row before
  // letting go chooses that one.
  if (row && items_[*row].isEnabled() && onChoose) onChoose(*row);
}

void MenuPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const QRectF box(boxOrigin(), QSizeF(kMenuWidth, menuHeight(items_)));
  const QPainterPath outline = this->outline();
  if (isInk(k)) p.fillPath(outline.translated(4, 4), themeHardShadowColour());
  p.fillPath(outline, pal.surface);
  const double border = k == WindowStyle::inkBalloon || isInk(k) ? 2.5 : k == WindowStyle::balloon ? 2 : 1;
  QPen pen(isInk(k) || k == WindowStyle::balloon ? pal.ink : pal.lineStrong, border);
  pen.setJoinStyle(Qt::RoundJoin);
  p.strokePath(outline, pen);
  if (isBoard(k)) {
    p.save();
    p.translate(box.topLeft());
    CropMarksPainter{4, 8, pal.muted}.paint(p, box.size());
    p.restore();
  }

  // Must advance just as menuRowAt does, or clicks would land on a different row from the one
  // drawn.
  double y = box.top() + kMenuPadding;
  for (int i = 0; i < int(items_.size()); ++i) {
    const MenuItem& item = items_[i];
    if (item.separator) {
      p.fillRect(QRectF(box.left() + kMenuPadding + 4, y + 5, kMenuWidth - 2 * kMenuPadding - 8, 1),
                 isInk(k) ? withAlpha(pal.ink, 0.35) : pal.line);
      y += kMenuSeparatorHeight;
      continue;
    }
    p.save();
    p.translate(box.left() + kMenuPadding, y);
    MenuRowPainter::of(item, hovered_ == i || highlighted_ == i).paint(p, QSizeF(kMenuWidth - 2 * kMenuPadding, kMenuRowHeight));
    p.restore();
    y += kMenuRowHeight;
  }
}

}  // namespace quvrel
