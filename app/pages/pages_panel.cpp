/*
 * Shows the album's pages in a framed grid, as a window or over the full area, or as a strip of
 * tiles; both sets of widgets are built once in the constructor and then shown or hidden. User
 * actions go to the editor, whose change callback runs refresh: it rereads the texts, view, pages
 * and place, updates the widgets, computes the panel's box and calls layOut. refresh also runs
 * when the panel is shown or its parent is resized.
 */
#include "pages/pages_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/drag_grip.h"
#include "kit/hover_tip.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/box_decoration.h"
#include "kit/quiet_scroll_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "pages/page_grid.h"
#include "pages/pages_editor.h"
#include "pages/pages_panel_geometry.h"

namespace quvrel {

namespace {

constexpr int kButtonSide = 26;
// The title starts at 27 in the full view too, where no handle is drawn, so it keeps its place
// when the view changes.
constexpr int kHandleWidth = 8 + 13 + 6;  // the drag handle with its padding, or the same space
constexpr int kGripBox = 12 + 2 * 5;
constexpr int kBarPadding = 8, kBarGap = 6, kTileGap = 4;

TextStyle titleStyle() { return kitTextStyle(12.5, 600, AppPalette::current().ink); }
TextStyle countStyle() { return kitTextStyle(11, 500, AppPalette::current().muted); }
TextStyle noneStyle() { return kitTextStyle(13, 500, AppPalette::current().muted); }

// An unchanged tip and icon return early and leave the old action in place. A button that is to do
// something else must therefore change its tip or icon as well, as grow_ does: "plein" leads to
// the full view, "ajuste" back to the window.
void setButton(IconButton* button, const QString& tip, const QString& icon, std::function<void()> action) {
  IconButton::Options o = button->options();
  if (o.label == tip && o.icon == icon) return;
  o.label = tip;
  o.icon = icon;
  o.action = std::move(action);
  button->setOptions(o);
}

}  // namespace

IconButton* pageBarButton(const QString& tip, const QString& icon, std::function<void()> action, QWidget* parent) {
  IconButton::Options o;
  o.label = tip;
  o.icon = icon;
  o.width = kButtonSide;
  o.iconSize = 14;
  o.radius = 7;
  o.tipSide = TooltipSide::below;
  // The colour is read once, here, so the panel's themeChanged handler has to set it again on its
  // five buttons.
  o.iconColour = AppPalette::current().inkSoft;
  o.action = std::move(action);
  return new IconButton(o, parent);
}

PageTile::PageTile(quint64 pageId, QWidget* parent) : PressableArea(parent), pageId_(pageId) {
  setFixedSize(kWidth, kHeight);
  setFacePainter([this](QPainter& p, const QRectF& box, bool hovered, bool) { paintFace(p, box, hovered); });
}

// refresh calls this for each page at every change; the comparison spares an unchanged tile its
// repaint.
void PageTile::setPage(const QString& number, bool cover, bool current, const QString& tip) {
  if (number == number_ && cover == cover_ && current == current_ && label() == tip) return;
  number_ = number;
  cover_ = cover;
  current_ = current;
  setLabel(tip);
  setTip(tip);
  update();
}

// Being current outweighs hovering: the open page keeps its accent fill under the pointer. A cover
// gets the icon and returns before the number is drawn, though number_ is still set.
void PageTile::paintFace(QPainter& p, const QRectF& box, bool hovered) {
  const AppPalette& pal = AppPalette::current();
  BoxDecoration face;
  face.radius = CornerRadii::all(themeScaledSize(7));
  if (current_) {
    face.fill = pal.accentPale;
    face.border = Border::all(pal.accent, 1.5);
  } else {
    face.fill = hovered ? pal.hover : pal.surface;
    face.border = Border::all(pal.line, 1);
  }
  paintBoxDecoration(p, box, face);
  if (cover_) {
    paintIcon(p, QRectF(box.center() - QPointF(7, 7), QSizeF(14, 14)), QStringLiteral("livre"), 14,
              current_ ? pal.ink : pal.inkSoft);
    return;
  }
  const TextStyle style = kitTextStyle(11, current_ ? 700 : 500, current_ ? pal.ink : pal.inkSoft, QStringLiteral("GeistMono"));
  const QSizeF size = measureText(number_, style);
  drawText(p, box.center() - QPointF(size.width() / 2, size.height() / 2), number_, style);
}

PagesPanel::PagesPanel(PagesEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  castPanelShadow(this, kRadius);
  PagesEditor* e = &editor_;

  frame_ = new QWidget(this);
  DragGrip::Options header;
  // Only the window view has a movable place; in the full view a drag of the header changes
  // nothing.
  header.moved = [this](QPointF delta) {
    if (editor_.pagesView() == PagesView::window) moveWindow(delta);
  };
  header.ended = [e] { e->saveWindowLayout(); };
  header.face = [e](QPainter& p, QSizeF size) {
    if (e->pagesView() != PagesView::window) return;
    paintIcon(p, QRectF(8, (size.height() - 13) / 2, 13, 13), QStringLiteral("poignee"), 13, AppPalette::current().faint);
  };
  header_ = new DragGrip(header, frame_);
  title_ = new TextView(QString(), titleStyle(), header_);
  count_ = new TextView(QString(), countStyle(), header_);
  // Presses on the two texts pass through to the header, so a drag can begin on them as well.
  for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(count_)})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  shrink_ = pageBarButton(QString(), QStringLiteral("descendre"), [this] { setView(PagesView::bar); }, header_);
  // The action is empty here because it depends on the view; refresh chooses it.
  grow_ = pageBarButton(QString(), QStringLiteral("plein"), {}, header_);
  close_ = pageBarButton(QString(), QStringLiteral("fermer"), [e] { e->togglePagesPanel(); }, header_);

  grid_ = new PageGrid(editor_, kWindowThumbnailHeight, frame_);
  none_ = new TextView(QString(), noneStyle(), frame_);
  none_->setAlignment(Qt::AlignCenter);

  DragGrip::Options grip;
  grip.moved = [this](QPointF delta) { resizeWindow(delta); };
  grip.ended = [e] { e->saveWindowLayout(); };
  grip.face = [](QPainter& p, QSizeF size) {
    paintIcon(p, QRectF(size.width() - 5 - 12, size.height() - 5 - 12, 12, 12), QStringLiteral("poignee"), 12,
              AppPalette::current().faint);
  };
  grip.idleCursor = grip.dragCursor = Qt::SizeFDiagCursor;
  grip_ = new DragGrip(grip, frame_);
  grip_->setFixedSize(kGripBox, kGripBox);
  // No member keeps the tip; refresh finds it among the grip's children to set its text.
  new HoverTip(grip_);

  bar_ = new QWidget(this);
  barGrow_ = pageBarButton(QString(), QStringLiteral("monter"), [this] { setView(PagesView::window); }, bar_);
  barScroll_ = quietScrollArea(bar_);
  barScroll_->setFocusPolicy(Qt::NoFocus);
  // Wheel events arrive at the viewport, so the filter sits there to take them before the scroll
  // area does.
  barScroll_->viewport()->installEventFilter(this);
  barRow_ = new QHBoxLayout(barScroll_->widget());
  barRow_->setContentsMargins(0, 0, 0, 0);
  barRow_->setSpacing(kTileGap);
  // Holds the content widget at the row's size hint, so that the scroll range follows the number
  // of tiles.
  barRow_->setSizeConstraint(QLayout::SetFixedSize);
  barClose_ = pageBarButton(QString(), QStringLiteral("fermer"), [e] { e->togglePagesPanel(); }, bar_);

  editor_.onChanged(this, [this] { refresh(); });
  // These styles and icon colours were copied from the palette when they were set, so a theme
  // change must set them again. The tiles read the palette while painting.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    title_->setStyle(titleStyle());
    count_->setStyle(countStyle());
    none_->setStyle(noneStyle());
    for (IconButton* b : {shrink_, grow_, close_, barGrow_, barClose_}) {
      IconButton::Options o = b->options();
      o.iconColour = AppPalette::current().inkSoft;
      b->setOptions(o);
    }
    update();
  });
  refresh();
}

