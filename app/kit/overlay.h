#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quvrel {

// The one layer above everything in a top-level window. It hosts hover tips, and the dialogs,
// popups and menus of the kit, as entries laid over the whole window. Entries that do not take
// input (hover tips) leave the pointer to the window below.
class Overlay : public QWidget {
  Q_OBJECT
 public:
  // The overlay of the widget's top-level window, created on first use.
  static Overlay* of(QWidget* widget);
  // The overlay of the window if it has one; never creates it.
  static Overlay* find(QWidget* widget);

  // The entry becomes a child above the earlier entries, covering the whole overlay or the part
  // that `area` gives for the overlay's size. Outside the areas of the entries that take input,
  // the pointer reaches the window below.
  using Area = std::function<QRect(QSize)>;
  // `dismiss` closes the entry the way its owner would (a dialog answers none, a menu runs its
  // close callback); without one, dismissing removes it.
  void insert(QWidget* entry, bool takesInput, Area area = {}, std::function<void()> dismiss = {});
  void remove(QWidget* entry);
  bool contains(const QWidget* entry) const;
  int entryCount() const { return int(entries_.size()); }
  // The entries that take input: the dialogs, popups and menus open above the window's screen.
  int routeCount() const;
  // Closes every such entry; hover tips stay.
  void dismissRoutes();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  explicit Overlay(QWidget* window);
  struct Entry {
    QPointer<QWidget> widget;
    bool takesInput;
    Area area;
    std::function<void()> dismiss;
  };
  QRect areaOf(const Entry& e) const;
  void refreshInput();
  std::vector<Entry> entries_;
};

}  // namespace quvrel
