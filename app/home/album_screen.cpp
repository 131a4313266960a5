/*
 * Shows the open project's pages as a wrapping grid of previews under a header, and turns clicks,
 * right clicks and drags into the callbacks of AlbumActions. AlbumScreen::sync compares what was
 * last built with the document; on a difference it reads the project again, hands it to the grid,
 * remakes the header and starts loading pictures. A tile keeps only an index into the grid's
 * project, so the project and the tiles' indices have to change together, which
 * AlbumGrid::setProject does. The tiles receive the mouse events, but the grid holds the drag, so
 * points are mapped to its coordinates first. Pictures arrive one by one, and a serial number
 * drops those of an outdated load.
 */
#include "home/album_screen.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/screens.h"
#include "home/page_layout_preview.h"
#include "kit/add_page_tile.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/flow_layout.h"
#include "kit/hover_tip.h"
#include "kit/icon_button.h"
#include "kit/popup_menu.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

// Strictly below this width the header is compact: 899 is compact, 900 is not.
constexpr double kCompactWidth = 900;
constexpr int kTileGapX = 30;
constexpr int kTileGapY = 34;
constexpr int kGridMargin = 28;
// Distance from a tile's edge to the middle of the drop marker. With a width of 4 the marker
// covers 15 to 19 pixels outside the tile, which fits the gap of 30 between tiles and the grid's
// side margin of 28.
constexpr double kMarkerOutside = 17;
constexpr double kMarkerWidth = 4;
constexpr double kDragOpacity = 0.85;
constexpr double kLeftBehindOpacity = 0.3;
// Makes 44, the room paintEvent needs for its two lines: the title starts 9 under the preview and
// the subtitle 18 below that, which leaves 17 for the subtitle.
constexpr int kTextBand = 9 + 18 + 17;  // the gap, the title and the subtitle under the preview

const AppPalette& pal() { return AppPalette::current(); }

QString titleFamily() { return isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader"); }

// A header button: the icon alone in the compact layout, else the quiet button with its label.
QWidget* topBarButton(const QString& label, const QString& icon, std::function<void()> action, bool compact, QWidget* parent) {
  if (compact) {
    IconButton::Options o;
    o.label = label;
    o.icon = icon;
    o.action = std::move(action);
    o.width = 34;
    o.iconSize = 20;
    o.radius = 9;
    return new IconButton(o, parent);
  }
  return new SecondaryButton({.label = label, .icon = icon, .action = std::move(action)}, parent);
}

// A line of text painted in a style, cut with an ellipsis to the width it is given.
class LineLabel : public QWidget {
 public:
  LineLabel(QString text, TextStyle style, QWidget* parent) : QWidget(parent), text_(std::move(text)), style_(std::move(style)) {
    // Measured on fixed letters rather than on the text, so that labels of one style are equally
    // high whatever they say, even when empty.
    setFixedHeight(int(std::ceil(measureText(QStringLiteral("Ag"), style_).height())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // The width is rounded up with one pixel to spare, so that a label fixed at this width, such as
  // the count in the header, is not cut by rounding.
  QSize sizeHint() const override { return QSize(int(std::ceil(measureText(text_, style_).width())) + 1, height()); }
  // A small minimum lets the layout squeeze the label below its text's width; paintEvent then cuts
  // the text.
  QSize minimumSizeHint() const override { return QSize(40, height()); }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawText(p, QPointF(0, 0), elidedLine(text_, style_, width()), style_);
  }

 private:
  QString text_;
  TextStyle style_;
};

// The picture of a dragged sheet under the pointer; the pointer passes through it.
class DragPicture : public QWidget {
 public:
  DragPicture(QPixmap pixmap, QWidget* parent) : QWidget(parent), pixmap_(std::move(pixmap)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // The pixmap's size is in device pixels, the widget's in logical ones: 320 pixels at a ratio
    // of 2 make a widget 160 wide.
    setFixedSize((QSizeF(pixmap_.size()) / pixmap_.devicePixelRatio()).toSize());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, pixmap_);
  }

 private:
  QPixmap pixmap_;
};

// The sheet's tile bar: a panel box holding the scissors and the menu buttons.
class TileBar : public QWidget {
 public:
  explicit TileBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(p, QRectF(rect()).adjusted(1, 1, -1, -1), withoutShadows(themedPanelDecoration(9)));
  }
};

}  // namespace

