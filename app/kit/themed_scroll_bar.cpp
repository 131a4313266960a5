/*
 * Draws and drives a scroll bar whose thumb is computed afresh from the slider's range, page step
 * and value, so no geometry is cached. thumbRect turns the value into a position and valueAt does
 * the reverse for drags. Press, move and release share grab_, which holds a value only during a
 * drag. The free functions at the end install these bars on a scroll area.
 */
#include "kit/themed_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/appearance.h"
#include "kit/theme.h"

namespace quvrel {

namespace {
constexpr double kMinThumb = 28, kPad = 2;
}

ThemedScrollBar::ThemedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAttribute(Qt::WA_Hover);
  // A repaint is enough on a theme change because paintEvent reads the palette each time; passing
  // this as context ends the connection with the bar.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

QSize ThemedScrollBar::sizeHint() const {
  return orientation() == Qt::Vertical ? QSize(kThickness, 100) : QSize(100, kThickness);
}

QRectF ThemedScrollBar::thumbRect() const {
  const bool vertical = orientation() == Qt::Vertical;
  const double length = (vertical ? height() : width()) - 2 * kPad;
  const double range = double(maximum() - minimum());
  const double whole = range + pageStep();
  // The thumb takes the page's share of the track: a bar 200 high with a page step of 100 and a
  // range of 300 has a length of 196 and a thumb of 196 * 100 / 400 = 49. The inner min keeps the
  // lower clamp bound from passing the upper one on tracks shorter than 28.
  const double thumb = whole > 0 ? std::clamp(length * pageStep() / whole, std::min(kMinThumb, length), length) : length;
  // Only the part of the track that the thumb leaves free maps to the range: in that example a
  // value 150 above the minimum starts the thumb at 2 + 147 * 150 / 300 = 75.5.
  const double start = kPad + (range > 0 ? (length - thumb) * (value() - minimum()) / range : 0);
  const double across = vertical ? width() : height();
  const double thickness = std::min(6.0, across - 2 * kPad);
  const double side = (across - thickness) / 2;
  return vertical ? QRectF(side, start, thickness, thumb) : QRectF(start, side, thumb, thickness);
}

// Inverse of the start computed in thumbRect: along is where the thumb should begin, not where the
// pointer is. A start of 75.5 with 147 of free track gives 0.5, half of the range; a thumb that
// fills its track has nowhere to go and yields the minimum.
double ThemedScrollBar::valueAt(double along) const {
  const bool vertical = orientation() == Qt::Vertical;
  const QRectF thumb = thumbRect();
  const double length = (vertical ? height() : width()) - 2 * kPad - (vertical ? thumb.height() : thumb.width());
  if (length <= 0) return minimum();
  const double f = std::clamp((along - kPad) / length, 0.0, 1.0);
  return minimum() + f * (maximum() - minimum());
}

void ThemedScrollBar::paintEvent(QPaintEvent*) {
  if (maximum() <= minimum()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF thumb = thumbRect();
  const double r = std::min(thumb.width(), thumb.height()) / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(thumbColour());
  p.drawRoundedRect(thumb, r, r);
}

QColor ThemedScrollBar::thumbColour() const {
  return withAlpha(AppPalette::current().ink, hovered_ || grab_ ? 0.38 : 0.22);
}

void ThemedScrollBar::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QScrollBar::enterEvent(event);
}

void ThemedScrollBar::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QScrollBar::leaveEvent(event);
}

void ThemedScrollBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool vertical = orientation() == Qt::Vertical;
  const double along = vertical ? event->position().y() : event->position().x();
  const QRectF thumb = thumbRect();
  const double thumbStart = vertical ? thumb.top() : thumb.left();
  const double thumbLength = vertical ? thumb.height() : thumb.width();
  if (along < thumbStart || along > thumbStart + thumbLength) {
    // A press on the track pages toward it.
    setValue(value() + (along < thumbStart ? -pageStep() : pageStep()));
    // Leaving grab_ empty here means that moving on after a track press doesn't drag the thumb.
    return;
  }
  // Keeping the distance from the thumb's start stops the thumb from jumping under the pointer. A
  // distance of 0 still counts as a drag, since the tests ask whether grab_ holds a value.
  grab_ = along - thumbStart;
  setSliderDown(true);
  update();
}

void ThemedScrollBar::mouseMoveEvent(QMouseEvent* event) {
  if (!grab_) return;
  const double along = orientation() == Qt::Vertical ? event->position().y() : event->position().x();
  setValue(int(std::round(valueAt(along - *grab_))));
}

void ThemedScrollBar::mouseReleaseEvent(QMouseEvent*) {
  if (!grab_) return;
  grab_.reset();
  setSliderDown(false);
  update();
}

void useThemedScrollBars(QAbstractScrollArea* area) {
  // A bar that is already themed is kept, so repeated calls are harmless; otherwise the area takes
  // ownership of the new bar and deletes the old one.
  if (!qobject_cast<ThemedScrollBar*>(area->verticalScrollBar()))
    area->setVerticalScrollBar(new ThemedScrollBar(Qt::Vertical));
  if (!qobject_cast<ThemedScrollBar*>(area->horizontalScrollBar()))
    area->setHorizontalScrollBar(new ThemedScrollBar(Qt::Horizontal));
  for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
    bar->setAttribute(Qt::WA_TranslucentBackground);
}

QScrollArea* themedScrollArea(QWidget* content, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setAttribute(Qt::WA_TranslucentBackground);
  area->viewport()->setAutoFillBackground(false);
  useThemedScrollBars(area);
  area->setWidget(content);
  // This has to follow setWidget, which turns the content's background filling on.
  content->setAutoFillBackground(false);
  return area;
}

}  // namespace quvrel
