#pragma once

#include <QWidget>

#include "canvas/sheet_miniature.h"

namespace quvrel {

class FloatingWindowPlaces;
class HoverTip;
class IconButton;
class MinimapCloseControl;
class MinimapEditor;
class WindowMoveHandle;

// The map of the minimap: the sheet and the view's outline (MinimapPainter), repainted whenever
// the canvas changes, from a small copy of the sheet updated with the tiles that changed. A tap
// or each step of a drag shows that sheet point in the canvas.
class MinimapView : public QWidget {
  Q_OBJECT
 public:
  explicit MinimapView(MinimapEditor& editor, QWidget* parent = nullptr);
  const SheetMiniature& miniature() const { return miniature_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSizeF viewSize() const;
  void showAt(QPointF onMap);

  MinimapEditor& editor_;
  SheetMiniature miniature_;
  bool dragging_ = false;
};

// The minimap: the floating window "carte" of the workspace, the whole sheet 150 px on its longer
// side under a header that moves it (its place is remembered) and a close button (N). The shell
// places it; it measures itself from the sheet's size.
class MinimapWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 22, kPadding = 5, kCloseSide = 20;
  static constexpr double kRadius = 12;

  MinimapWindow(MinimapEditor& editor, FloatingWindowPlaces* places, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // The map's size: the sheet's, or 150 × 100 (an empty map) while the sheet has no size.
  QSize mapSize() const;

  WindowMoveHandle* moveHandle() const { return handle_; }
  IconButton* closeButton() const { return close_; }
  MinimapCloseControl* closeControl() const { return closeControl_; }
  MinimapView* map() const { return map_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void layOut();

  MinimapEditor& editor_;
  WindowMoveHandle* handle_;
  IconButton* close_;
  MinimapCloseControl* closeControl_;
  MinimapView* map_;
  HoverTip* mapTip_;
};

}  // namespace quvrel