// --- SheetTile ------------------------------------------------------------------------------

SheetTile::SheetTile(AlbumGrid& grid, int index, QWidget* parent) : QWidget(parent), grid_(grid), index_(index) {
  // Without tracking, moves would arrive only while a button is held, and the panel under a
  // hovering pointer would not be tinted.
  setMouseTracking(true);
  refresh();
}

void SheetTile::hideBar() {
  if (bar_) bar_->hide();
}

// Refreshes even when the index is unchanged, because the grid's project may have been replaced
// and another page may now stand at that position.
void SheetTile::setIndex(int index) {
  index_ = index;
  refresh();
}

// Brings the tile in line with the grid's current project. The index must already be valid there,
// since the text is read from the page at that index.
void SheetTile::refresh() {
  const double w = sheetPreviewWidth(grid_.project().format);
  setFixedSize(int(std::ceil(w)), int(kSheetPreviewHeight) + kTextBand);
  // The bar follows the project's kind and texts: made again when next hovered.
  if (bar_) {
    bar_->hide();
    // Deletion is deferred so that a bar button whose action led here outlives its own call.
    bar_->deleteLater();
    bar_ = nullptr;
    scissors_ = nullptr;
    menu_ = nullptr;
  }
  // The panel index and the press belong to the former page. Dropping the press also means that a
  // release after a rebuild is not taken for a click.
  hoveredPanel_.reset();
  pressedAt_.reset();
  refreshText();
}

// Makes the bar once and leaves it hidden; enterEvent shows it. The tips and the choice of buttons
// are fixed at this moment, which is why refresh() throws the bar away. The scissors stay null for
// a drawing or when there is no page editor action, so scissorsButton() can return null after the
// bar exists.
void SheetTile::ensureBar() {
  if (bar_) return;
  bar_ = new TileBar(this);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(2);
  // The buttons keep these actions, so each one checks that the tile is still there before using
  // it.
  QPointer<SheetTile> self(this);
  const auto button = [&](const QString& icon, const QString& tip, std::function<void()> action) {
    IconButton::Options o;
    o.label = tip;
    o.icon = icon;
    o.width = 30;
    o.iconSize = 16;
    o.radius = 8;
    o.action = std::move(action);
    auto* b = new IconButton(o, bar_);
    row->addWidget(b);
    return b;
  };
  if (!isDrawingProject(grid_.project()) && grid_.actions().openPageEditor)
    scissors_ = button(QStringLiteral("ciseaux"), grid_.texts().text(QStringLiteral("pe_edit_page")), [self] {
      if (self) self->grid_.actions().openPageEditor(self->sheet());
    });
  menu_ = button(QStringLiteral("menu"), grid_.texts().text(QStringLiteral("page_actions")), [self] {
    if (!self || !self->menu_) return;
    // Under the middle of the button's bottom edge.
    const QRect button = self->menu_->geometry().translated(self->bar_->pos());
    self->openMenuAt(QPoint(button.center().x(), button.bottom()));
  });
  bar_->adjustSize();
  // Sits 6 pixels inside the preview's top right corner: with a preview 160 wide and a bar 68
  // wide, x is 160 - 6 - 68 = 86. The bar's width is known only after adjustSize().
  bar_->move(int(previewRect().width()) - 6 - bar_->width(), 6);
  bar_->hide();
}

// Unchecked access into the grid's project: the index has to be in range, and the reference holds
// only until the grid takes another project.
const PageInfo& SheetTile::sheet() const { return grid_.project().pages[index_]; }

