/*
 * Shows the album's pages as tiles in a scrolling flow and turns pointer input on them into page
 * opening and page moves. The editor holds the pages and the drag state; refresh() reads both,
 * reuses tiles by page id, and creates, moves or drops the ghost picture. The grid filters the
 * tiles' mouse events before the tiles see them: a press is recorded in the editor, a long enough
 * move starts a drag there, and the release ends it and asks for the move. A release without a
 * drag goes on to the tile, which runs its action.
 */
#include "pages/page_grid.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "kit/app_palette.h"
#include "kit/flow_layout.h"
#include "kit/hover_tip.h"
#include "kit/overlay.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"
#include "kit/tween.h"
#include "pages/page_previews.h"
#include "pages/pages_editor.h"
#include "pages/pages_panel_geometry.h"

namespace quvrel {

namespace {

constexpr int kStateMs = 140;
constexpr double kDraggedOpacity = 0.25, kDropScale = 1.04;
// The tilt is in radians, about 2.9°; the other two are factors of the tile picture's size and
// opacity.
constexpr double kGhostScale = 0.8, kGhostOpacity = 0.92, kGhostTilt = 0.05;

// Starts fast and slows towards the end; the last point has to be (1, 1) for the curve to finish
// at its target.
QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

TextStyle labelStyle(bool current) {
  const AppPalette& pal = AppPalette::current();
  return current ? kitTextStyle(10.5, 700, pal.ink) : kitTextStyle(10.5, 500, pal.inkSoft);
}

QPolygonF polygonOf(const QList<PagePoint>& outline) {
  QPolygonF polygon;
  for (const PagePoint& p : outline) polygon << QPointF(p.x, p.y);
  return polygon;
}

// The dragged page under the pointer: the tile's picture, smaller, tilted and see-through, over
// the whole window; the pointer passes through it.
class PageDragGhost : public QWidget {
 public:
  PageDragGhost(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // The pointer, in this widget's coordinates.
  void setPointer(QPointF pointer) {
    pointer_ = pointer;
    update();
  }
  QPointF pointer() const { return pointer_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    // The pixmap is sized in device pixels; dividing by its ratio gives the logical size, without
    // which the ghost would be drawn twice as large on a display with ratio 2.
    const QSizeF size = QSizeF(picture_.size()) / picture_.devicePixelRatio();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(kGhostOpacity);
    // Its top-left at the pointer less 0.4 of the full size: the centre lies under the pointer.
    const QPointF topLeft = pointer_ - QPointF(size.width() * 0.4, size.height() * 0.4);
    const QRectF box(topLeft, size * kGhostScale);
    // Moving the origin to the box's centre and back makes the tilt turn about that centre, which
    // is the pointer. Shadow and picture are both drawn afterwards, so they tilt together.
    p.translate(box.center());
    p.rotate(kGhostTilt * 180.0 / M_PI);
    p.translate(-box.center());
    BoxDecoration shadow;
    shadow.fill = AppPalette::current().surface;
    shadow.radius = CornerRadii::all(themeScaledSize(9) * kGhostScale);
    shadow.shadows = panelShadow();
    paintBoxDecoration(p, box, shadow);
    p.drawPixmap(box, picture_, QRectF(picture_.rect()));
  }

 private:
  QPixmap picture_;
  QPointF pointer_;
};

}  // namespace

// Draws from (0, 0) in the given size; position, scale and opacity are left to the caller's
// painter. The current page's fill wins over hover, while a drop target takes the accent border
// but keeps its usual fill.
void PageTileFacePainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const QRectF box(QPointF(0, 0), size);
  BoxDecoration face;
  face.radius = CornerRadii::all(themeScaledSize(9));
  face.fill = content.current ? pal.accentPale : hovered ? pal.hover : pal.surface;
  face.border = content.current || content.dropTarget ? Border::all(pal.accentStrong, 1.6) : Border::all(pal.line, 1);
  if (hovered && !content.current) face.shadows = softShadow();
  paintBoxDecoration(p, box, face);

