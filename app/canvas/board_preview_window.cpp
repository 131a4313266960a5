/*
 * Shows the page of the open panel in a floating window with its own pan and zoom. Header and grip
 * drags send their deltas to the editor; its change notice then runs refresh, which reads back the
 * place, the title and the texts. The zoom matrix is kept by the view: wheel, double click and pan
 * change it there and emit zoomChanged, while the header buttons change it through the window.
 * Both ways end in refreshZoom, which brings the buttons and the percentage in line with the
 * matrix.
 */
#include "canvas/board_preview_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "base/bounded.h"
#include "canvas/board_preview_editor.h"
#include "canvas/page_panels_painter.h"
#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/clamped_text.h"
#include "kit/drag_grip.h"
#include "kit/hover_tip.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kContentPadding = 12;
constexpr int kGripBox = 13 + 2 * 5;  // the 13 px grip with its padding of 5

TextStyle titleStyle() { return kitTextStyle(12.5, 600, AppPalette::current().ink); }
TextStyle percentStyle() { return kitTextStyle(10.5, 500, AppPalette::current().inkSoft, QStringLiteral("GeistMono")); }

// The zoom and fit buttons start with an empty action and no label; setButton gives them both
// later.
IconButton* headerButton(const QString& icon, std::function<void()> action, QWidget* parent) {
  IconButton::Options o;
  o.icon = icon;
  o.width = BoardPreviewWindow::kButtonSide;
  o.iconSize = 14;
  o.radius = 7;
  o.tipSide = TooltipSide::below;
  o.action = std::move(action);
  return new IconButton(o, parent);
}

// Sets the options again only when the tip, the shortcut or the enabled state differs. A new
// action alone is dropped, so a given button must be passed an equivalent action each time.
void setButton(IconButton* button, const QString& tip, const QString& shortcut, bool enabled, std::function<void()> action) {
  IconButton::Options o = button->options();
  if (o.label == tip && o.tipShortcut == shortcut && bool(o.action) == enabled) return;
  o.label = tip;
  o.tipShortcut = shortcut;
  // The empty action is also the record of the disabled state that the comparison above reads next
  // time.
  o.action = enabled ? std::move(action) : std::function<void()>();
  button->setOptions(o);
}

}  // namespace

// Measures how long each unit axis becomes under the matrix and takes the longer, so the pan has
// no part in it.
double BoardPreviewZoom::scale() const {
  return std::max(std::hypot(matrix.m11(), matrix.m12()), std::hypot(matrix.m21(), matrix.m22()));
}

void BoardPreviewZoom::zoomBy(double factor, QPointF centre) {
  const double s = scale();
  const double to = bounded(s * factor, kMin, kMax);
  if (to == kMin) {
    matrix = QTransform();
    return;
  }
  // The factor really applied, after the bounds: at 6 times, a factor of 1.5 asks for 9, gets 8,
  // and f is 8 / 6.
  const double f = to / s;
  // Qt applies the leftmost matrix first: the old view, then centre to origin, scale, and back.
  // The point under the centre stays put: with centre x = 100 and f = 2, a point shown at 110 goes
  // to 120.
  matrix = matrix * QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(f, f) *
           QTransform::fromTranslate(centre.x(), centre.y());
}

void BoardPreviewZoom::panBy(QPointF delta, const QRectF& content, QSizeF area) {
  QTransform moved = matrix * QTransform::fromTranslate(delta.x(), delta.y());
  // The zoomed page keeps the middle of the view: it can be pushed to any edge, never out of sight.
  const QRectF shown = moved.mapRect(content);
  const QPointF middle(area.width() / 2, area.height() / 2);
  // Pulls back by just the overshoot. In an area 400 wide the middle is 200; a page whose left
  // edge was pushed to 230 gets dx = -30, so that edge stops at the middle.
  const double dx = middle.x() < shown.left() ? middle.x() - shown.left() : middle.x() > shown.right() ? middle.x() - shown.right() : 0;
  const double dy = middle.y() < shown.top() ? middle.y() - shown.top() : middle.y() > shown.bottom() ? middle.y() - shown.bottom() : 0;
  matrix = moved * QTransform::fromTranslate(dx, dy);
}

void BoardPreviewZoom::doubleTap(QPointF centre) {
  if (scale() > kMin)
    fit();
  else
    zoomBy(2.5, centre);
}

QString BoardPreviewZoom::percentText() const {
  return QString::number(qint64(std::lround(scale() * 100))) + QStringLiteral(" %");
}

QRectF boardContentRect(QSizeF body, double pageWidth, double pageHeight) {
  const QRectF room(kContentPadding, kContentPadding, body.width() - 2 * kContentPadding,
                    body.height() - 2 * kContentPadding);
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!(pageWidth > 0) || !(pageHeight > 0) || room.width() <= 0 || room.height() <= 0) return {};
  // The tighter side decides. A body of 424 × 324 leaves room for 400 × 300; a page of 200 × 300
  // gets min(2, 1) = 1 and sits at x = 112, y = 12.
  const double a = std::min(room.width() / pageWidth, room.height() / pageHeight);
  const QSizeF size(pageWidth * a, pageHeight * a);
  return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