QRectF SheetTile::previewRect() const { return QRectF(0, 0, sheetPreviewWidth(grid_.project().format), kSheetPreviewHeight); }

void SheetTile::refreshText() {
  text_ = sheetTileText(grid_.texts(), grid_.project(), index_);
  setAccessibleName(text_.title);
  update();
}

// Refuses data of another format, an id that cannot be read and the tile's own page. A sheet over
// its own tile therefore has no drop target, and letting go there moves nothing.
bool SheetTile::acceptsDrop(const QMimeData& data) const {
  if (!data.hasFormat(QString::fromLatin1(kSheetMimeType))) return false;
  const std::optional<quint64> id = sheetFromDragData(data.data(QString::fromLatin1(kSheetMimeType)));
  return id && *id != sheet().id;
}

QPixmap SheetTile::dragPicture() const {
  const QRectF box = previewRect();
  const qreal dpr = devicePixelRatioF();
  // Allocated in device pixels and then given the ratio, so that painting goes on in logical units
  // and stays sharp: a box of 160 by 230 at a ratio of 2 gets 320 by 460 pixels.
  QPixmap picture((box.size() * dpr).toSize());
  picture.setDevicePixelRatio(dpr);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setOpacity(kDragOpacity);
  PageLayoutPreview::of(sheet(), grid_.project().format, grid_.thumbnails()).paint(p, box.size());
  return picture;
}

void SheetTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Outside a drag the grid's index is empty, which equals no tile's index. The lower opacity
  // holds for the rest of the painting, so the texts fade with the preview.
  const bool leftBehind = grid_.draggedIndex() == index_;
  if (leftBehind) p.setOpacity(kLeftBehindOpacity);
  const QRectF box = previewRect();
  PageLayoutPreview preview = PageLayoutPreview::of(sheet(), grid_.project().format, grid_.thumbnails());
  preview.highlighted = hoveredPanel_;
  preview.raised = hovered_;
  preview.paint(p, box.size());
  const bool selected = grid_.selected() == sheet().id;
  if (selected) {
    const bool ink = isInk(currentWindowStyle());
    const double w = ink ? 3 : 2;
    p.setPen(QPen(ink ? pal().ink : pal().accentStrong, w));
    p.setBrush(Qt::NoBrush);
    // A pen paints half its width to each side of the line. Moving the frame in by that half, 1.5
    // for a width of 3, keeps it whole inside the preview.
    p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), 2, 2);
  }
  const TextStyle title = kitTextStyle(12, 500, selected ? themeAccentColour() : pal().inkSoft);
  const TextStyle subtitle = kitTextStyle(11, 400, pal().muted);
  const double top = box.bottom() + 9;
  drawText(p, QPointF(0, top), elidedLine(text_.title, title, width()), title);
  drawText(p, QPointF(0, top + 18), elidedLine(text_.subtitle, subtitle, width()), subtitle);
}

void SheetTile::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  ensureBar();
  bar_->show();
  bar_->raise();
  update();
}

void SheetTile::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  if (bar_) bar_->hide();
  setHoveredPanel(std::nullopt);
  update();
}

// Called at every mouse move over the tile; the early return limits cursor changes and repaints to
// the moments the panel changes.
void SheetTile::setHoveredPanel(std::optional<int> panel) {
  if (hoveredPanel_ == panel) return;
  hoveredPanel_ = panel;
  setCursor(panel ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

// The point is in the tile's coordinates. The page is selected before its menu is asked for, and
// stays selected when there is no menu action.
void SheetTile::openMenuAt(QPoint local) {
  if (grid_.actions().selectSheet) grid_.actions().selectSheet(sheet().id);
  if (!grid_.actions().pageMenu) return;
  std::vector<MenuItem> items = grid_.actions().pageMenu(sheet());
  showContextMenuAt(this, QPointF(mapTo(window(), local)), std::move(items));
}

void SheetTile::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton && previewRect().contains(at)) {
    // A right click opens the page menu, over a panel too.
    openMenuAt(at);
    event->accept();
    return;
  }
  // Only a press inside the preview is remembered, so one on the title or subtitle starts neither
  // a click nor a drag.
  if (event->button() == Qt::LeftButton && previewRect().contains(at)) pressedAt_ = at;
  event->accept();
}

