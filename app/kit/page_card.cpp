/*
 * Draws a page as a white card: outlines in page millimetres go through one uniform scale into
 * card pixels, and each drawable panel then gets its picture, hover tint and frame in that order.
 * The widget holds a single PagePainter value; setPage and setRaised compare before storing, then
 * repaint the widget and refresh the separate shadow object. Both paintings take their geometry
 * from cardRect, so card and shadow stay aligned.
 */
#include "kit/page_card.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "kit/outset_shadow.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// Infinity would pass the greater-than-zero tests, so finiteness is checked as well.
bool hasArea(QSizeF s) { return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0; }

bool isDrawable(const QPolygonF& polygon) {
  if (polygon.size() < 3) return false;
  for (const QPointF& p : polygon)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  return true;
}

}  // namespace

QColor paperInkColour() { return QColor(36, 31, 26); }

// A 200 x 100 mm page on a 400 x 300 card gives min(2, 3) = 2: the width is filled and 100 px stay
// free below. A page without area gives the identity instead of a division by zero.
QTransform pageToCard(QSizeF pageMm, QSizeF card) {
  if (!hasArea(pageMm)) return {};
  const double s = std::min(card.width() / pageMm.width(), card.height() / pageMm.height());
  return QTransform::fromScale(s, s);
}

QSizeF pageCardSize(QSizeF pageMm, QSizeF box) {
  if (!hasArea(pageMm) || box.width() <= 0 || box.height() <= 0) return {};
  return pageMm.scaled(box, Qt::KeepAspectRatio);
}

// std::function has no equality, so only the provider's presence counts. setPage drops a page that
// is equal here, hence a new live image shows only with a raised revision.
bool PagePainter::operator==(const PagePainter& o) const {
  return pageMm == o.pageMm && panels == o.panels && frameWidth == o.frameWidth && panelIds == o.panelIds &&
         pictures == o.pictures && pictureRects == o.pictureRects && hovered == o.hovered && livePanel == o.livePanel &&
         revision == o.revision && bool(livePicture) == bool(o.livePicture);
}

// The live panel is tested before the ids, so it needs no id; if its provider returns a null
// image, the stored picture does not step in.
QImage PagePainter::pictureOf(int index) const {
  if (livePanel == index && livePicture) return livePicture();
  if (index < 0 || index >= int(panelIds.size())) return {};
  const auto it = pictures.find(panelIds[index]);
  return it == pictures.end() ? QImage() : it->second;
}

void PagePainter::paint(QPainter& p, QSizeF size) const {
  if (!hasArea(pageMm) || !hasArea(size)) return;
  const QTransform toCard = pageToCard(pageMm, size);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < int(panels.size()); ++i) {
    if (!isDrawable(panels[i])) continue;
    const QPolygonF outline = toCard.map(panels[i]);
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    const QImage picture = pictureOf(i);
    if (!picture.isNull()) {
      QRectF target = outline.boundingRect();
      if (i < int(panelIds.size()))
        if (const auto r = pictureRects.find(panelIds[i]); r != pictureRects.end() && r->second.isValid())
          target = toCard.mapRect(r->second);
      p.save();
      // Intersecting keeps the card's rounded clip from paintEvent in force; replacing it would
      // let pictures spill over the corners.
      p.setClipPath(path, Qt::IntersectClip);
      p.drawImage(target, picture);
      p.restore();
    }
    if (hovered == i) p.fillPath(path, withAlpha(AppPalette::current().accent, 0.28));
    if (frameWidth > 0) {
      // The path is already in card pixels, so the frame keeps its width at every page scale; it
      // is centred on the outline and covers the picture's edge.
      QPen pen(paperInkColour(), frameWidth);
      pen.setJoinStyle(Qt::MiterJoin);
      p.strokePath(path, pen);
    }
  }
  p.restore();
}

Shadows pageCardShadows() {
  Shadows s = softShadow();
  s.push_back(Shadow{overlayLineColor(), {0, 4}, 12, 0});
  return s;
}

BoxDecoration pageCardDecoration(bool raised) {
  BoxDecoration d;
  d.fill = QColor(Qt::white);
  d.radius = CornerRadii::all(2);
  d.border = Border::all(withAlpha(paperInkColour(), raised ? 0.08 : 0.16), 1);
  return d;
}

PageCard::PageCard(PagePainter page, bool raised, QWidget* parent) : QWidget(parent), page_(std::move(page)), raised_(raised) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // The callback reads raised_ and cardRect when it paints, so a change of state needs only a
  // refresh.
  shadow_ = new OutsetShadow(this, shadowExtent(pageCardShadows()), [this](QPainter& p) {
    if (!raised_) return;
    const QPainterPath path = boxPath(cardRect(), CornerRadii::all(2));
    for (const Shadow& s : pageCardShadows()) paintShadow(p, path, s);
  });
}

void PageCard::setPage(PagePainter page) {
  if (page == page_) return;
  page_ = std::move(page);
  update();
  shadow_->refresh();
}

void PageCard::setRaised(bool raised) {
  if (raised == raised_) return;
  raised_ = raised;
  update();
  shadow_->refresh();
}

// A 100 x 100 page in a 200 x 300 widget gives a 200 x 200 card starting at y = 50. Without a page
// area the whole widget is the card.
QRectF PageCard::cardRect() const {
  const QSizeF card = pageCardSize(page_.pageMm, QSizeF(size()));
  QRectF r(QPointF(0, 0), card.isEmpty() ? QSizeF(size()) : card);
  r.moveCenter(QRectF(rect()).center());
  return r;
}

// For a 210 x 297 page, width 96 gives 135.8, rounded to 136; a page without area is taken as
// square.
int PageCard::heightForWidth(int width) const {
  const QSizeF m = page_.pageMm;
  if (!(m.width() > 0 && m.height() > 0)) return width;
  return int(std::lround(width * m.height() / m.width()));
}

QSize PageCard::sizeHint() const { return {96, heightForWidth(96)}; }

void PageCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = cardRect();
  paintBoxDecoration(p, card, pageCardDecoration(raised_));
  p.save();
  p.setClipPath(boxPath(card, CornerRadii::all(2)));
  // PagePainter draws from (0, 0), so the origin moves to the card's corner.
  p.translate(card.topLeft());
  page_.paint(p, card.size());
  p.restore();
}

}  // namespace quvrel
