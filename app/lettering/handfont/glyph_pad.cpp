/*
 * Turns mouse, pen and touch input into strokes and paints them over the glyph guides. The event
 * handlers funnel into pointerDown, pointerMove, pointerUp and pointerCancel, which build one
 * stroke in current_ and move it to the shared list on release. Points are converted to em by
 * padPoint as they arrive, so a stroke does not depend on the pad's pixel size. The owner hears of
 * the start and end of drawing through one callback and of a finished stroke through another.
 */
#include "lettering/handfont/glyph_pad.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabletEvent>
#include <QTouchEvent>

#include <algorithm>

#include "kit/app_palette.h"
#include "kit/appearance.h"

namespace quvrel {

namespace {
constexpr double kRadius = 10;
}

// Both coordinates are divided by the height, so the shape is not distorted on a wide pad. In a
// 300 × 200 pad, (250, 220) gives (1.25, 1): x may reach 1.5, and y is held at 1.
std::optional<QPointF> padPoint(QPointF position, QSizeF size) {
  const double w = size.width(), h = size.height();
  if (h <= 0) return std::nullopt;
  return QPointF(std::clamp(position.x() / h, 0.0, std::max(0.0, w / h)), std::clamp(position.y() / h, 0.0, 1.0));
}

GlyphPad::GlyphPad(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setCursor(Qt::CrossCursor);
  // Qt delivers touch events to a widget only when this attribute is set.
  setAttribute(Qt::WA_AcceptTouchEvents);
  // Clicking the pad gives it the keyboard focus, which keyPressEvent needs to receive Escape.
  setFocusPolicy(Qt::ClickFocus);
  setMinimumHeight(40);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

void GlyphPad::setOptions(Options options) {
  options_ = std::move(options);
  update();
}

GlyphPainter GlyphPad::painter() const {
  const AppPalette& pal = AppPalette::current();
  GlyphPainter g;
  // The list is shared, not copied, so the painter shows strokes added to it later.
  g.strokes = options_.strokes;
  g.inkColour = pal.ink;
  g.metrics = options_.metrics;
  g.showGuides = true;
  g.referenceLetter = options_.character;
  g.lineColour = pal.line;
  g.lineStrongColour = pal.lineStrong;
  g.mutedColour = pal.muted;
  return g;
}

void GlyphPad::setDrawing(bool drawing) {
  if (options_.onDrawingChanged) options_.onDrawingChanged(drawing);
}

void GlyphPad::addPoint(QPointF position) {
  if (!current_) return;
  // A pen held still adds nothing: a click stays a one-point stroke, drawn as a dot.
  if (const std::optional<QPointF> p = padPoint(position, QSizeF(size())))
    if (current_->points.isEmpty() || current_->points.last() != *p) current_->points << *p;
  update();
}

void GlyphPad::pointerDown(QPointF position) {
  setDrawing(true);
  // The nib is fixed at the press; changing it affects the next stroke. A press during a stroke
  // starts over and discards the points gathered so far.
  current_ = HandStroke{options_.nib, {}};
  addPoint(position);
}

void GlyphPad::pointerMove(QPointF position) {
  if (current_) addPoint(position);
}

void GlyphPad::pointerUp(QPointF position) {
  // Reported before the test below, so the owner is told that drawing ended even when there was no
  // stroke, as after a cancel.
  setDrawing(false);
  if (!current_) return;
  addPoint(position);
  HandStroke done = std::move(*current_);
  current_.reset();
  // The points can be empty when the pad had no height, and such a stroke is not stored.
  if (!done.points.isEmpty() && options_.strokes) options_.strokes->append(std::move(done));
  update();
  // Called once current_ is empty and the list is up to date, so a handler that reads either sees
  // the finished state.
  if (options_.onChanged) options_.onChanged();
}

void GlyphPad::pointerCancel() {
  const bool had = current_.has_value();
  setDrawing(false);
  current_.reset();
  if (had) update();
}

void GlyphPad::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, kRadius, kRadius);
  p.fillPath(shape, pal.surface);
  p.save();
  p.setClipPath(shape);
  GlyphPainter g = painter();
  if (current_) {
    // Works on a copy, because painting must not add the unfinished stroke to the shared list.
    auto withCurrent = std::make_shared<QList<HandStroke>>(options_.strokes ? *options_.strokes : QList<HandStroke>());
    withCurrent->append(*current_);
    g.strokes = withCurrent;
  }
  g.paint(p, QSizeF(size()));
  // Ends the clipping first; otherwise the outline drawn next would lose its outer half.
  p.restore();
  p.setPen(QPen(pal.lineStrong, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

void GlyphPad::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointerDown(event->position());
  event->accept();
}

void GlyphPad::mouseMoveEvent(QMouseEvent* event) {
  pointerMove(event->position());
  event->accept();
}

void GlyphPad::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointerUp(event->position());
  event->accept();
}

void GlyphPad::tabletEvent(QTabletEvent* event) {
  switch (event->type()) {
    case QEvent::TabletPress: pointerDown(event->position()); break;
    case QEvent::TabletMove: pointerMove(event->position()); break;
    case QEvent::TabletRelease: pointerUp(event->position()); break;
    default: return;
  }
  // Accepted: no mouse events are made from the pen.
  event->accept();
}

bool GlyphPad::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      auto* touch = static_cast<QTouchEvent*>(event);
      if (touch->points().isEmpty()) return true;
      // Only the first touch point is followed, so further fingers add nothing to the stroke.
      const QPointF at = touch->points().first().position();
      if (event->type() == QEvent::TouchBegin)
        pointerDown(at);
      else if (event->type() == QEvent::TouchUpdate)
        pointerMove(at);
      else
        pointerUp(at);
      // Accepting the begin event is what makes Qt send the updates and the end of the same touch
      // here.
      event->accept();
      return true;
    }
    case QEvent::TouchCancel:
    case QEvent::TabletLeaveProximity:
      if (current_) pointerCancel();
      event->accept();
      return true;
    default: return QWidget::event(event);
  }
}

void GlyphPad::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only while a stroke is under way; at other times it goes to the base class,
  // which lets a parent handle it.
  if (event->key() == Qt::Key_Escape && current_) {
    pointerCancel();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GlyphPad::hideEvent(QHideEvent* event) {
  // The release may not arrive once the pad is hidden, so the stroke is dropped and drawing is
  // reported as ended.
  if (current_) pointerCancel();
  QWidget::hideEvent(event);
}

}  // namespace quvrel