// While the button is held, Qt sends the moves to the tile that took the press, even when the
// pointer is over another one. This tile therefore drives the whole drag and passes grid
// coordinates on. Below the drag distance the move still counts as hovering.
void SheetTile::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (pressedAt_ && (event->buttons() & Qt::LeftButton)) {
    // The distance is the sum of both axes: with a threshold of 10, a press at (50, 50) becomes a
    // drag at (56, 54). The drag starts from the pressed point, not the current one, so that the
    // sheet keeps the place where it was gripped.
    if (!grid_.draggedIndex() && (at - *pressedAt_).manhattanLength() >= QApplication::startDragDistance())
      grid_.dragStarted(this, mapTo(&grid_, *pressedAt_));
    if (grid_.draggedIndex()) {
      grid_.dragMoved(mapTo(&grid_, at));
      return;
    }
  }
  const bool inside = previewRect().contains(at);
  setHoveredPanel(inside ? panelAtPreviewPoint(sheet(), grid_.project().format, previewRect().size(), at) : std::nullopt);
}

// Ends either a drag or a click, never both. A click needs its press and its release inside this
// tile's preview.
void SheetTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const bool pressed = pressedAt_.has_value();
  pressedAt_.reset();
  if (grid_.draggedIndex()) {
    grid_.dragEnded(mapTo(&grid_, at));
    return;
  }
  if (!pressed || !previewRect().contains(at)) return;
  const AlbumActions& actions = grid_.actions();
  // The panel is the one under the release, not the press. A click beside the panels finds none
  // and only selects the page.
  const std::optional<int> panel = panelAtPreviewPoint(sheet(), grid_.project().format, previewRect().size(), at);
  if (actions.selectSheet) actions.selectSheet(sheet().id);
  if (panel && actions.openPanel) actions.openPanel(sheet(), sheet().panels[*panel]);
}

// --- AlbumGrid ------------------------------------------------------------------------------

AlbumGrid::AlbumGrid(const AlbumActions& actions, QWidget* parent) : QWidget(parent), actions_(actions) {
  auto* flow = new FlowLayout(this, kTileGapX, kTileGapY);
  flow->setContentsMargins(kGridMargin, 24, kGridMargin, 40);
}

// Defined here because the header only declares QMimeData, and the unique_ptr needs the complete
// type to delete it.
AlbumGrid::~AlbumGrid() = default;

// The project, selection and texts are stored before the tiles are rebuilt, since the tiles read
// them back from the grid. The pictures already loaded are kept, so a known panel goes on showing
// its last one until setThumbnail replaces it.
void AlbumGrid::setProject(ProjectInfo project, std::optional<quint64> selected, const UiText& texts) {
  project_ = std::move(project);
  selected_ = selected;
  texts_ = texts;
  rebuildTiles();
}

void AlbumGrid::setSelected(std::optional<quint64> selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  for (SheetTile* tile : tiles_) tile->update();
}

// Replaces any earlier picture of the panel. Tiles look the pictures up when they paint, so
// repainting those that hold the panel is enough.
void AlbumGrid::setThumbnail(quint64 panelId, QImage image) {
  thumbnails_.insert(panelId, std::move(image));
  for (SheetTile* tile : tiles_)
    for (const PanelInfo& panel : tile->sheet().panels)
      if (panel.id == panelId) tile->update();
}

