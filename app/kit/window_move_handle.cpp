/*
 * Drags a floating window by a small grip, working entirely on the stored places and never on the
 * window widget. A press stores the window's current box, each move shifts the stored position by
 * the pointer's step, and the release saves the layout once. A double click resets the place and
 * saves as well.
 */
#include "kit/window_move_handle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "kit/app_palette.h"
#include "kit/hover_tip.h"
#include "kit/kit_text.h"
#include "kit/svg_icon.h"

namespace quvrel {

// With bounds 800 wide, a window 300 wide may stand at x 0 to 500. One 900 wide gets the range 0
// to 0: the inner max keeps the upper limit from falling below the lower one, which std::clamp
// requires.
QPointF clampOffsetToArea(QPointF position, QSizeF windowSize, QSizeF bounds) {
  return {std::clamp(position.x(), 0.0, std::max(bounds.width() - windowSize.width(), 0.0)),
          std::clamp(position.y(), 0.0, std::max(bounds.height() - windowSize.height(), 0.0))};
}

// The places are held by plain pointer and not owned; they may be null, but must otherwise outlive
// the handle.
WindowMoveHandle::WindowMoveHandle(FloatingWindowPlaces* places, QString id, QSizeF workArea, QSize gripSize,
                                   double iconSize, QWidget* parent)
    : QWidget(parent), places_(places), id_(std::move(id)), workArea_(workArea), iconSize_(iconSize) {
  setFixedSize(gripSize);
  setCursor(Qt::OpenHandCursor);
  const QString text = kitText(QStringLiteral("move_window"));
  setAccessibleName(text);
  new HoverTip(this, {text, {}, {}, std::nullopt});
}

void WindowMoveHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintIcon(p, rect(), QStringLiteral("poignee"), iconSize_, AppPalette::current().faint);
}

void WindowMoveHandle::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Without places to keep (a window shown on its own) the handle moves nothing.
  if (event->button() != Qt::LeftButton || !places_) return;
  dragging_ = true;
  // Global coordinates stay valid while the handle itself travels with the window.
  dragFrom_ = event->globalPosition();
  // A window still at its default may have no stored position, and the moves need one to add their
  // step to.
  if (const auto box = places_->layoutBox(id_)) places_->setPlace(id_, box->topLeft(), box->size());
}

void WindowMoveHandle::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!dragging_ || !dragFrom_) return;
  const QPointF delta = event->globalPosition() - *dragFrom_;
  // Each move measures from the previous one, so after overshooting an edge the window moves again
  // as soon as the pointer turns back.
  dragFrom_ = event->globalPosition();
  const std::optional<QPointF> position = places_->position(id_);
  if (!position) return;
  places_->setPlace(id_, clampOffsetToArea(*position + delta, places_->size(id_), workArea_), std::nullopt);
}

void WindowMoveHandle::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!dragging_) return;
  dragging_ = false;
  dragFrom_.reset();
  places_->saveWindowLayout();
}

void WindowMoveHandle::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  // The release that ends the double click then returns early and does not save a second time.
  dragging_ = false;
  if (!places_) return;
  places_->resetPlace(id_);
  places_->saveWindowLayout();
}

}  // namespace quvrel
