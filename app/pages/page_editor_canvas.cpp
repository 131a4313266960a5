/*
 * Shows the page fitted into a widget and turns mouse, pen and touch input into calls on the
 * shared PageEditorState. Two child widgets are stacked: the page card below, which ignores the
 * pointer, and an input layer over the whole canvas, which draws the overlay and the hint line.
 * layoutPage() computes the fit and stores it in the state, which uses it to turn canvas pixels
 * into page millimetres, so it has to be current before a pointer event or a paint. Nothing here
 * listens to the state, so refresh() has to be called from outside after a change.
 */
#include "pages/page_editor_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "core/error_report.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/text_block.h"
#include "pages/page_editor_state.h"

namespace quvrel {

namespace {

constexpr double kHintSide = 16;
constexpr double kHintBottom = 12;

TextStyle hintStyle(bool status) {
  const AppPalette& pal = AppPalette::current();
  TextStyle style = kitTextStyle(13.5, 400, status ? pal.danger : pal.muted,
                                 isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader"));
  style.italic = true;
  return style;
}

// Whether a press acts: a mouse only with its primary button; a pen or a finger always.
bool pressActs(const QMouseEvent& event) {
  // At a press, buttons() already includes the button that caused it, so a left press passes. An
  // event without a device is judged like a mouse.
  const QInputDevice* device = event.device();
  if (device && device->type() != QInputDevice::DeviceType::Mouse) return true;
  return event.buttons().testFlag(Qt::LeftButton);
}

// The layer over the card that takes the pointer and draws the overlay and the hint line.
class InputLayer : public QWidget {
 public:
  InputLayer(PageEditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    // Without tracking, Qt sends move events only while a button is down, and hovering would never
    // reach the state.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
  }

  void refreshCursor() {
    Qt::CursorShape shape = Qt::CrossCursor;
    // The test is for presence, not for the value: index 0, the first panel, also gives the
    // pointing hand.
    if (state_.tool() == PageTool::select) shape = state_.hoveredIndex() ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // A widget without a cursor of its own reports the inherited one, so the attribute is tested
    // too; after that the cursor is set only when its shape changes.
    if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape) setCursor(shape);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setClipRect(rect());
    // Without a valid fit there is no mapping from page to pixels, so the overlay is left out, but
    // the hint line is still drawn.
    if (state_.fit().valid()) pageOverlayPainter(state_).paint(p, QSizeF(size()));
    const bool status = state_.hintIsStatus();
    const TextStyle style = hintStyle(status);
    // A canvas narrower than both side margins gives 0 here: 20 wide would otherwise give 20 - 32
    // = -12.
    const double width = std::max(0.0, double(this->width()) - 2 * kHintSide);
    const QString line = elidedLine(state_.hintText(), style, width);
    const QSizeF measured = measureText(line, style);
    // Centres the line between the side margins: in a canvas 400 wide, 368 remain, and a line of
    // 100 starts at 16 + 134 = 150.
    drawText(p, QPointF(kHintSide + (width - measured.width()) / 2, height() - kHintBottom - measured.height()), line,
             style);
  }

  void mousePressEvent(QMouseEvent* event) override {
    guarded([&] { state_.pointerDown(event->position(), pressActs(*event)); });
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The state's gesture decides, not the buttons: a press that only selected a panel starts no
    // gesture, so moves after it still count as hovering.
    if (state_.gesture() == PageDrag::none)
      guarded([&] { state_.hover(event->position()); });
    else
      guarded([&] { state_.pointerMove(event->position(), event->modifiers().testFlag(Qt::ShiftModifier)); });
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (state_.gesture() != PageDrag::none) guarded([&] { state_.pointerUp(); });
    event->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Qt sends the second press of a double click as this event, so pointerDown() does not run for
    // it.
    if (event->button() == Qt::LeftButton) guarded([&] { state_.doubleClick(event->position()); });
    event->accept();
  }
  // Having no position clears the hover without a hit test.
  void leaveEvent(QEvent*) override { state_.hover(std::nullopt); }

 private:
  // An engine failure during a gesture is reported; it never escapes the event handler.
  template <typename Fn>
  void guarded(Fn fn) {
    try {
      fn();
    } catch (...) {
      reportError(QStringLiteral("pages.gesture"), std::current_exception());
    }
  }
  PageEditorState& state_;
};

QPolygonF polygonOf(const QList<PagePoint>& outline) {
  QPolygonF polygon;
  for (const PagePoint& p : outline) polygon << QPointF(p.x, p.y);
  return polygon;
}

}  // namespace

PagePainter pageCardPainter(PageEditorState& state) {
  PagePainter page;
  page.pageMm = state.pageSize();
  // The frame scales with the page but stays at least 0.6 wide: a frame of 0.5 at scale 0.8 would
  // be 0.4 and is drawn at 0.6.
  page.frameWidth = std::max(double(state.pageGeometry().frame) * state.fit().scale, 0.6);
  if (const PageInfo* current = state.currentPage()) {
    for (const PanelInfo& panel : current->panels) {
      page.panels.push_back(polygonOf(panel.outline));
      // Ids and outlines are added in step, in the page's panel order. The state's hovered index
      // counts in that same order.
      page.panelIds.push_back(panel.id);
      if (const auto it = state.pictures().find(panel.id); it != state.pictures().end())
        page.pictures.emplace(panel.id, it->second);
      // Four values are read as x, y, width and height; with another count the panel gets no
      // picture rectangle.
      if (panel.values5.size() == 4)
        page.pictureRects.emplace(panel.id, QRectF(panel.values5[0], panel.values5[1], panel.values5[2], panel.values5[3]));
    }
  }
  if (state.gesture() == PageDrag::none) page.hovered = state.hoveredIndex();
  return page;
}

// Copies what it needs out of the state, so the result holds no pointer into the project data,
// which a rebuild replaces.
PageEditorOverlayPainter pageOverlayPainter(PageEditorState& state) {
  const AppPalette& pal = AppPalette::current();
  PageEditorOverlayPainter overlay;
  overlay.page = state.pageSize();
  overlay.margin = state.pageGeometry().margin;
  overlay.scale = state.fit().scale;
  overlay.origin = state.fit().origin;
  if (const PanelInfo* panel = state.selectedPanel()) overlay.selectedPanel = polygonOf(panel->outline);
  overlay.mode = state.gesture();
  overlay.gestureStart = state.dragStart();
  overlay.gestureEnd = state.dragPoint();
  overlay.lineColour = pal.accent;
  overlay.handleColour = pal.accentStrong;
  overlay.marginColour = pal.muted;
  overlay.surfaceColour = pal.surface;
  return overlay;
}

PageEditorCanvas::PageEditorCanvas(PageEditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
  card_ = new PageCard({}, true, this);
  card_->setAttribute(Qt::WA_TransparentForMouseEvents);
  input_ = new InputLayer(state, this);
  input_->raise();
  refresh();
}

void PageEditorCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPage();
  refresh();
}

void PageEditorCanvas::layoutPage() {
  // The fit goes to the state even when it is invalid, since the state checks it before it acts on
  // a pointer position.
  const PageFit fit = fitPage(QSizeF(size()), state_.pageSize());
  state_.setFit(fit);
  input_->setGeometry(rect());
  if (!fit.valid()) {
    card_->hide();
    return;
  }
  const QRectF page(fit.origin, state_.pageSize() * fit.scale);
  // The rectangle grows outwards to whole pixels, as widget geometry is integral: a page from 10.4
  // to 110.6 gets a card from 10 to 111.
  card_->setGeometry(page.toAlignedRect());
  card_->show();
}

void PageEditorCanvas::refresh() {
  // The page's size can change while the widget's does not, so the fit is compared here as well as
  // recomputed on a resize.
  if (!(fitPage(QSizeF(size()), state_.pageSize()) == state_.fit())) layoutPage();
  card_->setPage(pageCardPainter(state_));
  // input_ is declared as a plain QWidget because InputLayer is local to this code; the
  // constructor puts nothing else there, which the cast relies on.
  static_cast<InputLayer*>(input_)->refreshCursor();
  input_->update();
}

}  // namespace quvrel
