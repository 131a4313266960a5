/*
 * Shows the drawing and turns Qt's input events into pointer samples for routing_. Backdrop and
 * content are kept in the image scene_; a change in the editor goes through collectSceneChanges,
 * which adds the touched area to sceneDirty_, and the next paintEvent redraws just that area
 * before laying the feedback over it. The members drawnTiles_, drawnLettering_, onionShown_,
 * backdrop_ and feedbackShown_ remember what was shown last, and changes are found by comparing
 * with them. Mouse, pen and touch each have their own handler but end in the same routing calls.
 * Work that depends on the layout is put off until the event loop runs again.
 */
#include "canvas/drawing_canvas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <numbers>

#include "kit/appearance.h"

namespace quvrel {

namespace {

// Mouse and pen have one fixed id each, while touches use the id of their event point.
constexpr int kMousePointer = -1;
constexpr int kPenPointer = -2;

// Other buttons, such as back and forward, are dropped, so a move with only one of them held
// counts as a hover.
int buttonsOf(Qt::MouseButtons b) {
  int out = 0;
  if (b & Qt::LeftButton) out |= primaryButton;
  if (b & Qt::RightButton) out |= secondaryButton;
  if (b & Qt::MiddleButton) out |= middleButton;
  return out;
}

// Qt's timestamps are in milliseconds: 16 becomes 16000.
std::int64_t microseconds(const QInputEvent* e) { return std::int64_t(e->timestamp()) * 1000; }

// Qt can also make mouse events out of touch and pen input. Those name the touch or pen device and
// are refused, since the same input already came through its own handler. An event without a
// device counts as mouse.
bool fromMouse(const QMouseEvent* e) {
  const QInputDevice* device = e->device();
  return !device || device->type() == QInputDevice::DeviceType::Mouse ||
         device->type() == QInputDevice::DeviceType::TouchPad;
}

}  // namespace

// Returns, in radians, the lean from upright and its direction. Tilts of 45 and 0 degrees give a
// lean of π/4 towards 0; 45 and 45 give about 54.7 degrees towards 45. The clamp keeps the tangent
// from running off near 90 degrees, and a tilt that is not a number ends as an upright pen.
std::pair<double, double> penLeanOf(double xTiltDegrees, double yTiltDegrees) {
  const double rad = std::numbers::pi / 180;
  const double tx = std::tan(std::clamp(xTiltDegrees, -89.0, 89.0) * rad);
  const double ty = std::tan(std::clamp(yTiltDegrees, -89.0, 89.0) * rad);
  if (!std::isfinite(tx) || !std::isfinite(ty)) return {0.0, 0.0};
  return {std::atan(std::hypot(tx, ty)), std::atan2(ty, tx)};
}

// Finds the smallest rectangle around all differing pixels. Images that cannot be compared pixel
// by pixel as 32-bit values count as changed everywhere.
QRect changedPart(const QImage& before, const QImage& after) {
  if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
    return after.rect();
  const int w = after.width(), h = after.height();
  int top = -1, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y));
    if (std::memcmp(a, b, std::size_t(w) * 4) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Only columns outside the bounds found so far can widen them, so both scans stop there. With
    // differences at columns 5 to 9 in one row and at 7 in the next, the second row stops at 5 and
    // 9 and changes nothing.
    int x0 = 0;
    while (x0 < left && a[x0] == b[x0]) ++x0;
    left = std::min(left, x0);
    int x1 = w - 1;
    while (x1 > right && a[x1] == b[x1]) --x1;
    right = std::max(right, x1);
  }
  if (top < 0) return {};
  // QRect takes its second corner as inclusive, so columns 5 to 9 make a width of 5.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Positive means scrolling down. Exact pixel deltas win where the device gives them; otherwise one
// notch of 120 counts as 100, so an angle of -120 gives 100.
double wheelScrollDown(QPoint angleDelta, QPoint pixelDelta) {
  if (!pixelDelta.isNull()) return -double(pixelDelta.y());
  return -angleDelta.y() * 100.0 / 120.0;
}