QSizeF PagesPanel::area() const { return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size()); }

void PagesPanel::setView(PagesView view) {
  editor_.setPagesView(view);
  editor_.saveWindowLayout();
}

void PagesPanel::moveWindow(QPointF delta) { editor_.movePagesWindow(delta, area()); }

void PagesPanel::resizeWindow(QPointF delta) { editor_.resizePagesWindow(delta); }

// The hash has no order of its own; barOrder_ supplies the order of the album.
QList<PageTile*> PagesPanel::barTiles() const {
  QList<PageTile*> out;
  for (quint64 id : barOrder_) out.append(barTiles_.value(id));
  return out;
}

// Three pages give 3 * 34 + 2 * 4 = 110 for the tiles and 16 + 52 + 12 = 80 for padding, buttons
// and gaps, 190 in all. With no pages the max keeps the gaps from going negative, and 80 remains.
// The count comes from barOrder_, so refreshBar must have run first.
double PagesPanel::barWidth() const {
  const int n = int(barOrder_.size());
  const double tiles = n * PageTile::kWidth + std::max(0, n - 1) * kTileGap;
  return 2 * kBarPadding + 2 * kButtonSide + 2 * kBarGap + tiles;
}

void PagesPanel::refresh() {
  // The panel's box depends on the parent's size, so the resize filter has to follow the panel to
  // a new parent.
  if (parentWidget() != watchedParent_) {
    if (watchedParent_) watchedParent_->removeEventFilter(this);
    watchedParent_ = parentWidget();
    if (watchedParent_) watchedParent_->installEventFilter(this);
  }
  const UiText& texts = editor_.texts();
  const PagesView view = editor_.pagesView();
  const bool barView = view == PagesView::bar;
  PagesEditor* e = &editor_;

  title_->setText(texts.text(QStringLiteral("pages_title")));
  count_->setText(pagesCountText(int(editor_.albumPages().size()), texts));
  setButton(shrink_, texts.text(QStringLiteral("pages_shrink")), QStringLiteral("descendre"), [this] { setView(PagesView::bar); });
  if (view == PagesView::full)
    setButton(grow_, texts.text(QStringLiteral("pages_restore")), QStringLiteral("ajuste"), [this] { setView(PagesView::window); });
  else
    setButton(grow_, texts.text(QStringLiteral("pages_grow")), QStringLiteral("plein"), [this] { setView(PagesView::full); });
  const QString closeText = texts.text(QStringLiteral("close"));
  setButton(close_, closeText, QStringLiteral("fermer"), [e] { e->togglePagesPanel(); });
  setButton(barGrow_, texts.text(QStringLiteral("pages_grow")), QStringLiteral("monter"), [this] { setView(PagesView::window); });
  setButton(barClose_, closeText, QStringLiteral("fermer"), [e] { e->togglePagesPanel(); });
  if (HoverTip* tip = grip_->findChild<HoverTip*>()) {
    HoverTipConfig config = tip->config();
    const QString resize = texts.textOr(QStringLiteral("resize"), QStringLiteral("Redimensionner"));
    if (config.message != resize) {
      config.message = resize;
      tip->setConfig(config);
    }
  }

  // The grid needs both an open page and a page in the album; otherwise the "pages_none" text
  // takes its place.
  const bool hasGrid = editor_.openPagePlace().has_value() && !editor_.albumPages().isEmpty();
  none_->setText(texts.text(QStringLiteral("pages_none")));
  grid_->setThumbnailHeight(view == PagesView::full ? kFullThumbnailHeight : kWindowThumbnailHeight);
  grid_->setVisible(hasGrid && !barView);
  none_->setVisible(!hasGrid && !barView);
  grip_->setVisible(view == PagesView::window);
  header_->setCursor(view == PagesView::window ? Qt::OpenHandCursor : Qt::ArrowCursor);
  frame_->setVisible(!barView);
  bar_->setVisible(barView);
  // Must come before the box is computed: barWidth counts the order stored here, and the strip
  // would otherwise get the width of the previous pages.
  refreshBar();
  header_->update();

  // Rounds outwards to whole pixels: a left edge at 10.5 with width 100 becomes 10 to 111, so 101
  // wide.
  const QRect box = pagesPanelBox(view, area(), editor_.pagesWindowOffset(), editor_.pagesWindowSize(), barWidth())
                        .toAlignedRect();
  if (geometry() != box) setGeometry(box);
  // Called even when the box is unchanged, as no resize event comes then, while the title's width,
  // the count or the grip's visibility may have changed.
  layOut();
  update();
}

