#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "bridge/engine_records.h"
#include "core/window_places.h"
#include "kit/pressable_area.h"

class QScrollArea;
class QHBoxLayout;

namespace quvrel {

class DragGrip;
class IconButton;
class PageGrid;
class PagesEditor;
class TextView;

// The panel's small icon button: 26 wide, icon 14, corner radius 7, in the secondary text colour;
// the tip text is also its label.
IconButton* pageBarButton(const QString& tip, const QString& icon, std::function<void()> action, QWidget* parent);

// One page in the bar view: its two-digit number (a book for the cover), drawn current for the
// open page; a tap opens the page.
class PageTile : public PressableArea {
  Q_OBJECT
 public:
  static constexpr int kWidth = 34, kHeight = 30;
  explicit PageTile(quint64 pageId, QWidget* parent = nullptr);
  quint64 pageId() const { return pageId_; }
  void setPage(const QString& number, bool cover, bool current, const QString& tip);
  const QString& number() const { return number_; }
  bool isCover() const { return cover_; }
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 private:
  void paintFace(QPainter& painter, const QRectF& box, bool hovered);
  quint64 pageId_;
  QString number_;
  bool cover_ = false;
  bool current_ = false;
};

// The pages of the open album beside the drawing, in one of three views: a movable, resizable
// window of page thumbnails, the same filling the workspace, or a slim strip of numbered tiles at
// its bottom. It keeps nothing of its own: the view, place and size are the editor's, and it
// places itself in its parent (the workspace) at every change; the shell shows and hides it.
class PagesPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRadius = 14;

  explicit PagesPanel(PagesEditor& editor, QWidget* parent = nullptr);

  // Sets the view, then writes the window places.
  void setView(PagesView view);
  // Drags of the header and of the resize grip (window view); each notifies.
  void moveWindow(QPointF delta);
  void resizeWindow(QPointF delta);

  DragGrip* header() const { return header_; }
  TextView* titleView() const { return title_; }
  TextView* countView() const { return count_; }
  IconButton* shrinkButton() const { return shrink_; }
  IconButton* growButton() const { return grow_; }  // "pages_grow" or "pages_restore"
  IconButton* closeButton() const { return close_; }
  PageGrid* grid() const { return grid_; }
  TextView* noneText() const { return none_; }
  DragGrip* resizeGrip() const { return grip_; }
  QWidget* bar() const { return bar_; }
  IconButton* barGrowButton() const { return barGrow_; }
  IconButton* barCloseButton() const { return barClose_; }
  QList<PageTile*> barTiles() const;

  // Reads the editor again and places itself.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QSizeF area() const;
  void layOut();
  void refreshBar();
  double barWidth() const;

  PagesEditor& editor_;
  QWidget* frame_;
  DragGrip* header_;
  TextView* title_;
  TextView* count_;
  IconButton* shrink_;
  IconButton* grow_;
  IconButton* close_;
  PageGrid* grid_;
  TextView* none_;
  DragGrip* grip_;
  QWidget* bar_;
  IconButton* barGrow_;
  QScrollArea* barScroll_;
  QHBoxLayout* barRow_;
  IconButton* barClose_;
  QHash<quint64, PageTile*> barTiles_;
  QList<quint64> barOrder_;
  QObject* watchedParent_ = nullptr;
};

}  // namespace quvrel