void AlbumGrid::rebuildTiles() {
  // A drag does not outlive the list it was made in.
  if (dragSource_) {
    dragSource_.reset();
    dropTarget_.reset();
    dragData_.reset();
    if (dragPicture_) dragPicture_->deleteLater();
    dragPicture_ = nullptr;
  }
  // The tiles stay (their hover and the pointer's place with them) and take the sheet of their
  // position; only the tiles of pages added or removed are made or go, at the end.
  if (addTileBox_) {
    // The add tile goes first and is made again at the end, so that tiles added in between do not
    // land behind it. Remaking it also brings its page format and label up to date.
    layout()->removeWidget(addTileBox_);
    addTileBox_->hide();
    addTileBox_->deleteLater();
    addTileBox_ = nullptr;
    addTile_ = nullptr;
  }
  // Surplus tiles must go before the loop below gives out indices: from five pages down to three,
  // tiles 3 and 4 would otherwise read pages that no longer exist.
  while (tiles_.size() > project_.pages.size()) {
    SheetTile* gone = tiles_.takeLast();
    layout()->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
  }
  for (int i = 0; i < tiles_.size(); ++i) tiles_[i]->setIndex(i);
  while (tiles_.size() < project_.pages.size()) {
    auto* tile = new SheetTile(*this, int(tiles_.size()), this);
    layout()->addWidget(tile);
    tiles_.append(tile);
    tile->show();
  }
  const bool drawing = isDrawingProject(project_);
  const QSizeF page(project_.format.width, project_.format.height);
  QPointer<AlbumGrid> self(this);
  // The add tile stands at the top of a box as high as a sheet tile, so that it lines up with the
  // previews rather than with the middle of the row.
  addTileBox_ = new QWidget(this);
  addTile_ = new AddPageTile(page, texts_.text(drawing ? QStringLiteral("sheet_add") : QStringLiteral("page_add")), [self] {
    if (self && self->actions_.addPage) self->actions_.addPage();
  }, addTileBox_);
  addTileBox_->setFixedSize(addTile_->width(), int(kSheetPreviewHeight) + kTextBand);
  layout()->addWidget(addTileBox_);
  addTileBox_->show();
  updateGeometry();
}

// Compares geometries, so the picture under the pointer does not get in the way. A tile's text
// band counts as part of it; the gaps between tiles give null.
SheetTile* AlbumGrid::tileAt(QPoint gridPoint) const {
  for (SheetTile* tile : tiles_)
    if (tile->geometry().contains(gridPoint)) return tile;
  return nullptr;
}

std::optional<DropSide> AlbumGrid::dropSide() const {
  if (!dragSource_ || !dropTarget_) return std::nullopt;
  return dropMarkerSide(*dragSource_, *dropTarget_);
}

// Called with the pressed point. The drag runs inside this widget without a QDrag; the mime data
// only lets acceptsDrop() judge the sheet. The data exists exactly as long as the drag source is
// set, which dragMoved relies on.
void AlbumGrid::dragStarted(SheetTile* source, QPoint gridPoint) {
  dragSource_ = source->index();
  dragData_ = std::make_unique<QMimeData>();
  dragData_->setData(QString::fromLatin1(kSheetMimeType), sheetDragData(source->sheet().id));
  auto* picture = new DragPicture(source->dragPicture(), this);
  dragPicture_ = picture;
  // Offset of the grip within the tile: a press at (250, 120) on a tile at (200, 100) gives (50,
  // 20). The picture thus appears right over the tile, and a pointer at (300, 150) puts it at
  // (250, 130).
  dragGrip_ = gridPoint - source->pos();
  source->hideBar();
  picture->move(gridPoint - dragGrip_);
  picture->show();
  picture->raise();
  source->update();
  dragMoved(gridPoint);
}

void AlbumGrid::dragMoved(QPoint gridPoint) {
  if (!dragSource_) return;
  if (dragPicture_) {
    dragPicture_->move(gridPoint - dragGrip_);
    dragPicture_->update();
  }
  SheetTile* target = tileAt(gridPoint);
  // Empty over a gap, over the add tile and over the dragged sheet's own tile; the marker then
  // disappears and a release there has no effect.
  const std::optional<int> index = target && target->acceptsDrop(*dragData_) ? std::optional<int>(target->index()) : std::nullopt;
  if (index != dropTarget_) {
    dropTarget_ = index;
    update();
  }
}

