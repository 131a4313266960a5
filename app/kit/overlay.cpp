/*
 * Keeps one widget stretched over a window and stacks entries on it as children. insert and remove
 * change the entry list, and both go through refreshInput, which works out from the current
 * entries where the overlay takes the pointer. A window resize arrives through the event filter,
 * whose setGeometry leads to resizeEvent, and there the entries' areas are computed anew.
 */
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

QRect Overlay::areaOf(const Entry& e) const { return e.area ? e.area(size()) : rect(); }

void Overlay::insert(QWidget* entry, bool takesInput, Area area, std::function<void()> dismiss) {
  entry->setParent(this);
  // The area function is moved into the list here, so the geometry below is taken from the stored
  // entry; the parameter no longer holds it.
  entries_.push_back({entry, takesInput, std::move(area), std::move(dismiss)});
  entry->setGeometry(areaOf(entries_.back()));
  if (!takesInput) entry->setAttribute(Qt::WA_TransparentForMouseEvents);
  entry->show();
  entry->raise();
  refreshInput();
  raise();
}

void Overlay::remove(QWidget* entry) {
  // Entries whose widget has already been destroyed are swept out in the same pass.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [entry](const Entry& e) { return e.widget == entry || e.widget.isNull(); }),
                 entries_.end());
  if (entry && entry->parent() == this) {
    entry->hide();
    // Deletion is deferred, so an entry can ask for its own removal from within one of its event
    // handlers.
    entry->deleteLater();
  }
  refreshInput();
}

int Overlay::routeCount() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.widget && e.takesInput; }));
}

void Overlay::dismissRoutes() {
  // Dismissing may remove entries (and a menu's callback may open nothing new): work on a copy.
  std::vector<Entry> routes;
  for (const Entry& e : entries_)
    if (e.widget && e.takesInput) routes.push_back(e);
  // The copies hold guarded pointers, so an entry destroyed by an earlier dismissal reads as null
  // and is skipped.
  for (const Entry& e : routes) {
    if (!e.widget) continue;
    if (e.dismiss)
      e.dismiss();
    else
      remove(e.widget);
  }
}

bool Overlay::contains(const QWidget* entry) const {
  return std::any_of(entries_.begin(), entries_.end(), [entry](const Entry& e) { return e.widget == entry; });
}

void Overlay::refreshInput() {
  QRegion input;
  bool full = false;
  for (const Entry& e : entries_) {
    if (e.widget.isNull() || !e.takesInput) continue;
    const QRect a = areaOf(e);
    input += a;
    // Only a single area covering everything sets this; two halves that together fill the overlay
    // still get a mask, which then spans all of it.
    full = full || a.contains(rect());
  }
  setAttribute(Qt::WA_TransparentForMouseEvents, input.isEmpty());
  // A mask limits the overlay to the input areas, so the rest of the window stays live.
  if (input.isEmpty() || full)
    clearMask();
  else
    setMask(input);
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
    if (e.widget) e.widget->setGeometry(areaOf(e));
  refreshInput();
  QWidget::resizeEvent(event);
}

}  // namespace quvrel