// Matches the tiles to the album by page id in three steps: tiles of vanished pages go, missing
// ones are made and all are updated, then the row is filled again if the order differs. A moved
// page keeps its tile.
void PagesPanel::refreshBar() {
  const QList<PageInfo>& pages = editor_.albumPages();
  QList<quint64> order;
  for (const PageInfo& page : pages) order.append(page.id);
  for (auto it = barTiles_.begin(); it != barTiles_.end();) {
    if (!order.contains(it.key())) {
      barRow_->removeWidget(it.value());
      // Deletion waits for the event loop, because a refresh may be running inside this tile's own
      // action.
      it.value()->deleteLater();
      // erase already returns the next entry, so only the other branch advances.
      it = barTiles_.erase(it);
    } else {
      ++it;
    }
  }
  const std::optional<OpenPagePlace> place = editor_.openPagePlace();
  const UiText& texts = editor_.texts();
  PagesEditor* e = &editor_;
  for (int i = 0; i < int(pages.size()); ++i) {
    const PageInfo& page = pages[i];
    PageTile* tile = barTiles_.value(page.id);
    if (!tile) {
      tile = new PageTile(page.id, barScroll_->widget());
      barTiles_.insert(page.id, tile);
    }
    tile->setPage(pageBarNumber(page, i), page.cover, place && place->pageId == page.id,
                  pageGridLabel(page, i, texts, place && place->drawing));
    if (editor_.canOpenPages())
      tile->setAction([e, id = page.id] {
        // The page is looked up by id at the tap, so the tile passes on the current record, and a
        // page that has left the album opens nothing.
        for (const PageInfo& p : e->albumPages())
          if (p.id == id) {
            // Leaves the loop at once, since opening a page may change the list being walked.
            e->openAlbumPage(p);
            return;
          }
      });
    else
      tile->setAction({});
  }
  // Going from 1, 2, 3 to 1, 3, 2 takes all tiles out of the row and adds them again in the new
  // order; removeWidget only detaches a tile and does not delete it.
  if (order != barOrder_) {
    for (PageTile* tile : barTiles_) barRow_->removeWidget(tile);
    for (quint64 id : order) {
      barRow_->addWidget(barTiles_.value(id));
      // A child made after its parent was shown stays hidden until it is shown itself.
      barTiles_.value(id)->show();
    }
    barOrder_ = order;
  }
}