DrawingCanvas::DrawingCanvas(CanvasEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), routing_(editor, *this) {
  setObjectName(QStringLiteral("canvas"));
  setAttribute(Qt::WA_AcceptTouchEvents);
  // Promises Qt that every exposed pixel is painted, which paintEvent keeps by drawing the scene
  // over the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Hover needs moves without a pressed button, which Qt sends only with tracking on.
  setMouseTracking(true);
  setTabletTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  longPress_.setSingleShot(true);
  connect(&longPress_, &QTimer::timeout, this, [this] {
    // The timer may still fire after the canvas was hidden.
    if (isVisible()) routing_.longPressFired();
    refreshCursor();
  });
  editor_.watchCanvas(this, CanvasEditorWatch{[this] { canvasChanged(); }, [this] { overlayChanged(); },
                                              [this] {
                                                refreshCursor();
                                                // A change of filter need not come with a canvas
                                                // change, so it is noticed here by comparing with
                                                // the filter last painted.
                                                if (editor_.viewFilter() != filterShown_) update();
                                              }});
  backdrop_ = SheetBackdropPainter::of(editor_);
  // The backdrop's colours come from the palette: a new appearance paints the whole scene again.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    sceneDirty_ = QRegion(rect());
    update();
  });
  if (RadialMenuState* ring = editor_.quickRingState()) {
    ring_ = new RadialMenu(ring, this);
    // Installed after the ring's own filter, so it runs first.
    qApp->installEventFilter(this);
  }
  refreshCursor();
}

// Notes whether the ring was open before the ring's own filter can close it on this press.
// mousePressEvent compares this with the state afterwards. The event itself is passed on.
bool DrawingCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::MouseButtonPress) ringOpenAtPress_ = editor_.quickRingOpen();
  return QWidget::eventFilter(watched, event);
}

DrawingCanvas::~DrawingCanvas() = default;

QSizeF DrawingCanvas::canvasSize() const { return lastLayoutSize_.value_or(QSizeF(0, 0)); }

void DrawingCanvas::startLongPressTimer(int milliseconds) { longPress_.start(milliseconds); }
void DrawingCanvas::stopLongPressTimer() { longPress_.stop(); }

void DrawingCanvas::refreshCursor() {
  const bool panning = routing_.spaceHeld() || routing_.mousePanning();
  const CanvasCursor c =
      canvasCursorFor(editor_.currentTool(), editor_.hoveredHandle(), editor_.distortCorners(), panning);
  // The attribute is unset until the first setCursor, so the first call goes through even when the
  // cursor equals the member's starting value.
  if (c == cursor_ && testAttribute(Qt::WA_SetCursor)) return;
  cursor_ = c;
  setCursor(cursorShapeOf(c));
}

void DrawingCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSizeF now(size());
  // The size is recorded at once but applied later, so repeated events of the same size queue
  // nothing.
  if (lastLayoutSize_ == now) return;
  lastLayoutSize_ = now;
  // After the frame being drawn, as the layout settles.
  QTimer::singleShot(0, this, [this, now] { applyViewport(now); });
}

void DrawingCanvas::applyViewport(QSizeF size) {
  // With quick resizes from 800 to 810 to 820 wide, the calls queued for the first two find a
  // newer size here and stop.
  if (lastLayoutSize_ != size) return;  // a newer size is on its way
  // Must be read before the next line sets the viewport. The editor keeps it, so another canvas on
  // the same editor does not fit the view again.
  const bool first = !editor_.canvasViewport();
  editor_.setCanvasViewport(size);
  // The sheet starts fitted to the first drawing area it is shown in.
  if (first) fitWhenShown_ = true;
  // While hidden, the flag stays set and showEvent does the fitting.
  if (fitWhenShown_ && isVisible()) {
    fitWhenShown_ = false;
    editor_.fitView();
  }
  // Comes after the fit, so that the transform read is the fitted one.
  editor_.refreshView();
  editor_.scheduleRefresh();
}

void DrawingCanvas::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!fitWhenShown_) return;
  // After the frame being drawn, as the workspace lays itself out for its new screen.
  QTimer::singleShot(0, this, [this] {
    // Tested again because applyViewport may have fitted the view meanwhile, or the canvas may
    // have been hidden.
    if (!fitWhenShown_ || !isVisible()) return;
    fitWhenShown_ = false;
    editor_.fitView();
    editor_.refreshView();
    editor_.scheduleRefresh();
  });
}

void DrawingCanvas::canvasChanged() {
  collectSceneChanges();
  repaintFeedback();
  refreshCursor();
}

// Hover feedback is not part of scene_, so the scene needs no check here.
void DrawingCanvas::overlayChanged() {
  repaintFeedback();
  refreshCursor();
}

void DrawingCanvas::repaintFeedback() {
  if (viewFilterNamed(editor_.viewFilter())) {
    update();  // the filter runs over the whole stack
    return;
  }
  // The old area is repainted with the new one; without it, a brush ring that moved would leave
  // its former picture behind.
  const QRectF now = CanvasFeedbackPainter{&editor_}.bounds();
  const QRect area = (now | feedbackShown_).toAlignedRect().adjusted(-1, -1, 1, 1);
  if (!area.isEmpty()) update(area);
}