BoardPreviewView::BoardPreviewView(BoardPreviewEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  // Repaint notices are ignored while hidden; showing the widget paints it anyway.
  editor_.onRepaint(this, [this] {
    if (isVisible()) update();
  });
}

// The page's rectangle before the zoom matrix, which is what panBy expects: it maps the rectangle
// itself.
QRectF BoardPreviewView::content() const {
  const std::optional<BoardSheet> sheet = editor_.boardSheet();
  return sheet ? boardContentRect(QSizeF(size()), sheet->pageWidth, sheet->pageHeight) : QRectF();
}

void BoardPreviewView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::current().surface);
  const std::optional<BoardSheet> sheet = editor_.boardSheet();
  if (!sheet) return;
  const QRectF box = boardContentRect(QSizeF(size()), sheet->pageWidth, sheet->pageHeight);
  if (box.isEmpty()) return;
  PagePanelsPainter painter;
  painter.livePanel = sheet->livePanelIndex >= 0 ? &editor_ : nullptr;
  // The miniature is a member, so it outlives the painter, which is built anew for each paint.
  painter.miniature = &miniature_;
  painter.liveRevision = editor_.canvasRevision();
  painter.livePanelIndex = sheet->livePanelIndex;
  painter.pageWidth = sheet->pageWidth;
  painter.panels = sheet->panels;
  painter.borderWidth = sheet->borderWidth;
  painter.pictures = sheet->pictures;
  painter.bounds = sheet->bounds;
  p.setTransform(zoom_.matrix);
  // Translating after setTransform puts the page's offset inside the zoom: at 2 times without pan,
  // a corner at (12, 12) lands on (24, 24). panBy counts on the same order.
  p.translate(box.topLeft());
  painter.paint(p, box.size());
}

void BoardPreviewView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // At scale 1 no pan begins, so panFrom_ stays empty and the move and release handlers do
  // nothing.
  if (event->button() == Qt::LeftButton && zoom_.scale() > BoardPreviewZoom::kMin) {
    panFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
}

void BoardPreviewView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!panFrom_) return;
  zoom_.panBy(event->position() - *panFrom_, content(), QSizeF(size()));
  // Each move becomes the start of the next, since panBy adds its delta to a matrix already moved.
  panFrom_ = event->position();
  update();
}

void BoardPreviewView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!panFrom_) return;
  panFrom_.reset();
  unsetCursor();
  Q_EMIT zoomChanged();
}

void BoardPreviewView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  // Ends any pan, so the release that follows the double click does not emit zoomChanged again.
  panFrom_.reset();
  // Zooms about the middle of the view, whereas the wheel zooms about the pointer.
  zoom_.doubleTap(contentCentre());
  update();
  Q_EMIT zoomChanged();
}

void BoardPreviewView::wheelEvent(QWheelEvent* event) {
  event->accept();
  // Qt reports 120 for one notch of a common wheel. Finer devices send fractions: two events of 60
  // multiply to the same 1.25 as one notch.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  zoom_.zoomBy(std::pow(1.25, steps), event->position());
  update();
  Q_EMIT zoomChanged();
}

// The callbacks hold a plain pointer to the editor, so the editor must outlive the window.
BoardPreviewWindow::BoardPreviewWindow(BoardPreviewEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  castPanelShadow(this, kRadius);
  BoardPreviewEditor* e = &editor_;
  DragGrip::Options header;
  header.moved = [this, e](QPointF delta) { e->moveBoardPreview(delta, area()); };
  header.ended = [e] { e->saveWindowLayout(); };
  header.face = [](QPainter& p, QSizeF size) {
    paintIcon(p, QRectF(8, (size.height() - 13) / 2, 13, 13), QStringLiteral("poignee"), 13, AppPalette::current().faint);
  };
  header_ = new DragGrip(header, this);
  title_ = new ClampedTextView(QString(), titleStyle(), 1, header_);
  // Lets a press on the title reach the header beneath, so the window can be dragged by its title
  // too.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  zoomOut_ = headerButton(QStringLiteral("zoomMoins"), {}, header_);
  percent_ = new TextView(QString(), percentStyle(), header_);
  percent_->setAlignment(Qt::AlignCenter);
  percent_->setAttribute(Qt::WA_TransparentForMouseEvents);
  zoomIn_ = headerButton(QStringLiteral("zoomPlus"), {}, header_);
  fit_ = headerButton(QStringLiteral("ajuste"), {}, header_);
  close_ = headerButton(QStringLiteral("fermer"), [e] { e->toggleBoardPreview(); }, header_);

  view_ = new BoardPreviewView(editor_, this);
  connect(view_, &BoardPreviewView::zoomChanged, this, [this] { refreshZoom(); });
  DragGrip::Options grip;
  grip.moved = [e](QPointF delta) { e->resizeBoardPreview(delta); };
  grip.ended = [e] { e->saveWindowLayout(); };
  grip.face = [](QPainter& p, QSizeF size) {
    paintIcon(p, QRectF(size.width() - 5 - 13, size.height() - 5 - 13, 13, 13), QStringLiteral("poignee"), 13,
              AppPalette::current().faint);
  };
  grip.idleCursor = grip.dragCursor = Qt::SizeFDiagCursor;
  // The grip is a child of the view, so it lies over the page and layOut places it in the view's
  // coordinates.
  grip_ = new DragGrip(grip, view_);
  grip_->setFixedSize(kGripBox, kGripBox);
  // Owned by the grip through its parent; refresh finds it there to set its message.
  new HoverTip(grip_);

  editor_.onChanged(this, [this] { refresh(); });
  // The text styles hold colours taken from the palette when they were made, so a theme change
  // must build them again.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    title_->setStyle(titleStyle());
    percent_->setStyle(percentStyle());
    update();
  });
  // Comes last because refresh uses the grip, the buttons and the view created above.
  refresh();
}