  const double pad = PageGridTile::kPadding;
  const QSizeF thumb = content.thumbnail;
  const QRectF card((size.width() - thumb.width()) / 2, pad, thumb.width(), thumb.height());
  BoxDecoration paper = pageCardDecoration(false);
  paintBoxDecoration(p, card, paper);
  // The clip and shift hold for the page picture alone; without the restore the label below the
  // card would be cut away.
  p.save();
  p.translate(card.topLeft());
  p.setClipRect(QRectF(QPointF(0, 0), thumb));
  content.page.paint(p, thumb);
  p.restore();

  const TextStyle style = labelStyle(content.current);
  const double labelWidth = std::max(0.0, size.width() - 2 * pad);
  const QString line = elidedLine(content.label, style, labelWidth);
  drawText(p, QPointF(pad, card.bottom() + PageGridTile::kLabelGap), line, style, labelWidth, Qt::AlignHCenter);
}

PageGridTile::PageGridTile(quint64 pageId, QWidget* parent) : QWidget(parent), pageId_(pageId) {
  // A click leaves the focus where it was: the workspace's keys (Space to pan among them) stay
  // the workspace's while the pointer works the grid.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  new HoverTip(this);
  const auto repaint = [this] { update(); };
  // Both tweens start at rest at 1.0 and repaint the tile as they move, so a new tile appears at
  // full size and opacity.
  opacity_ = new Tween(kStateMs, 1.0, repaint, this);
  scale_ = new Tween(kStateMs, 1.0, repaint, this);
  opacity_->setEasing(easeOut());
  scale_->setEasing(easeOut());
}

double PageGridTile::shownOpacity() const { return opacity_->value().toDouble(); }
double PageGridTile::shownScale() const { return scale_->value().toDouble(); }

void PageGridTile::setContent(PageTileContent content) {
  // refresh() hands content to all the tiles, so an unchanged one stops here without a repaint or
  // relayout.
  if (content == content_) return;
  // Has to be worked out before content_ is overwritten, as it compares old with new.
  const bool resized = content.thumbnail != content_.thumbnail || content.label != content_.label;
  content_ = std::move(content);
  setAccessibleName(content_.label);
  if (auto* tip = findChild<HoverTip*>()) {
    HoverTipConfig config = tip->config();
    if (config.message != content_.tip) {
      config.message = content_.tip;
      tip->setConfig(config);
    }
  }
  opacity_->setTarget(content_.dragged ? kDraggedOpacity : 1.0);
  scale_->setTarget(content_.dropTarget ? kDropScale : 1.0);
  if (resized) {
    setFixedSize(sizeHint());
    updateGeometry();
  }
  update();
}

// Thumbnail sizes round up so the card is not cut. A thumbnail of 84.2 × 120 gives a face of 101 ×
// 157, and with 5 pixels of grow room on each side a tile of 111 × 167.
QSize PageGridTile::sizeHint() const {
  const int w = int(std::ceil(content_.thumbnail.width())) + 2 * kPadding;
  const int h = int(std::ceil(content_.thumbnail.height())) + kPadding + kLabelGap + kLabelHeight + kPadding;
  return {w + 2 * kGrowRoom, h + 2 * kGrowRoom};
}

// At the drop scale of 1.04 a face grows by 2% of its size on each side, so one of up to 250
// pixels stays within the 5 pixels of room.
QRect PageGridTile::faceRect() const { return rect().adjusted(kGrowRoom, kGrowRoom, -kGrowRoom, -kGrowRoom); }

void PageGridTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(shownOpacity());
  const QRectF face(faceRect());
  const double s = shownScale();
  // Scales about the face's centre, then leaves the origin at the face's top-left corner, where
  // the face painter and the focus frame expect it.
  p.translate(face.center());
  p.scale(s, s);
  p.translate(-face.width() / 2, -face.height() / 2);
  PageTileFacePainter{content_, hovered_}.paint(p, face.size());
  if (hasFocus()) {
    p.setPen(QPen(AppPalette::current().accent, 1.5, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(QPointF(0, 0), face.size()).adjusted(2.5, 2.5, -2.5, -2.5), 7, 7);
  }
}

void PageGridTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void PageGridTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void PageGridTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void PageGridTile::mouseReleaseEvent(QMouseEvent* event) {
  // Read before pressed_ is cleared. A tap needs the press and release on this tile with the left
  // button, and no cancelPress() between them. The action runs last, since it may change the pages
  // and with them this tile.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  event->accept();
  if (tap && action_) action_();
}

void PageGridTile::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries the keypad modifier, which is masked out so that it still
  // counts as plain; Shift or Ctrl does not.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (action_) action_();
    event->accept();
    return;
  }
  // Everything else (Ctrl+S among them) goes on to the workspace.
  event->ignore();
}

