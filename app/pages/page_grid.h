#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

#include "bridge/engine_records.h"
#include "kit/page_card.h"

class QScrollArea;

namespace quvrel {

class FlowLayout;
class PagesEditor;
class Tween;

// What one tile of the page grid shows.
struct PageTileContent {
  PagePainter page;
  QSizeF thumbnail;  // the card's size
  QString label;
  QString tip;
  bool current = false;
  bool dragged = false;     // fades to 0.25
  bool dropTarget = false;  // grows to 1.04 about its centre
  bool operator==(const PageTileContent&) const = default;
};

// The face of a tile, as a value: background, border and shadow by state, the page card, the label.
struct PageTileFacePainter {
  PageTileContent content;
  bool hovered = false;
  bool operator==(const PageTileFacePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// One page of the grid: a focusable tile that opens its page on a tap, Space or Enter. Built once
// per page and given new content in place.
class PageGridTile : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPadding = 8, kLabelGap = 6, kLabelHeight = 15, kGrowRoom = 5;

  PageGridTile(quint64 pageId, QWidget* parent = nullptr);
  quint64 pageId() const { return pageId_; }
  void setContent(PageTileContent content);
  const PageTileContent& content() const { return content_; }
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // A drag began from this tile's press: its release is no tap.
  void cancelPress() { pressed_ = false; }
  bool isHovered() const { return hovered_; }
  // The opacity and scale as now drawn (they move over 140 ms).
  double shownOpacity() const;
  double shownScale() const;
  // The box of the face (the tile less the room it grows into).
  QRect faceRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  quint64 pageId_;
  PageTileContent content_;
  std::function<void()> action_;
  bool hovered_ = false;
  bool pressed_ = false;
  Tween* opacity_;
  Tween* scale_;
};

// The page grid: every page of the album as a tile in wrapping rows, 14 apart, in a vertical
// scroll area. Tapping a tile opens its page; pressing one and moving 8 pixels drags it, with a
// tilted picture of it under the pointer, and dropping it on another tile moves the page there.
class PageGrid : public QWidget {
  Q_OBJECT
 public:
  PageGrid(PagesEditor& editor, double thumbnailHeight, QWidget* parent = nullptr);
  ~PageGrid() override;

  void setThumbnailHeight(double height);
  double thumbnailHeight() const { return thumbnailHeight_; }
  // Reads the editor again: tiles are made for new pages, dropped for gone ones, updated in place.
  void refresh();

  QList<PageGridTile*> tiles() const;  // in album order
  PageGridTile* tileFor(quint64 pageId) const { return tiles_.value(pageId); }
  QScrollArea* scrollArea() const { return scroll_; }
  // The picture that follows the pointer during a drag; none otherwise.
  QWidget* ghost() const { return ghost_; }
  // The global boxes of the tiles in album order (empty for a tile not laid out).
  QList<QRectF> tileBoxes() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  PageTileContent contentFor(const PageInfo& page, int index);
  void press(QPointF global);
  void move(QPointF global);
  void release();
  void cancel();
  void finishDrag();
  void refreshGhost();
  void dropGhost();

  PagesEditor& editor_;
  double thumbnailHeight_;
  QScrollArea* scroll_;
  QWidget* content_;
  FlowLayout* flow_;
  QHash<quint64, PageGridTile*> tiles_;
  QList<quint64> order_;
  QPointer<QWidget> ghost_;
  bool dragging_ = false;
};

}  // namespace quvrel
