#include "kit/overlay.h"

#include <QChildEvent>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace quvrel {

Overlay* Overlay::find(QWidget* widget) {
  if (!widget) return nullptr;
  QWidget* window = widget->window();
  return window->findChild<Overlay*>(QString(), Qt::FindDirectChildrenOnly);
}

Overlay* Overlay::of(QWidget* widget) {
  if (!widget) return nullptr;
  if (Overlay* o = find(widget)) return o;
  return new Overlay(widget->window());
}

Overlay::Overlay(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("kitOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(window->rect());
  window->installEventFilter(this);
  show();
  raise();
}

void Overlay::insert(QWidget* entry, bool takesInput) {
  entry->setParent(this);
  entry->setGeometry(rect());
  entries_.push_back({entry, takesInput});
  if (!takesInput) entry->setAttribute(Qt::WA_TransparentForMouseEvents);
  entry->show();
  entry->raise();
  refreshInput();
  raise();
}

void Overlay::remove(QWidget* entry) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [entry](const Entry& e) { return e.widget == entry || e.widget.isNull(); }),
                 entries_.end());
  if (entry && entry->parent() == this) {
    entry->hide();
    entry->deleteLater();
  }
  refreshInput();
}

bool Overlay::contains(const QWidget* entry) const {
  return std::any_of(entries_.begin(), entries_.end(), [entry](const Entry& e) { return e.widget == entry; });
}

void Overlay::refreshInput() {
  const bool input = std::any_of(entries_.begin(), entries_.end(),
                                 [](const Entry& e) { return !e.widget.isNull() && e.takesInput; });
  setAttribute(Qt::WA_TransparentForMouseEvents, !input);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent()) {
    if (event->type() == QEvent::Resize) {
      setGeometry(static_cast<QWidget*>(watched)->rect());
    } else if (event->type() == QEvent::ChildAdded) {
      // Stay above widgets the window gains later.
      if (static_cast<QChildEvent*>(event)->child() != this) QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Overlay::resizeEvent(QResizeEvent* event) {
  for (const Entry& e : entries_)
    if (e.widget) e.widget->setGeometry(QRect(QPoint(0, 0), event->size()));
  QWidget::resizeEvent(event);
}

}  // namespace quvrel
