/*
 * Paints the textured areas behind content, a ruled bar and a tinted note. The page and header
 * painters choose their texture from the kind they are given, while RuledBar asks for the current
 * style at each paint. Kinds without a texture branch, such as ink and inkBalloon, get the plain
 * fill on a page and nothing at all in a header.
 */
#include "kit/backdrops.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "kit/decorative_painters.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

void paintWash(QPainter& p, QSizeF size, QPointF relativeCentre, double radiusFactor, const QColor& from,
               const QColor& to) {
  // The centre runs from −1 to 1 across each axis, and values beyond that lie outside the area. On
  // 1000 × 800, (−0.7, −1.3) becomes (150, −120), a glow from above the top edge; a factor of 1.2
  // on the shorter side gives a radius of 960.
  const QPointF centre((relativeCentre.x() + 1) / 2 * size.width(), (relativeCentre.y() + 1) / 2 * size.height());
  QRadialGradient g(centre, radiusFactor * std::min(size.width(), size.height()));
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  // Past the radius the last colour continues, so the whole rectangle is painted and the end
  // colour has to suit its surroundings.
  g.setSpread(QGradient::PadSpread);
  p.fillRect(QRectF(QPointF(0, 0), size), g);
}

TextStyle noticeStyle() {
  TextStyleOptions o;
  o.size = 13;
  o.lineHeight = 1.45;
  return appTextStyle(o);
}

}  // namespace

void RulerStripBackdrop::paint(QPainter& p, QSizeF size) const {
  RulerStripPainter{withAlpha(bluePencilColour(), 0.7)}.paint(p, size);
}

void PageBackdropPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const QColor base = fill.value_or(pal.background);
  p.fillRect(QRectF(QPointF(0, 0), size), base);
  if (isBoard(kind)) {
    GridLinesPainter{withAlpha(bluePencilColour(), 0.1), 16}.paint(p, size);
  } else if (isTone(kind)) {
    // The dots cover only the top left part, 60 % of the width and 45 % of the height.
    HalftonePainter{withAlpha(pal.accentStrong, 0.22), 9, 1.6, true}.paint(p, QSizeF(size.width() * 0.6, size.height() * 0.45));
  } else if (kind == WindowStyle::balloon) {
    // Ending on base lets the wash run into the fill without an edge.
    paintWash(p, size, {-0.7, -1.3}, 1.2, withAlpha(pal.accent, 0.13), base);
  }
}

void HeaderBackdropPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  if (isBoard(kind)) {
    GridLinesPainter{withAlpha(bluePencilColour(), 0.13), 12}.paint(p, size);
  } else if (isTone(kind)) {
    HalftonePainter{withAlpha(pal.accentStrong, 0.4), 7, 1.5, true}.paint(p, QSizeF(size.width(), std::min(190.0, size.height())));
  } else if (kind == WindowStyle::balloon) {
    paintWash(p, size, {0, -1.25}, 1.1, withAlpha(pal.accent, 0.16), pal.sunken);
  }
}

// isInk() is tested first, so inkBalloon gets 2.5 and only the plain balloon gets 2.
double RuledBar::ruleWidth(WindowStyle kind) { return isInk(kind) ? 2.5 : kind == WindowStyle::balloon ? 2 : 1; }

RuledBar::RuledBar(QWidget* child, QMargins padding, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(padding);
  if (child) row->addWidget(child);
}

void RuledBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  p.fillRect(rect(), pal.surface);
  // The layout knows nothing of the rule or the strip, so the padding has to keep the child clear
  // of them: 8 px at the bottom for the plain board.
  const double w = ruleWidth(k);
  p.fillRect(QRectF(0, height() - w, width(), w), isInk(k) || k == WindowStyle::balloon ? pal.ink : pal.line);
  // Painted by the bar itself beneath its children, so the strip never takes the pointer.
  if (isBoard(k)) {
    // Moves the origin so that the 7 px strip sits directly on the rule: in a bar 48 high with a
    // rule of 1 it starts at 40.
    p.translate(0, height() - w - 7);
    RulerStripBackdrop{}.paint(p, QSizeF(width(), 7));
  }
}

NoticeBox::NoticeBox(const QString& text, const QColor& colour, const QString& icon, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour), icon_(icon) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int NoticeBox::heightForWidth(int width) const {
  // Has to match the text width in paintEvent(), or the text would wrap differently from what was
  // measured. At 360 wide it is 333 without an icon and 310 with one.
  const double room = width - 24 - 3 - (icon_.isEmpty() ? 0 : 15 + 8);
  const double h = std::max(measureText(text_, noticeStyle(), room).height(), icon_.isEmpty() ? 0.0 : 15.0);
  // The 20 is the 10 px of padding above and below.
  return int(std::ceil(h)) + 20;
}

QSize NoticeBox::sizeHint() const { return {360, heightForWidth(360)}; }

void NoticeBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d;
  d.fill = withAlpha(colour_, 0.1);
  d.radius = CornerRadii::all(8);
  d.border.left = BorderSide{colour_, 3};
  paintBoxDecoration(p, QRectF(rect()), d);
  double x = 12 + 3;
  if (!icon_.isEmpty()) {
    paintIcon(p, QRectF(x, 10 + 2, 15, 15), icon_, 15, colour_);
    x += 15 + 8;
  }
  drawText(p, QPointF(x, 10), text_, noticeStyle(), width() - x - 12);
}

}  // namespace quvrel
