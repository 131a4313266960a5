#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "kit/menu_item.h"
#include "kit/popup_menu.h"

#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

class PressableArea;

// A named menu of the bar; its items are built each time it opens.
struct MenuBarEntry {
  QString title;
  std::function<std::vector<MenuItem>()> build;
};

// The width the title buttons need: 30 + the titles at Geist 13 + 20.
double menuBarTitlesWidth(const QStringList& titles);
bool menuBarIsCompact(double maxWidth, double titlesWidth, bool hasTrailing);
// The room left for the centred title (shown only when above 60).
double menuBarTitleRoom(double maxWidth, bool compact, double leftGroupWidth);

// The 36 px bar of named menus at the top of a window; it folds into one menu button when the
// window is too narrow and centres a title in the free space. Dragging its empty parts moves the
// window.
class MenuBar : public QWidget {
  Q_OBJECT
 public:
  MenuBar(std::vector<MenuBarEntry> entries, QString title = {}, QWidget* trailing = nullptr, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  bool isCompact() const { return compact_; }
  std::optional<int> openMenu() const { return open_; }
  PressableArea* titleButton(int index) const { return buttons_.at(size_t(index)); }
  PressableArea* compactButton() const { return compactButton_; }
  void openEntry(int index);
  void closeMenu();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refreshCompact();
  void openCompact();
  double leftGroupWidth() const;

  std::vector<MenuBarEntry> entries_;
  QString title_;
  QWidget* trailing_;
  QWidget* logo_;
  std::vector<PressableArea*> buttons_;
  PressableArea* compactButton_;
  std::optional<int> open_;
  PopupCloser closer_;
  bool compact_ = false;
  double titlesWidth_ = 0;
};

}  // namespace quvrel