// The space the window may move in: its parent, or its own size when it has none.
QSizeF BoardPreviewWindow::area() const { return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size()); }

void BoardPreviewWindow::zoomBy(double factor) {
  view_->zoom().zoomBy(factor, view_->contentCentre());
  view_->update();
  refreshZoom();
}

void BoardPreviewWindow::fit() {
  view_->zoom().fit();
  view_->update();
  refreshZoom();
}

void BoardPreviewWindow::refresh() {
  // Rounds outwards to whole pixels: x = 10.4 with width 300 covers 10 to 311, so the width
  // becomes 301.
  const QRect place = QRectF(editor_.boardPreviewPlace(), editor_.boardPreviewSize()).toAlignedRect();
  if (geometry() != place) setGeometry(place);
  const UiText& texts = editor_.texts();
  const std::optional<BoardSheet> sheet = editor_.boardSheet();
  title_->setText(sheet ? sheet->title : QString());
  if (HoverTip* tip = grip_->findChild<HoverTip*>()) {
    HoverTipConfig config = tip->config();
    config.message = texts.textOr(QStringLiteral("resize"), QStringLiteral("Redimensionner"));
    tip->setConfig(config);
  }
  BoardPreviewEditor* e = &editor_;
  setButton(close_, texts.text(QStringLiteral("close")), shortcutLabel(QStringLiteral("K"), texts), true,
            [e] { e->toggleBoardPreview(); });
  refreshZoom();
}

void BoardPreviewWindow::refreshZoom() {
  const UiText& texts = editor_.texts();
  const BoardPreviewZoom& zoom = view_->zoom();
  // The factor 2/3 undoes one step of 1.5. From 100 % the steps in give 150, 225, 338, 506, 759
  // and then 800, where the button is disabled.
  setButton(zoomOut_, texts.text(QStringLiteral("board_zoom_out")), {}, zoom.canZoomOut(), [this] { zoomBy(2.0 / 3.0); });
  setButton(zoomIn_, texts.text(QStringLiteral("board_zoom_in")), {}, zoom.canZoomIn(), [this] { zoomBy(1.5); });
  setButton(fit_, texts.text(QStringLiteral("fit")), {}, zoom.canFit(), [this] { fit(); });
  percent_->setText(zoom.percentText());
}

// Fills the header from the right and leaves the rest to the title. At width 300, close sits at
// 270, fit at 244, zoom in at 218, the percentage at 180 and zoom out at 154; the title starts at
// 27 and gets 123.
void BoardPreviewWindow::layOut() {
  const int w = width();
  header_->setGeometry(0, 0, w, kHeaderHeight);
  const int y = (kHeaderHeight - kButtonSide) / 2;
  int right = w - 4;
  for (IconButton* b : {close_, fit_, zoomIn_}) {
    right -= kButtonSide;
    b->move(right, y);
  }
  right -= 38;
  percent_->setGeometry(right, 0, 38, kHeaderHeight);
  const int ph = percent_->heightForWidth(38);
  percent_->setGeometry(right, (kHeaderHeight - ph) / 2, 38, ph);
  right -= kButtonSide;
  zoomOut_->move(right, y);
  const int titleLeft = 8 + 13 + 6;
  const int titleWidth = std::max(0, right - titleLeft - 4);
  // Measures with a width of at least 1 even when no room is left; the title is then hidden below.
  const int th = title_->heightForWidth(std::max(1, titleWidth));
  title_->setGeometry(titleLeft, (kHeaderHeight - th) / 2, titleWidth, th);
  title_->setVisible(titleWidth > 0);
  view_->setGeometry(0, kHeaderHeight, w, std::max(0, height() - kHeaderHeight));
  grip_->move(view_->width() - kGripBox, view_->height() - kGripBox);
}

void BoardPreviewWindow::resizeEvent(QResizeEvent*) { layOut(); }

void BoardPreviewWindow::hideEvent(QHideEvent*) {
  // The pan and zoom belong to one showing of the window.
  view_->zoom().fit();
  refreshZoom();
}

void BoardPreviewWindow::showEvent(QShowEvent*) { refresh(); }

void BoardPreviewWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

}  // namespace quvrel