PageGrid::PageGrid(PagesEditor& editor, double thumbnailHeight, QWidget* parent)
    : QWidget(parent), editor_(editor), thumbnailHeight_(thumbnailHeight) {
  content_ = new QWidget;
  content_->setAttribute(Qt::WA_TranslucentBackground);
  flow_ = new FlowLayout(content_, kPageGridGap, kPageGridGap);
  flow_->setContentsMargins(kPageGridGap, kPageGridGap, kPageGridGap, kPageGridGap);
  scroll_ = themedScrollArea(content_, this);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->viewport()->installEventFilter(this);
  // Changes that arrive while the grid is hidden are skipped here; the tiles keep their content
  // until another refresh.
  editor_.onChanged(this, [this] {
    if (isVisible()) refresh();
  });
  refresh();
}

// The ghost's parent is the window's overlay, not the grid, so it would outlive the grid if it
// were not dropped here.
PageGrid::~PageGrid() { dropGhost(); }

void PageGrid::setThumbnailHeight(double height) {
  if (height == thumbnailHeight_) return;
  thumbnailHeight_ = height;
  refresh();
}

QList<PageGridTile*> PageGrid::tiles() const {
  // Goes through order_, since the hash has no order of its own.
  QList<PageGridTile*> out;
  for (quint64 id : order_) out.append(tiles_.value(id));
  return out;
}

// A tile that is not laid out still adds an empty box, which keeps a box's index equal to the
// page's index in order_. The boxes are global because the pointer positions compared with them
// are.
QList<QRectF> PageGrid::tileBoxes() const {
  QList<QRectF> boxes;
  for (quint64 id : order_) {
    PageGridTile* tile = tiles_.value(id);
    if (!tile || !tile->isVisible() || tile->size().isEmpty()) {
      boxes.append(QRectF());
      continue;
    }
    boxes.append(QRectF(QPointF(tile->mapToGlobal(QPoint(0, 0))), QSizeF(tile->size())));
  }
  return boxes;
}