// Finishes the drag at the release point, whether or not it ends on a tile.
void AlbumGrid::dragEnded(QPoint gridPoint) {
  if (!dragSource_) return;
  // Works out the target once more, since the pointer may have been released away from the last
  // reported move.
  dragMoved(gridPoint);
  const int source = *dragSource_;
  const std::optional<int> target = dropTarget_;
  // The drag is cleared before the move is asked for, so that whatever movePage sets off, a
  // rebuild of the tiles included, meets a grid without a drag. The source and target were copied
  // above for that reason.
  dragSource_.reset();
  dropTarget_.reset();
  dragData_.reset();
  if (dragPicture_) dragPicture_->deleteLater();
  dragPicture_ = nullptr;
  update();
  // Gives the tile left behind its full opacity again.
  for (SheetTile* tile : tiles_) tile->update();
  if (target && actions_.movePage && source < project_.pages.size()) actions_.movePage(project_.pages[source], *target);
}

void AlbumGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const std::optional<DropSide> side = dropSide();
  if (!side || !dropTarget_ || *dropTarget_ >= tiles_.size()) return;
  const QRect tile = tiles_[*dropTarget_]->geometry();
  // QRect::right() is the last pixel inside the tile, hence the + 1. For a tile at 100 that is 160
  // wide, the right marker starts at 259 + 1 + 17 - 2 = 275 and the left one at 100 - 17 - 2 = 81.
  const double x = *side == DropSide::right ? tile.right() + 1 + kMarkerOutside - kMarkerWidth / 2
                                            : tile.left() - kMarkerOutside - kMarkerWidth / 2;
  QPainterPath marker;
  marker.addRoundedRect(QRectF(x, tile.top(), kMarkerWidth, kSheetPreviewHeight), 2, 2);
  p.fillPath(marker, pal().accentStrong);
}

// --- AlbumScreen ----------------------------------------------------------------------------

AlbumScreen::AlbumScreen(DocumentController& document, AlbumActions actions, QWidget* parent)
    : QWidget(parent), document_(&document), actions_(std::move(actions)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("albumHeader"));
  column->addWidget(header_);
  grid_ = new AlbumGrid(actions_, nullptr);
  grid_->setAttribute(Qt::WA_TranslucentBackground);
  scroll_ = themedScrollArea(grid_, this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  column->addWidget(scroll_, 1);
  connect(&document, &DocumentController::changed, this, &AlbumScreen::sync);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, &AlbumScreen::sync);
  // Builds at once if the document already shows the album; otherwise a later change or showEvent
  // does it.
  sync();
}

AlbumScreen::~AlbumScreen() = default;

// Looks at direct children only, so buttons have to be placed straight on the header to be listed;
// the separator and the labels are passed over.
QList<QWidget*> AlbumScreen::headerButtons() const {
  QList<QWidget*> buttons;
  for (QWidget* w : header_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (qobject_cast<PressableArea*>(w)) buttons << w;
  return buttons;
}

// Changes made while another screen was current were skipped by sync(), so they are caught up with
// here.
void AlbumScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  sync();
}

void AlbumScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only crossing the width limit remakes the header; the grid and its pictures are left alone.
  // Before the first build there is no project to describe, so nothing is done.
  if ((width() < kCompactWidth) != builtCompact_ && builtRevision_ >= 0) rebuildHeader();
}

void AlbumScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), pal().sunken);
}