// Places the children of both views from the panel's current size. It reads the grip's visibility
// and the title's text, so refresh sets those first.
void PagesPanel::layOut() {
  const int w = width(), h = height();
  frame_->setGeometry(rect());
  bar_->setGeometry(rect());
  // The window and full views.
  header_->setGeometry(0, 0, w, int(kPagesHeaderHeight));
  const int y = (int(kPagesHeaderHeight) - kButtonSide) / 2;
  // The buttons are set from the right: at width 400 close_ lands at 368, grow_ at 342 and shrink_
  // at 316. right then holds the left edge of shrink_, which limits the count text.
  int right = w - 6;
  for (IconButton* b : {close_, grow_, shrink_}) {
    right -= kButtonSide;
    b->move(right, y);
  }
  // Rounded up with one pixel to spare, so that a fractional width does not cut or wrap the title:
  // 61.2 becomes 63. An empty title still gets 1.
  const int titleWidth = std::max(1, int(std::ceil(measureText(title_->text(), title_->style()).width())) + 1);
  const int th = title_->heightForWidth(titleWidth);
  title_->setGeometry(kHandleWidth, (int(kPagesHeaderHeight) - th) / 2, titleWidth, th);
  const int countLeft = kHandleWidth + titleWidth + 8;
  // The count gets what is left between title and buttons. With width 400 and a title 63 wide it
  // starts at 98 and has 316 - 6 - 98 = 212; at 0 it is hidden.
  const int countWidth = std::max(0, right - 6 - countLeft);
  const int ch = count_->heightForWidth(std::max(1, countWidth));
  count_->setGeometry(countLeft, (int(kPagesHeaderHeight) - ch) / 2 + 1, countWidth, ch);
  count_->setVisible(countWidth > 0);
  const int bodyTop = int(kPagesHeaderHeight);
  // Leaves 16 pixels under the grid when the grip is visible, otherwise 6.
  const int bodyHeight = std::max(0, h - bodyTop - (grip_->isVisible() ? kGripBox - 6 : 6));
  grid_->setGeometry(0, bodyTop, w, bodyHeight);
  const int nh = none_->heightForWidth(std::max(1, w - 24));
  none_->setGeometry(12, bodyTop + std::max(0, (bodyHeight - nh) / 2), std::max(0, w - 24), nh);
  grip_->move(w - kGripBox, h - kGripBox);
  // The grip is 22 high but only 16 are kept free, so it overlaps the grid by 6 and must lie on
  // top to get the mouse there.
  grip_->raise();
  // The bar view.
  const int by = (h - kButtonSide) / 2;
  barGrow_->move(kBarPadding, by);
  barClose_->move(w - kBarPadding - kButtonSide, by);
  // 40 on each side, the same 80 that barWidth adds, so the tiles fit exactly until the maximum
  // width cuts the strip and it has to scroll.
  const int rowLeft = kBarPadding + kButtonSide + kBarGap;
  const int rowWidth = std::max(0, w - 2 * rowLeft);
  barScroll_->setGeometry(rowLeft, (h - PageTile::kHeight) / 2, rowWidth, PageTile::kHeight);
}

