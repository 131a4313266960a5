/*
 * Draws a slider track with its knob, a two-colour checkerboard and the glyphs of the caption
 * buttons. The geometry comes from free functions that need no painter, and the paint methods fill
 * or stroke what these return, so positions can be computed without drawing anything.
 */
#include "kit/control_painters.h"

#include <QPainter>

#include <cmath>

#include "kit/box_decoration.h"
#include "kit/theme.h"

namespace quvrel {

// The knob's radius is 9, so its centre runs from 9 to width - 9 and the knob stays within the
// track. At width 118, value 0.5 gives 0.5 * 100 + 9 = 59.
double valueTrackKnobX(double value, double width) { return value * (width - 18) + 9; }

void ValueTrackPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const double y = size.height() / 2;
  const double cx = valueTrackKnobX(value, size.width());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath track;
  track.addRoundedRect(QRectF(0, y - 3, size.width(), 6), 3, 3);
  p.fillPath(track, pal.lineStrong);
  if (filled) {
    p.save();
    // The clip gives the fill the track's rounded left end; its straight right end lies under the
    // knob's centre.
    p.setClipPath(track);
    p.fillRect(QRectF(0, y - 3, cx, 6), pal.accent);
    p.restore();
  }
  QPainterPath knob;
  knob.addEllipse(QPointF(cx, y), 9, 9);
  paintShadow(p, knob, Shadow{withAlpha(pal.ink, 0.25), {0, 1}, blurForSigma(2), 0});
  p.fillPath(knob, pal.surface);
  p.setPen(QPen(pal.accent, 2));
  p.setBrush(Qt::NoBrush);
  // A 2 px pen on radius 8 covers 7 to 9, so the ring ends exactly at the knob's edge.
  p.drawEllipse(QPointF(cx, y), 8, 8);
  p.restore();
}

std::vector<QPointF> checkerboardCells(QSizeF size) {
  std::vector<QPointF> cells;
  // Cells are picked where column plus row is even: (0, 0), (10, 0), (5, 5). A started cell counts
  // whole, so at width 12 the last column begins at 10.
  for (int y = 0; y < size.height(); y += 5)
    for (int x = 0; x < size.width(); x += 5)
      if ((x / 5 + y / 5) % 2 == 0) cells.emplace_back(x, y);
  return cells;
}

void CheckerboardPainter::paint(QPainter& p, QSizeF size) const {
  p.fillRect(QRectF(QPointF(0, 0), size), first);
  for (const QPointF& c : checkerboardCells(size)) p.fillRect(QRectF(c, QSizeF(5, 5)), second);
}

QPainterPath captionGlyphPath(CaptionGlyph glyph, QSizeF size) {
  const double cx = size.width() / 2, cy = size.height() / 2;
  QPainterPath path;
  switch (glyph) {
    case CaptionGlyph::minimise:
      // The added half pixel puts the 1 px line on a pixel row when the height is even: at height
      // 32 it covers y 16 to 17.
      path.moveTo(cx - 5, cy + 0.5);
      path.lineTo(cx + 5, cy + 0.5);
      break;
    case CaptionGlyph::maximise:
      path.addRect(QRectF(cx + 0.5 - 5, cy + 0.5 - 5, 10, 10));
      break;
    case CaptionGlyph::restore:
      path.addRect(QRectF(QPointF(cx - 4.5, cy - 2.5), QPointF(cx + 3.5, cy + 5.5)));
      // Only the part of the rear square that shows is drawn, from the front square's top edge
      // round to its right edge.
      path.moveTo(cx - 2.5, cy - 2.5);
      path.lineTo(cx - 2.5, cy - 4.5);
      path.lineTo(cx + 5.5, cy - 4.5);
      path.lineTo(cx + 5.5, cy + 3.5);
      path.lineTo(cx + 3.5, cy + 3.5);
      break;
    case CaptionGlyph::close:
      path.moveTo(cx - 5, cy - 5);
      path.lineTo(cx + 5, cy + 5);
      path.moveTo(cx + 5, cy - 5);
      path.lineTo(cx - 5, cy + 5);
      break;
  }
  return path;
}

void CaptionGlyphPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, 1);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(captionGlyphPath(glyph, size));
  p.restore();
}

}  // namespace quvrel