// Does nothing unless a project is open on the album screen, so it can be called at any change.
// When all five built values still match, only the selection is passed on, which spares the engine
// call and the reload of the pictures.
void AlbumScreen::sync() {
  DocumentController* document = document_;
  if (!document || !document->project() || document->screen() != Screen::album) return;
  const QString language = document->texts() ? document->texts()->language() : QString();
  const int theme = KitSettings::instance().themeRevision();
  // A change of the page list, a return from the studio or the page editor (whose work changed
  // pictures and layouts), another project, language or theme: the grid is built again.
  if (builtProject_ == document->project() && builtRevision_ == document->albumRevision() &&
      builtGeneration_ == document->generation() && builtLanguage_ == language && builtTheme_ == theme) {
    grid_->setSelected(document->currentPage());
    return;
  }
  rebuild();
}

// Relies on sync() having checked that the document and its project exist. If the engine fails,
// the error is reported and the former grid stays.
void AlbumScreen::rebuild() {
  DocumentController* document = document_;
  const ProjectHandle project = *document->project();
  ProjectInfo info;
  try {
    info = engineProjectInfo(project);
  } catch (...) {
    reportError(QStringLiteral("project.info"), std::current_exception());
    return;
  }
  // Recorded only once the description was read: after a failure the old values remain, so the
  // next sync() tries again.
  builtProject_ = project;
  builtRevision_ = document->albumRevision();
  builtGeneration_ = document->generation();
  builtLanguage_ = document->texts() ? document->texts()->language() : QString();
  builtTheme_ = KitSettings::instance().themeRevision();
  // The grid comes before the header, because rebuildHeader() takes the title, path and counts
  // from the grid's project.
  grid_->setProject(info, document->currentPage(), document->texts().value_or(UiText()));
  rebuildHeader();
  QList<quint64> panels;
  for (const PageInfo& page : info.pages)
    for (const PanelInfo& panel : page.panels) panels << panel.id;
  // Raising the serial makes a load still under way stop at its next check.
  loadThumbnails(project, panels, ++loadSerial_);
}

// Makes the whole header again from the grid's project and the current width. It also runs on its
// own after a resize, so it must not depend on rebuild().
void AlbumScreen::rebuildHeader() {
  const UiText texts = document_ && document_->texts() ? *document_->texts() : UiText();
  const ProjectInfo& info = grid_->project();
  const bool compact = width() < kCompactWidth;
  builtCompact_ = compact;
  // The former row goes at once from the header (its buttons may be running their own tap).
  for (QWidget* w : header_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    // Unparenting takes the widget out of the header's children at once; with deleteLater() alone,
    // headerButtons() would still list it until the event loop runs.
    w->setParent(nullptr);
    w->deleteLater();
  }
  // A widget takes a new layout only once the former one is gone. Deleting a layout does not
  // delete the widgets it arranged, hence the loop above.
  delete header_->layout();
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(compact ? 14 : 24, 14, compact ? 14 : 24, 10);
  row->setSpacing(compact ? 8 : 14);
  row->addWidget(topBarButton(texts.text(QStringLiteral("home_back")), QStringLiteral("retour"), actions_.back, compact, header_));
  auto* separator = new QWidget(header_);
  separator->setFixedSize(1, 26);
  separator->setAutoFillBackground(true);
  QPalette linePalette = separator->palette();
  linePalette.setColor(QPalette::Window, pal().line);
  separator->setPalette(linePalette);
  row->addWidget(separator);

  auto* titles = new QWidget(header_);
  titles->setObjectName(QStringLiteral("albumTitles"));
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(2);
  const QString title = info.title.isEmpty() ? texts.text(QStringLiteral("untitled")) : info.title;
  auto* titleLabel = new LineLabel(title, kitTextStyle(compact ? 16 : 19, 500, pal().ink, titleFamily(), 1.2), titles);
  titleLabel->setObjectName(QStringLiteral("albumTitle"));
  titleColumn->addWidget(titleLabel);
  if (!compact) {
    auto* path = new LineLabel(info.path, kitTextStyle(10.5, 400, pal().muted, QStringLiteral("GeistMono")), titles);
    path->setObjectName(QStringLiteral("albumPath"));
    // The label cuts a long path with an ellipsis; the tip gives it whole.
    new HoverTip(path, HoverTipConfig{.message = info.path});
    titleColumn->addWidget(path);
  }
  row->addWidget(titles, 1);
  if (!compact) {
    TextStyle hint = kitTextStyle(13.5, 400, pal().muted, titleFamily());
    hint.italic = true;
    const bool drawing = isDrawingProject(info);
    row->addWidget(new LineLabel(texts.text(drawing ? QStringLiteral("album_open_sheet") : QStringLiteral("album_open_panel")),
                                 hint, header_));
    const ThemedLabel count = themedTextLabel(albumCountText(texts, info), 11.5);
    auto* countLabel = new LineLabel(count.text, count.style, header_);
    countLabel->setObjectName(QStringLiteral("albumCount"));
    countLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Held at its full width, so that a narrow row shortens the other texts and not the count.
    countLabel->setFixedWidth(countLabel->sizeHint().width());
    row->addWidget(countLabel);
  }
  const struct {
    const char* key;
    const char* icon;
    const std::function<void()>& action;
  } buttons[] = {{"story_title", "texte", actions_.openStory},
                 {"cast_title", "livre", actions_.openCast},
                 {"notes_title", "epingle", actions_.openNotes},
                 {"export_title", "image", actions_.openExport}};
  for (const auto& b : buttons) {
    // An empty action leaves out the button together with its extra space.
    if (!b.action) continue;
    // Reckoned against the row's own spacing: 16 - 14 = 2 in the wide layout, 6 - 8 = -2 in the
    // compact one.
    row->addSpacing(compact ? 6 - row->spacing() : 16 - row->spacing());
    row->addWidget(topBarButton(texts.text(QString::fromLatin1(b.key)), QString::fromLatin1(b.icon), b.action, compact, header_));
  }
}