// Without an open page place the page size is unset, the scale falls to 0 and the frame takes its
// minimum width.
PageTileContent PageGrid::contentFor(const PageInfo& page, int index) {
  PageTileContent c;
  const std::optional<OpenPagePlace> place = editor_.openPagePlace();
  const QSizeF pageMm = place ? place->pageMm : QSizeF();
  c.thumbnail = QSizeF(pageThumbnailWidth(thumbnailHeight_, pageMm), thumbnailHeight_);
  PagePainter& painter = c.page;
  painter.pageMm = pageMm;
  const double scale = pageMm.height() > 0 ? thumbnailHeight_ / pageMm.height() : 0;
  // At least 0.6 pixels keeps thin frames visible: on a 297 mm page shown 120 high the scale is
  // about 0.4, so a 0.5 mm frame would be 0.2 and is raised to 0.6, while a 2 mm one stays at
  // 0.81.
  painter.frameWidth = std::max(place ? place->frameMm * scale : 0.0, 0.6);
  PagePreviews& previews = editor_.pagePreviews();
  for (const PanelInfo& panel : page.panels) {
    // panels and panelIds grow together, so one index names the same panel in both; pictures and
    // their rectangles are found by id and may be absent.
    painter.panels.push_back(polygonOf(panel.outline));
    painter.panelIds.push_back(panel.id);
    if (std::optional<QImage> picture = previews.previewImageFor(panel.id)) painter.pictures.emplace(panel.id, *picture);
    if (panel.values5.size() == 4)
      painter.pictureRects.emplace(panel.id, QRectF(panel.values5[0], panel.values5[1], panel.values5[2], panel.values5[3]));
  }
  const UiText& texts = editor_.texts();
  c.label = pageGridLabel(page, index, texts, place && place->drawing);
  c.tip = editor_.canMovePages() ? c.label + QStringLiteral(" · ") + texts.text(QStringLiteral("pages_move")) : c.label;
  c.current = place && place->pageId == page.id;
  const PageGridDrag& drag = editor_.pageDrag();
  c.dragged = drag.draggedPage && *drag.draggedPage == page.id;
  // The dragged page is not its own drop target, so it fades without growing.
  c.dropTarget = drag.draggedPage && drag.dropIndex == index && !c.dragged;
  return c;
}

void PageGrid::refresh() {
  const QList<PageInfo>& pages = editor_.albumPages();
  QList<quint64> order;
  for (const PageInfo& page : pages) order.append(page.id);
  // Tiles of pages that went are dropped; the others stay, with their hover and focus.
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (!order.contains(it.key())) {
      flow_->removeWidget(it.value());
      // Deletion is deferred because a refresh can be set off from within the tile's own event
      // handler, by its tap action.
      it.value()->deleteLater();
      it = tiles_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = 0; i < int(pages.size()); ++i) {
    const PageInfo& page = pages[i];
    PageGridTile* tile = tiles_.value(page.id);
    if (!tile) {
      tile = new PageGridTile(page.id, content_);
      tile->installEventFilter(this);
      tiles_.insert(page.id, tile);
    }
    tile->setContent(contentFor(page, i));
    PagesEditor* e = &editor_;
    // Keeps the id rather than the page, which may have changed or gone by the time of the tap,
    // and looks it up afresh. The loop returns straight after opening, as that may alter the list
    // being walked.
    tile->setAction([e, id = page.id] {
      if (!e->canOpenPages()) return;
      for (const PageInfo& p : e->albumPages())
        if (p.id == id) {
          e->openAlbumPage(p);
          return;
        }
    });
  }
  // The flow is refilled only when pages came, went or moved. Deleting a layout item leaves its
  // widget alive, so the tiles are added again as they are.
  if (order != order_) {
    while (QLayoutItem* item = flow_->takeAt(0)) delete item;
    for (quint64 id : order) {
      PageGridTile* tile = tiles_.value(id);
      flow_->addWidget(tile);
      tile->show();
    }
    order_ = order;
    flow_->invalidate();
  }
  // Comes last, as a new ghost is copied from a tile that must already exist with its content.
  refreshGhost();
}

void PageGrid::resizeEvent(QResizeEvent*) { scroll_->setGeometry(rect()); }

