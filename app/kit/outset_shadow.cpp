#include "kit/outset_shadow.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace quvrel {

OutsetShadow::OutsetShadow(QWidget* owner, QMargins extent, Paint paint)
    : QObject(owner), owner_(owner), extent_(extent), paint_(std::move(paint)) {
  owner->installEventFilter(this);
  attach();
}

void OutsetShadow::attach() {
  QWidget* parent = owner_ ? owner_->parentWidget() : nullptr;
  if (parent == parent_) return;
  if (parent_) parent_->removeEventFilter(this);
  parent_ = parent;
  if (parent_) parent_->installEventFilter(this);
}

void OutsetShadow::refresh() {
  if (owner_ && parent_) parent_->update(owner_->geometry().marginsAdded(extent_));
}

bool OutsetShadow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_) {
    switch (event->type()) {
      case QEvent::ParentChange: attach(); break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        if (parent_) parent_->update();
        break;
      default: break;
    }
    return false;
  }
  if (watched == parent_ && event->type() == QEvent::Paint && owner_ && owner_->isVisible() && paint_) {
    // The parent paints first; the shadow goes over it, under the control.
    static_cast<QObject*>(parent_.data())->event(event);  // the parent paints itself first
    QPainter p(parent_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRegion(static_cast<QPaintEvent*>(event)->region());
    p.translate(owner_->pos());
    paint_(p);
    return true;
  }
  return false;
}

}  // namespace quvrel
