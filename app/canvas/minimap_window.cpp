/*
 * Shows a small map of the sheet in a floating window and turns presses on it into moves of the
 * canvas view. Both widgets work on one shared editor, which has to stay alive as long as they use
 * it. A change in the editor runs refresh, which renews the texts and places the children from the
 * sheet's size, while a repaint notice redraws only the map. Presses travel the other way, from a
 * map pixel through the map's scale to a sheet point and on to the editor's viewport.
 */
#include "canvas/minimap_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "canvas/minimap_editor.h"
#include "canvas/minimap_painter.h"
#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/hover_tip.h"
#include "kit/icon_button.h"
#include "kit/minimap_close_control.h"
#include "kit/panel_face.h"
#include "kit/theme.h"
#include "kit/window_move_handle.h"

namespace quvrel {

namespace {

constexpr QSize kEmptyMap(150, 100);

}  // namespace

MinimapView::MinimapView(MinimapEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setCursor(Qt::PointingHandCursor);
  // A hidden map can skip the update, because Qt paints it when it is shown and paintEvent then
  // reads the editor's current state.
  editor_.onRepaint(this, [this] {
    if (isVisible()) update();
  });
}

QSizeF MinimapView::viewSize() const {
  if (const std::optional<QSizeF>& viewport = editor_.canvasViewport()) return *viewport;
  // Before the canvas is laid out the workspace, which it fills, stands for it.
  const QWidget* window = parentWidget();
  // Without both ancestors the result is a default QSizeF, which counts as empty: showAt then does
  // nothing and paintEvent passes no outline.
  return window && window->parentWidget() ? QSizeF(window->parentWidget()->size()) : QSizeF();
}

void MinimapView::paintEvent(QPaintEvent*) {
  // showAt uses this same scale, so a press lands on the sheet point drawn under it.
  const double k = minimapScale(editor_.canvasSize());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  const double r = themeCornerRadius() / 2;
  clip.addRoundedRect(QRectF(rect()), r, r);
  p.setClipPath(clip);
  if (k <= 0) {
    p.fillPath(clip, AppPalette::current().sunken);
    return;
  }
  const QSizeF view = viewSize();
  // The painter lives for this call only, but the miniature is a member passed by pointer, so its
  // reduced copy of the sheet carries over from one paint to the next.
  MinimapPainter painter{&editor_, &miniature_, editor_.canvasRevision(), k, view,
                         view.isEmpty() ? QList<float>() : editor_.viewOutline(view)};
  painter.paint(p, QSizeF(size()));
}

void MinimapView::showAt(QPointF onMap) {
  const std::optional<QPointF> point = minimapSheetPoint(onMap, minimapScale(editor_.canvasSize()));
  const QSizeF view = viewSize();
  if (!point || view.isEmpty()) return;
  editor_.setViewport(*point, view);
}

void MinimapView::mousePressEvent(QMouseEvent* event) {
  // Accepting the other buttons too keeps their presses from passing on to the window underneath.
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  showAt(event->position());
}

void MinimapView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (dragging_) showAt(event->position());
}

void MinimapView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  dragging_ = false;
}

MinimapWindow::MinimapWindow(MinimapEditor& editor, FloatingWindowPlaces* places, QWidget* parent)
    : QWidget(parent), editor_(editor) {
  castPanelShadow(this, kRadius);
  handle_ = new WindowMoveHandle(places, QStringLiteral("carte"), QSizeF(), QSize(kEmptyMap.width(), kHeaderHeight), 13, this);
  // Qt runs a filter before the watched widget's own handler, so the work area is set by the time
  // the handle sees the press.
  handle_->installEventFilter(this);
  MinimapEditor* e = &editor_;
  IconButton::Options close;
  close.icon = QStringLiteral("fermer");
  close.width = kCloseSide;
  close.iconSize = 11;
  close.radius = 6;
  close.action = [e] { e->toggleMinimap(); };
  close_ = new IconButton(close, this);
  closeControl_ = new MinimapCloseControl(close_, [e] { e->toggleMinimap(); }, this);
  map_ = new MinimapView(editor_, this);
  mapTip_ = new HoverTip(map_);
  editor_.onChanged(this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
  // Comes last because refresh and layOut use the button, the handle, the map and its tip, which
  // must all exist by then.
  refresh();
}

QSize MinimapWindow::mapSize() const {
  const QSizeF map = minimapSize(editor_.canvasSize());
  if (map.isEmpty()) return kEmptyMap;
  // At least one pixel remains each way: a map of 150 × 0.3 rounds to 150 × 0 and becomes 150 × 1.
  return QSize(std::max(1, int(std::lround(map.width()))), std::max(1, int(std::lround(map.height()))));
}

QSize MinimapWindow::sizeHint() const {
  const QSize map = mapSize();
  // An empty map of 150 × 100 gives a window of 160 × 127.
  return {map.width() + 2 * kPadding, kHeaderHeight + map.height() + kPadding};
}

void MinimapWindow::refresh() {
  const UiText& texts = editor_.texts();
  IconButton::Options o = close_->options();
  const QString closeText = texts.text(QStringLiteral("close"));
  const QString shortcut = shortcutLabel(QStringLiteral("N"), texts);
  // Runs on each change of the editor, so the button's options are set again only when a text
  // differs.
  if (o.label != closeText || o.tipShortcut != shortcut) {
    o.label = closeText;
    o.tipShortcut = shortcut;
    close_->setOptions(o);
  }
  HoverTipConfig tip = mapTip_->config();
  tip.message = texts.text(QStringLiteral("tt_minimap"));
  mapTip_->setConfig(tip);
  // This only announces the new hint to a parent layout and resizes nothing here, so layOut
  // follows whatever the present size is.
  if (size() != sizeHint()) updateGeometry();
  layOut();
}

void MinimapWindow::layOut() {
  const QSize map = mapSize();
  handle_->setFixedSize(map.width(), kHeaderHeight);
  handle_->move(kPadding, 0);
  // Ends flush with the map's right edge: for a map 150 wide the control starts at 135 and its 20
  // px reach 155. It is raised because the handle spans the same header.
  closeControl_->move(kPadding + map.width() - kCloseSide, 1);
  closeControl_->raise();
  map_->setGeometry(kPadding, kHeaderHeight, map.width(), map.height());
}

void MinimapWindow::resizeEvent(QResizeEvent*) { layOut(); }

bool MinimapWindow::eventFilter(QObject* watched, QEvent* event) {
  // The grip keeps the window inside the workspace as it is when the drag begins.
  if (watched == handle_ && event->type() == QEvent::MouseButtonPress && parentWidget())
    handle_->setWorkArea(QSizeF(parentWidget()->size()));
  return QWidget::eventFilter(watched, event);
}

void MinimapWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

}  // namespace quvrel