bool PageGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport()) {
    // While a page is dragged the grid stands still.
    if (event->type() == QEvent::Wheel && dragging_) return true;
    return QWidget::eventFilter(watched, event);
  }
  auto* tile = qobject_cast<PageGridTile*>(watched);
  if (!tile) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The filter returns false for a press, so the tile gets it as well and notes a possible
      // tap.
      if (mouse->button() == Qt::LeftButton) press(mouse->globalPosition());
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A move event carries no single button, so the held ones are checked.
      if (mouse->buttons() & Qt::LeftButton) {
        move(mouse->globalPosition());
        if (dragging_) tile->cancelPress();
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      // Copied first, because release() clears dragging_.
      const bool dragged = dragging_;
      release();
      // A release that ends a drag is no tap.
      if (dragged) {
        tile->cancelPress();
        return true;
      }
      break;
    }
    case QEvent::TouchCancel:
    case QEvent::UngrabMouse:
      if (dragging_) cancel();
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void PageGrid::press(QPointF global) {
  const std::optional<int> index = tileIndexAt(tileBoxes(), global);
  const QList<PageInfo>& pages = editor_.albumPages();
  std::optional<quint64> page;
  // The boxes follow the last refresh while the pages are read now, so the index is checked
  // against the current count. With no page recorded, move() never starts a drag.
  if (index && editor_.canMovePages() && *index < int(pages.size())) page = pages[*index].id;
  editor_.setPagePress(page, global);
}

void PageGrid::move(QPointF global) {
  // The editor's drag state decides the branch: a running drag is updated, otherwise the distance
  // from the recorded press decides whether one starts. dragging_ is the grid's own mark that
  // blocks the wheel and turns the release into a drop.
  const PageGridDrag& drag = editor_.pageDrag();
  if (drag.draggedPage) {
    editor_.updatePageDrag(global, tileIndexAt(tileBoxes(), global));
    return;
  }
  if (drag.pressPosition && drag.pressedPage && pageDragStarts(*drag.pressPosition, global)) {
    dragging_ = true;
    editor_.startPageDrag(*drag.pressedPage, global, tileIndexAt(tileBoxes(), global));
  }
}

void PageGrid::release() {
  // Runs for a plain click too, where no page is being dragged; the recorded press is cleared only
  // after the drop is settled.
  finishDrag();
  editor_.clearPagePress();
}

void PageGrid::cancel() { finishDrag(); }

void PageGrid::finishDrag() {
  dragging_ = false;
  // Has to be copied before endPageDrag(), which ends the state it is read from.
  const std::optional<quint64> dragged = editor_.pageDrag().draggedPage;
  const std::optional<int> target = editor_.endPageDrag();
  dropGhost();
  // A copy of the list, so the page passed to movePage() stays valid while the album changes.
  const QList<PageInfo> pages = editor_.albumPages();
  const std::optional<PageMove> moving = pageMoveForDrop(pages, dragged, target);
  if (!moving || !editor_.canMovePages()) return;
  editor_.movePage(pages[moving->from], moving->to);
}

void PageGrid::refreshGhost() {
  const PageGridDrag& drag = editor_.pageDrag();
  if (!drag.draggedPage || !drag.position) {
    dropGhost();
    return;
  }
  // The cast holds because the one place that sets ghost_ to a widget, below, stores a
  // PageDragGhost.
  auto* ghost = static_cast<PageDragGhost*>(ghost_.data());
  if (!ghost) {
    PageGridTile* tile = tiles_.value(*drag.draggedPage);
    if (!tile) return;
    // The tile as it stands before it fades.
    PageGridTile copy(tile->pageId());
    PageTileContent content = tile->content();
    content.dragged = content.dropTarget = false;
    copy.setContent(content);
    copy.resize(tile->size());
    const QPixmap picture = copy.grab(copy.faceRect());
    Overlay* overlay = Overlay::of(this);
    ghost = new PageDragGhost(picture, overlay);
    overlay->insert(ghost, false);
    ghost->show();
    ghost->raise();
    ghost_ = ghost;
  }
  // Mapped on every refresh, since the editor keeps the position in global coordinates and the
  // ghost paints in its own.
  ghost->setPointer(QPointF(ghost->mapFromGlobal(drag.position->toPoint())));
}

void PageGrid::dropGhost() {
  if (!ghost_) return;
  // ghost_ turns null by itself if the overlay deletes the widget at once, hence the second check
  // before deleteLater().
  if (Overlay* overlay = Overlay::find(ghost_)) overlay->remove(ghost_);
  if (ghost_) ghost_->deleteLater();
  ghost_ = nullptr;
}

}  // namespace quvrel
