#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include "canvas/sheet_miniature.h"

namespace quvrel {

class BoardPreviewEditor;
class ClampedTextView;
class DragGrip;
class IconButton;
class TextView;

// The board preview's pan and zoom of its content: one view matrix, identity at first, whose
// larger axis scale s the buttons keep within 1..8; reaching 1 drops the pan too.
struct BoardPreviewZoom {
  static constexpr double kMin = 1, kMax = 8;
  QTransform matrix;

  double scale() const;
  // s × f bounded to 1..8, about the centre; at 1 the matrix is the identity again.
  void zoomBy(double factor, QPointF centre);
  // The matrix moved by delta, kept so that the content still covers the centre of the area.
  void panBy(QPointF delta, const QRectF& content, QSizeF area);
  void fit() { matrix = QTransform(); }
  // Back to the whole board when zoomed in, else 2.5 times closer about the centre.
  void doubleTap(QPointF centre);
  bool canZoomOut() const { return scale() > kMin; }
  bool canZoomIn() const { return scale() < kMax; }
  bool canFit() const { return scale() != kMin; }
  // "150 %": the scale in percent, rounded.
  QString percentText() const;
};

// Where the page goes in the body: fitted, aspect kept, inside a padding of 12 and centred; empty
// for a page without a size.
QRectF boardContentRect(QSizeF body, double pageWidth, double pageHeight);

// The body of the board preview: the page of panels (PagePanelsPainter) with the open panel drawn
// live from a small copy of the sheet, under the window's pan and zoom.
class BoardPreviewView : public QWidget {
  Q_OBJECT
 public:
  explicit BoardPreviewView(BoardPreviewEditor& editor, QWidget* parent = nullptr);
  BoardPreviewZoom& zoom() { return zoom_; }
  const SheetMiniature& miniature() const { return miniature_; }
  QPointF contentCentre() const { return QRectF(rect()).center(); }

 Q_SIGNALS:
  // A gesture changed the zoom: the header follows.
  void zoomChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QRectF content() const;

  BoardPreviewEditor& editor_;
  BoardPreviewZoom zoom_;
  SheetMiniature miniature_;
  std::optional<QPointF> panFrom_;
};

// The board preview: a floating window of the workspace that shows the whole page of the panel
// being drawn, that panel live in its frame. Its header moves it and zooms the page; its grip
// resizes it; its place is remembered ("planche"). It places itself; the shell shows and hides it.
class BoardPreviewWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 36, kButtonSide = 26;
  static constexpr double kRadius = 14;

  explicit BoardPreviewWindow(BoardPreviewEditor& editor, QWidget* parent = nullptr);

  DragGrip* header() const { return header_; }
  ClampedTextView* title() const { return title_; }
  IconButton* zoomOutButton() const { return zoomOut_; }
  IconButton* zoomInButton() const { return zoomIn_; }
  IconButton* fitButton() const { return fit_; }
  IconButton* closeButton() const { return close_; }
  TextView* percentage() const { return percent_; }
  BoardPreviewView* view() const { return view_; }
  DragGrip* resizeGrip() const { return grip_; }

  void zoomBy(double factor);
  void fit();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void refreshZoom();
  void layOut();
  QSizeF area() const;

  BoardPreviewEditor& editor_;
  DragGrip* header_;
  ClampedTextView* title_;
  IconButton* zoomOut_;
  TextView* percent_;
  IconButton* zoomIn_;
  IconButton* fit_;
  IconButton* close_;
  BoardPreviewView* view_;
  DragGrip* grip_;
};

}  // namespace quvrel