// Returns where the lettering changed and at the same time records the current marks as drawn. A
// second call finds nothing, so the caller must use the region it gets.
QRegion DrawingCanvas::takeLetteringChanges(const std::optional<QTransform>& view) {
  QHash<quint64, LetteringMark> now;
  for (const LetteringMark& mark : editor_.letteringMarks()) now.insert(mark.id, mark);
  QRegion changed;
  // Antialiased edges reach a pixel past the bounds.
  auto onCanvas = [&](const QRectF& r) { return view && r.isValid() ? view->mapRect(r).toAlignedRect().adjusted(-2, -2, 2, 2) : QRect(); };
  for (const LetteringMark& mark : std::as_const(now)) {
    const auto drawn = drawnLettering_.constFind(mark.id);
    if (drawn != drawnLettering_.constEnd() && *drawn == mark) continue;
    // An item that moved is repainted at its new place and, below, at its old one.
    changed += onCanvas(mark.onSheet);
    if (drawn != drawnLettering_.constEnd()) changed += onCanvas(drawn->onSheet);
  }
  // Items that are gone leave only their old place to repaint.
  for (const LetteringMark& mark : std::as_const(drawnLettering_))
    if (!now.contains(mark.id)) changed += onCanvas(mark.onSheet);
  drawnLettering_ = std::move(now);
  return changed;
}

// Goes from the broadest change to the narrowest: a different backdrop or onion skin dirties the
// whole scene, and otherwise only the changed parts of tiles and lettering do.
void DrawingCanvas::collectSceneChanges() {
  const SheetBackdropPainter backdrop = SheetBackdropPainter::of(editor_);
  const std::optional<QTransform> view =
      editor_.viewState() ? viewTransformOf(std::vector<float>(editor_.viewState()->transform.begin(),
                                                               editor_.viewState()->transform.end()))
                          : std::nullopt;
  // Taken before the early returns, so the recorded marks stay current; the full repaints cover
  // the region that is then not used.
  const QRegion lettering = takeLetteringChanges(view);
  if (!(backdrop == backdrop_)) {
    backdrop_ = backdrop;
    sceneDirty_ = QRegion(rect());
    // The whole scene is redrawn with these tiles, so the next comparison starts from them.
    // Copying the hash shares the images instead of duplicating their pixels.
    drawnTiles_ = editor_.canvasTileImages();
    update();
    return;
  }
  const QImage* onion = editor_.onionSkin();
  // Zero stands for no onion skin; otherwise the key changes when the image does.
  const qint64 onionKey = onion ? onion->cacheKey() : 0;
  if (onionKey != onionShown_) {
    onionShown_ = onionKey;
    sceneDirty_ = QRegion(rect());
    update();
    return;
  }
  // Otherwise the scene changes with its tiles where their pixels changed, and with the lettering.
  const int tileSize = editor_.canvasTileSize();
  const QHash<QPoint, QImage>& tiles = editor_.canvasTileImages();
  // Takes a part of a tile to sheet pixels and then to the canvas. With a side of 256, the part at
  // (10, 20) of tile (2, 1) starts at (522, 276) on the sheet. The extra pixel covers edges that
  // fall between canvas pixels.
  auto onCanvas = [&](QPoint key, QRect part) {
    if (!view) return QRect();
    const QRectF onSheet(key.x() * tileSize + part.x(), key.y() * tileSize + part.y(), part.width(), part.height());
    return view->mapRect(onSheet).toAlignedRect().adjusted(-1, -1, 1, 1);
  };
  const QRect whole(0, 0, tileSize, tileSize);
  QRegion changed;
  for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
    auto drawn = drawnTiles_.find(it.key());
    // An equal key means the same image, which saves the comparison of pixels.
    if (drawn != drawnTiles_.end() && drawn->cacheKey() == it->cacheKey()) continue;
    const QRect part = drawn != drawnTiles_.end() ? changedPart(*drawn, *it) : whole;
    if (!part.isEmpty()) changed += onCanvas(it.key(), part);
    // Recorded even when no pixel differed, so the next round stops at the key. The stored image
    // shares its pixels and keeps the old ones for comparison when the editor replaces the tile.
    drawnTiles_.insert(it.key(), *it);
  }
  for (auto it = drawnTiles_.begin(); it != drawnTiles_.end();) {
    if (tiles.contains(it.key())) {
      ++it;
      continue;
    }
    changed += onCanvas(it.key(), whole);
    // erase returns the next entry, so the loop advances only in the other branch.
    it = drawnTiles_.erase(it);
  }
  changed += lettering;
  changed &= rect();
  if (changed.isEmpty()) return;
  // Adds up over several changes until renderScene has drawn them.
  sceneDirty_ += changed;
  if (viewFilterNamed(editor_.viewFilter()))
    update();
  else
    update(changed);
}