// Loads the pictures in page order and counts them down in pending_. A failed picture counts too:
// with three panels of which the second fails, pending_ still goes 3, 2, 1, 0 and thumbnailsLoaded
// is emitted. Without panels the signal comes at once, before this returns.
void AlbumScreen::loadThumbnails(ProjectHandle project, QList<quint64> panels, int serial) {
  pending_ = int(panels.size());
  if (panels.isEmpty()) {
    Q_EMIT thumbnailsLoaded();
    return;
  }
  QPointer<AlbumScreen> self(this);
  startDetachedCall([self, project, panels, serial]() -> QCoro::Task<> {
    // One engine call after the other; the pictures are decoded on the workers so that the
    // interface never waits for them.
    for (const quint64 id : panels) {
      // The screen may have been destroyed or rebuilt while the previous picture was on its way;
      // checking here avoids an engine call nobody needs.
      if (!self || self->loadSerial_ != serial) co_return;
      std::optional<QByteArray> bytes;
      try {
        auto rendering = engineProjectThumbnail(project, id);
        bytes = co_await std::move(rendering);
      } catch (...) {
        // The error ends only this picture: the bytes stay empty, the image stays null and the
        // loop goes on.
        reportError(QStringLiteral("project.thumbnail"), std::current_exception());
      }
      QImage image;
      if (bytes) {
        // The worker gets its own copy of the byte array. It decodes to a QImage, which may be
        // used outside the interface thread, unlike a QPixmap.
        auto decoding = onWorker([data = *bytes] { return QImage::fromData(data, "PNG"); });
        image = co_await std::move(decoding);
      }
      // Checked again after the waits and before any member is touched. By now pending_ may count
      // the pictures of a newer load, which an outdated one must not lower.
      if (!self || self->loadSerial_ != serial) co_return;
      --self->pending_;
      // A null image is not stored, so a picture the grid already has for this panel remains.
      if (!image.isNull()) self->grid_->setThumbnail(id, std::move(image));
      if (self->pending_ == 0) Q_EMIT self->thumbnailsLoaded();
    }
  });
}

}  // namespace quvrel