void PagesPanel::resizeEvent(QResizeEvent*) { layOut(); }

// While the panel is hidden, isVisible is false for the grip too, and a layout made then keeps
// only 6 pixels under the grid; this lays it out again.
void PagesPanel::showEvent(QShowEvent*) { refresh(); }

bool PagesPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedParent_ && event->type() == QEvent::Resize) {
    // The parent already has its new size when this event arrives. The event still goes on to the
    // parent.
    refresh();
  } else if (watched == barScroll_->viewport() && event->type() == QEvent::Wheel) {
    // The strip scrolls sideways under an ordinary wheel.
    auto* wheel = static_cast<QWheelEvent*>(event);
    // The vertical turn wins; the horizontal one counts only when there is none. An ordinary notch
    // towards the user gives -120, which moves the strip 60 pixels on.
    const int step = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    QScrollBar* bar = barScroll_->horizontalScrollBar();
    bar->setValue(bar->value() - step / 2);
    // Consumes the event, so the scroll area does not act on the same turn a second time.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PagesPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (editor_.pagesView() == PagesView::bar) {
    BoxDecoration face = themedSurfaceDecoration(false, false);
    face.shadows.clear();
    face.radius = CornerRadii::all(themeCornerRadius());
    paintBoxDecoration(p, QRectF(rect()), face);
    return;
  }
  // The panel decoration's alternative, denser fill: the thumbnails read over a busy drawing.
  PanelOptions options;
  options.translucent = true;
  // The constructor already had the shadow cast around the panel, so the painted face leaves its
  // own out.
  paintBoxDecoration(p, QRectF(rect()), withoutShadows(themedPanelDecoration(kRadius, options)));
}

}  // namespace quvrel