// Brings scene_ up to date. It is sized in device pixels, so 800 × 600 at a ratio of 1.5 makes
// 1200 × 900, while the painters go on working in widget coordinates.
void DrawingCanvas::renderScene() {
  const double dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  if (scene_.size() != pixels || scene_.devicePixelRatioF() != dpr) {
    scene_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    scene_.setDevicePixelRatio(dpr);
    // A new image has undefined pixels, so all of it must be drawn.
    sceneDirty_ = QRegion(rect());
  }
  if (sceneDirty_.isEmpty() || scene_.isNull()) return;
  QPainter p(&scene_);
  // The painters draw the entire scene, and the clip keeps them to the dirty part. The backdrop
  // goes first, over the old pixels there.
  p.setClipRegion(sceneDirty_);
  const QSizeF area(size());
  backdrop_.paint(p, area);
  CanvasContentPainter{&editor_, &overview_}.paint(p, area);
  sceneDirty_ = QRegion();
}

void DrawingCanvas::paintEvent(QPaintEvent* event) {
  // Collected again here, because a repaint may also come from elsewhere, such as a resize, and
  // must show the current tiles.
  collectSceneChanges();
  renderScene();
  const QSizeF area(size());
  const CanvasFeedbackPainter feedback{&editor_};
  const QString filterName = editor_.viewFilter();
  const std::optional<ViewFilter> filter = viewFilterNamed(filterName);
  QPainter p(this);
  if (filter) {
    // Feedback and filter go onto a copy; drawn into scene_ they would stay there for later
    // frames.
    QImage composed = scene_.copy();
    composed.setDevicePixelRatio(scene_.devicePixelRatioF());
    {
      // The block ends this painter before the filter works on the image's pixels.
      QPainter c(&composed);
      feedback.paint(c, area);
    }
    applyViewFilter(composed, *filter, composed.devicePixelRatioF());
    p.drawImage(QPointF(0, 0), composed);
  } else {
    p.setClipRegion(event->region());
    p.drawImage(QPointF(0, 0), scene_);
    feedback.paint(p, area);
  }
  if (filterName != filterShown_) {
    filterShown_ = filterName;
    if (!filter) update();  // leaving a filter: the rest of the canvas loses it too
  }
  // Kept for repaintFeedback, which has to clear this area when the feedback moves.
  feedbackShown_ = feedback.bounds();
}

