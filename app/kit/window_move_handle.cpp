#include "kit/window_move_handle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "kit/app_palette.h"
#include "kit/hover_tip.h"
#include "kit/kit_text.h"
#include "kit/svg_icon.h"

namespace quvrel {

QPointF clampOffsetToArea(QPointF position, QSizeF windowSize, QSizeF bounds) {
  return {std::clamp(position.x(), 0.0, std::max(bounds.width() - windowSize.width(), 0.0)),
          std::clamp(position.y(), 0.0, std::max(bounds.height() - windowSize.height(), 0.0))};
}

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
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragFrom_ = event->globalPosition();
  if (const auto box = places_->layoutBox(id_)) {
    places_->positions()[id_] = box->topLeft();
    places_->sizes()[id_] = box->size();
  }
}

void WindowMoveHandle::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!dragging_ || !dragFrom_) return;
  const QPointF delta = event->globalPosition() - *dragFrom_;
  dragFrom_ = event->globalPosition();
  auto& positions = places_->positions();
  const auto it = positions.find(id_);
  if (it == positions.end()) return;
  const QSizeF size = places_->sizes().value(id_, QSizeF(0, 0));
  it.value() = clampOffsetToArea(it.value() + delta, size, workArea_);
  places_->notifyPlacesChanged();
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
  dragging_ = false;
  places_->positions().remove(id_);
  places_->sizes().remove(id_);
  places_->notifyPlacesChanged();
  places_->saveWindowLayout();
}

}  // namespace quvrel
