#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

#include "kit/box_decoration.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace quvrel {

class OutsetShadow;

// The ink drawn on white paper in any window style: panel frames on page cards, the borders of
// note swatches.
QColor paperInkColour();

// The map from page millimetres onto a card of the given size: one scale for both axes, the
// page's top-left at the card's.
QTransform pageToCard(QSizeF pageMm, QSizeF card);
// The card of a page's aspect that fits a box; empty for a page without area.
QSizeF pageCardSize(QSizeF pageMm, QSizeF box);

// The panels of a page drawn on its card: panel i outlined in paper ink (frameWidth wide, card
// pixels) with the picture stored under the i-th id clipped to its outline (none once the ids run
// out), drawn over its picture rectangle (the panel's bounds without one). The live panel takes
// its picture from the provider instead; the hovered panel is tinted. Outlines that are not
// polygons, or a page without area, are skipped: the card stays empty, never fails.
struct PagePainter {
  QSizeF pageMm{};
  std::vector<QPolygonF> panels{};  // in millimetres, in order
  double frameWidth = 1;
  std::vector<quint64> panelIds{};
  std::map<quint64, QImage> pictures{};
  std::map<quint64, QRectF> pictureRects{};  // in millimetres
  std::optional<int> hovered{};
  std::optional<int> livePanel{};
  std::function<QImage()> livePicture{};
  int revision = 0;  // raised by the owner when the live picture changed

  // Every input but the provider, whose changes the revision announces.
  bool operator==(const PagePainter& other) const;
  // The picture shown in panel i, if any.
  QImage pictureOf(int index) const;
  void paint(QPainter& painter, QSizeF size) const;
};

// The shadows of a raised card: the soft one and a wider one below.
Shadows pageCardShadows();

// A white page card of the page's aspect (corner radius 2), fitted and centred in the widget,
// with its panels; when raised it casts the card shadows past its edge.
class PageCard : public QWidget {
  Q_OBJECT
 public:
  explicit PageCard(PagePainter page, bool raised = false, QWidget* parent = nullptr);

  void setPage(PagePainter page);
  void setRaised(bool raised);
  const PagePainter& page() const { return page_; }
  bool isRaised() const { return raised_; }
  QRectF cardRect() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PagePainter page_;
  bool raised_;
  OutsetShadow* shadow_;
};

// The card's box: white, corner radius 2, a faint edge of paper ink (its shadows are painted apart).
BoxDecoration pageCardDecoration(bool raised);

}  // namespace quvrel