bool DrawingCanvas::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      touchEvent(static_cast<QTouchEvent*>(event));
      // Qt sends the rest of a touch sequence only to a widget that took its beginning.
      return true;
    case QEvent::NativeGesture: {
      auto* g = static_cast<QNativeGestureEvent*>(event);
      if (g->gestureType() == Qt::ZoomNativeGesture) {
        // The gesture's value is a relative change: 0.1 zooms by a factor of 1.1.
        editor_.zoomAt(g->position(), 1.0 + g->value());
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

void DrawingCanvas::tabletEvent(QTabletEvent* e) {
  PointerSample s;
  s.kind = PointerKind::pen;
  s.pointer = kPenPointer;
  s.position = e->position();
  s.buttons = buttonsOf(e->buttons());
  s.timeUs = microseconds(e);
  s.inverted = e->pointerType() == QPointingDevice::PointerType::Eraser;
  s.pressure = e->pressure();
  s.pressureMin = 0.0;
  s.pressureMax = 1.0;
  std::tie(s.tilt, s.orientation) = penLeanOf(e->xTilt(), e->yTilt());
  s.delta = s.position - lastPenPosition_;
  lastPenPosition_ = s.position;
  switch (e->type()) {
    case QEvent::TabletPress:
      // Separates strokes from hovering, since Qt sends the same move event for both.
      penDown_ = true;
      routing_.pointerDown(s);
      break;
    case QEvent::TabletMove:
      if (penDown_)
        routing_.pointerMove(s);
      else
        routing_.pointerHover(s);
      break;
    case QEvent::TabletRelease:
      // A barrel button let go while the tip stays down is a move; the pen is up with its tip.
      if (penDown_ && e->buttons() != Qt::NoButton) {
        routing_.pointerMove(s);
        break;
      }
      if (penDown_) routing_.pointerUp(s);
      // Cleared even when no press was seen, so later moves count as hover.
      penDown_ = false;
      break;
    default:
      break;
  }
  // For a tablet event left unaccepted, Qt would send a mouse event as well.
  e->accept();
  refreshCursor();
}

namespace {

// Moves `last` forward to give the next delta, so it must be called once for each event.
PointerSample mouseSample(const QMouseEvent* e, QPointF& last) {
  PointerSample s;
  s.kind = PointerKind::mouse;
  s.pointer = kMousePointer;
  s.position = e->position();
  s.buttons = buttonsOf(e->buttons());
  s.timeUs = microseconds(e);
  s.delta = s.position - last;
  last = s.position;
  return s;
}

}  // namespace

// If the ring was open when the press arrived and is closed now, the press was spent on closing
// it. Reading the flag also resets it for the next press.
void DrawingCanvas::mousePressEvent(QMouseEvent* e) {
  if (!fromMouse(e)) return;
  // A press that closed the ring does nothing else.
  if (std::exchange(ringOpenAtPress_, false) && !editor_.quickRingOpen()) return;
  routing_.pointerDown(mouseSample(e, lastMousePosition_));
  refreshCursor();
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (!fromMouse(e)) return;
  const PointerSample s = mouseSample(e, lastMousePosition_);
  if (s.buttons)
    routing_.pointerMove(s);
  else
    routing_.pointerHover(s);
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (!fromMouse(e)) return;
  // With left and right held, releasing the left one is a move that carries only the right button.
  const PointerSample s = mouseSample(e, lastMousePosition_);
  // The pointer is up once its last button is.
  if (e->buttons() == Qt::NoButton)
    routing_.pointerUp(s);
  else
    routing_.pointerMove(s);
  refreshCursor();
}

// touchesDown_ holds the touches whose press was passed on; moves, releases and cancels of other
// touches are ignored, so routing does not see an end without a beginning.
void DrawingCanvas::touchEvent(QTouchEvent* e) {
  e->accept();
  const bool cancelled = e->type() == QEvent::TouchCancel;
  for (const QEventPoint& point : e->points()) {
    PointerSample s;
    s.kind = PointerKind::touch;
    s.pointer = point.id();
    s.position = point.position();
    s.timeUs = microseconds(e);
    const QSizeF d = point.ellipseDiameters();
    // Half the longer side of the contact: 12 × 18 gives 9.
    s.radius = std::max(d.width(), d.height()) / 2;
    if (cancelled) {
      // Erasing here keeps the loop at the end from cancelling the same touch twice.
      if (touchesDown_.erase(s.pointer)) routing_.pointerCancel(s);
      continue;
    }
    switch (point.state()) {
      case QEventPoint::Pressed:
        touchesDown_.insert(s.pointer);
        routing_.pointerDown(s);
        break;
      case QEventPoint::Updated:
        if (touchesDown_.count(s.pointer)) routing_.pointerMove(s);
        break;
      case QEventPoint::Released:
        if (touchesDown_.erase(s.pointer)) routing_.pointerUp(s);
        break;
      default:
        break;
    }
  }
  // A cancel names no points on some platforms: every touch still down ends.
  if (cancelled) {
    // The set is emptied before the loop, so the calls inside cannot disturb the iteration.
    for (int id : std::exchange(touchesDown_, {})) {
      PointerSample s;
      s.kind = PointerKind::touch;
      s.pointer = id;
      s.timeUs = microseconds(e);
      // The event gives no place for these touches, so the last one known to routing is used, or
      // the origin if it has none.
      auto at = routing_.touchPositions().find(id);
      if (at != routing_.touchPositions().end()) s.position = at->second;
      routing_.pointerCancel(s);
    }
  }
  refreshCursor();
}

void DrawingCanvas::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  routing_.pointerLeft();
}

void DrawingCanvas::wheelEvent(QWheelEvent* e) {
  const double down = wheelScrollDown(e->angleDelta(), e->pixelDelta());
  // Accepted before the test for zero, so a purely horizontal scroll does not reach the parent
  // either.
  e->accept();
  if (down == 0) return;
  editor_.zoomAt(e->position(), wheelZoomFactor(down));
}

void DrawingCanvas::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Space) {
    e->ignore();  // the workspace's shortcuts take it
    return;
  }
  routing_.setSpaceHeld(true);
  e->accept();
  refreshCursor();
}

void DrawingCanvas::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Space) {
    e->ignore();
    return;
  }
  // A held key repeats as pairs of release and press; taking those releases at their word would
  // interrupt the panning.
  if (!e->isAutoRepeat()) routing_.setSpaceHeld(false);
  e->accept();
  refreshCursor();
}

void DrawingCanvas::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Once the focus is gone the key's release goes elsewhere, and the space bar would seem held for
  // good.
  routing_.setSpaceHeld(false);
  refreshCursor();
}

}  // namespace quvrel
