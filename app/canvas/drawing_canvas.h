#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QTransform>
#include <QTouchEvent>
#include <QWidget>

#include <optional>
#include <set>
#include <utility>

#include "canvas/canvas_content_painter.h"
#include "canvas/canvas_editor.h"
#include "canvas/canvas_feedback_painter.h"
#include "canvas/canvas_cursors.h"
#include "canvas/view_filters.h"
#include "canvas/pointer_routing.h"
#include "canvas/sheet_backdrop_painter.h"

namespace quvrel {

// The pen's lean from its two tilt angles (degrees, as tablets report them): the angle from
// upright and the direction it leans to, both in radians.
std::pair<double, double> penLeanOf(double xTiltDegrees, double yTiltDegrees);
// The part of a tile image that differs from the one it replaces (all of it when their sizes or
// formats differ); empty when they are the same.
QRect changedPart(const QImage& before, const QImage& after);
// The vertical scroll of a wheel event in logical pixels, positive scrolling down: the pixel
// delta where the device gives one, else 100 pixels a notch. Qt counts both the other way.
double wheelScrollDown(QPoint angleDelta, QPoint pixelDelta);

// The drawing area of the editor: the sheet from the engine's tiles over its backdrop, the
// selection and brush feedback over them, the view filter over all; pen, mouse and touch merged
// into one pointer stream for the routing; wheel and trackpad zoom; the space bar for panning.
//
// The backdrop and the tiles are kept in an image of their own and redrawn only where they
// changed (the tiles that came in, or everything when the view moved); hover feedback repaints
// only where the feedback was and is.
class DrawingCanvas : public QWidget, private RoutingHost {
  Q_OBJECT
 public:
  explicit DrawingCanvas(CanvasEditor& editor, QWidget* parent = nullptr);
  ~DrawingCanvas() override;

  CanvasEditor& editor() const { return editor_; }
  const PointerRouting& routing() const { return routing_; }
  CanvasCursor currentCursor() const { return cursor_; }
  // The size last laid out, none before the first layout.
  std::optional<QSizeF> lastLayoutSize() const { return lastLayoutSize_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // RoutingHost.
  void startLongPressTimer(int milliseconds) override;
  void stopLongPressTimer() override;
  bool hasFocus() const override { return QWidget::hasFocus(); }
  void requestFocus() override { setFocus(Qt::MouseFocusReason); }
  QSizeF canvasSize() const override;

  void touchEvent(QTouchEvent* event);
  void canvasChanged();
  void overlayChanged();
  void refreshCursor();
  void applyViewport(QSizeF size);
  // Compares the backdrop, the tiles and the lettering with what the scene image holds; marks and
  // asks to repaint what differs.
  void collectSceneChanges();
  // The canvas areas of the lettering items that changed, moved, came or went since the scene
  // showed them.
  QRegion takeLetteringChanges(const std::optional<QTransform>& view);
  void renderScene();
  void repaintFeedback();

  CanvasEditor& editor_;
  PointerRouting routing_;
  QTimer longPress_;
  CanvasCursor cursor_ = CanvasCursor::precise;
  std::optional<QSizeF> lastLayoutSize_;
  // The first fit waits until the canvas is shown: laid out behind another screen (the window
  // starts at home), its workspace has not yet measured the area the sheet fits in.
  bool fitWhenShown_ = false;

  // The scene image: backdrop and tiles, in device pixels.
  QImage scene_;
  QRegion sceneDirty_;
  SheetBackdropPainter backdrop_;
  // The tile images the scene shows, to find what a new one changed.
  QHash<QPoint, QImage> drawnTiles_;
  // The lettering items the scene shows, by id.
  QHash<quint64, LetteringMark> drawnLettering_;
  SheetOverview overview_;
  QRectF feedbackShown_;
  QString filterShown_;
  qint64 onionShown_ = 0;

  // The kit's ring widget over the canvas, when the editor has a ring to show.
  RadialMenu* ring_ = nullptr;
  // The ring's widget closes it on a mouse press before the canvas sees the press.
  bool ringOpenAtPress_ = false;

  // Pointer bookkeeping of the events' own streams.
  bool penDown_ = false;
  QPointF lastPenPosition_;
  QPointF lastMousePosition_;
  std::set<int> touchesDown_;
};

}  // namespace quvrel
