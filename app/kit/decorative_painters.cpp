/*
 * Draws line and dot ornaments: dashed outlines, marks, ticks, grids, halftones and a corner
 * triangle. Apart from the triangle, the positions come from free functions that turn a size into
 * lines, points or intervals without a painter, and the paint methods only choose pens and draw.
 * All dashes go through dashIntervals(), whether along a straight rule or around a rounded
 * outline. Each paint method saves and restores the painter's state.
 */
#include "kit/decorative_painters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "kit/app_palette.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// Strokes the dashes of a path: each interval of its arc length becomes one open piece.
void strokeDashed(QPainter& p, const QPainterPath& path, double on, double off, const QPen& pen) {
  const double length = path.length();
  if (length <= 0) return;
  QPainterPath dashes;
  for (const auto& [a, b] : dashIntervals(length, on, off)) {
    // A dash is followed in chords of at most 1.5 px so that it bends with rounded corners; a dash
    // of 6 takes 4 steps.
    const int steps = std::max(1, int(std::ceil((b - a) / 1.5)));
    for (int i = 0; i <= steps; ++i) {
      const double s = a + (b - a) * i / steps;
      // On a path with curves the percentage is not proportional to the length, so the arc length
      // has to be converted first.
      const QPointF pt = path.pointAtPercent(path.percentAtLength(s));
      if (i == 0)
        dashes.moveTo(pt);
      else
        dashes.lineTo(pt);
    }
  }
  p.strokePath(dashes, pen);
}

// QPen's default square cap would lengthen a stroke by half its width at both ends: at width 1.4,
// a gap of 5 would shrink to 3.6. The flat cap keeps dashes and gaps at their computed lengths.
QPen flatPen(const QColor& c, double w) {
  QPen pen(c, w);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

std::vector<std::pair<double, double>> dashIntervals(double length, double on, double off) {
  std::vector<std::pair<double, double>> out;
  // With on + off at zero or below, the loop would never advance. For on 6 and off 4, a length of
  // 12 gives [0, 6] and [10, 12].
  if (on <= 0 || on + off <= 0) return out;
  for (double d = 0; d < length; d += on + off) out.emplace_back(d, std::min(d + on, length));
  return out;
}

void DashedRuleLinePainter::paint(QPainter& p, QSizeF size) const {
  const QPen pen = flatPen(AppPalette::current().accentStrong, 1);
  p.save();
  p.setPen(pen);
  for (const auto& [a, b] : dashIntervals(size.width(), 6, 4)) p.drawLine(QPointF(a, 0.5), QPointF(b, 0.5));
  p.restore();
}

void DashedFramePainter::paint(QPainter& p, QSizeF size) const {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  strokeDashed(p, path, 6, 5, flatPen(colour, 1.4));
  p.restore();
}

void DashedTilePainter::paint(QPainter& p, QSizeF size) const {
  QPainterPath path;
  // The inset of 1 exceeds half the 1.5 px pen, so the outline stays inside the size.
  path.addRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), radius, radius);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (fill) p.fillPath(path, *fill);
  strokeDashed(p, path, 5, 5, flatPen(stroke, 1.5));
  p.restore();
}

std::vector<QLineF> cropMarkLines(QSizeF size, double gap, double length) {
  std::vector<QLineF> lines;
  for (const double x0 : {0.0, size.width()})
    for (const double y0 : {0.0, size.height()}) {
      // The signs point away from the box, so the marks lie outside the size and the painter must
      // not be clipped to it. With gap 5 and length 11, the horizontal marks at the left corners
      // run from x = -5 to -16.
      const double sx = x0 == 0 ? -1 : 1, sy = y0 == 0 ? -1 : 1;
      lines.emplace_back(x0 + sx * gap, y0, x0 + sx * (gap + length), y0);
      lines.emplace_back(x0, y0 + sy * gap, x0, y0 + sy * (gap + length));
    }
  return lines;
}

void CropMarksPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setPen(flatPen(colour, 1));
  for (const QLineF& l : cropMarkLines(size, gap, length)) p.drawLine(l);
  p.restore();
}

std::vector<QLineF> rulerStripTicks(QSizeF size) {
  std::vector<QLineF> ticks;
  const double h = size.height();
  for (int j = 0;; ++j) {
    const double x = 0.5 + 5 * j;
    if (x >= size.width()) break;
    // Ticks rise from the bottom edge. Tick 0 and tick 10 (x = 50.5) take the full height, tick 5
    // (x = 25.5) takes 0.62 of it, and those between take 0.36.
    const double len = j % 10 == 0 ? h : j % 5 == 0 ? 0.62 * h : 0.36 * h;
    ticks.emplace_back(x, h, x, h - len);
  }
  return ticks;
}

void RulerStripPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setPen(flatPen(colour, 1));
  for (const QLineF& l : rulerStripTicks(size)) p.drawLine(l);
  p.restore();
}

std::vector<HalftoneDot> halftoneDots(QSizeF size, double e, bool fade) {
  std::vector<HalftoneDot> dots;
  if (e <= 0) return dots;
  const double W = size.width();
  for (int k = 0;; ++k) {
    const double y = e / 2 + k * e;
    if (y >= size.height()) break;
    // Odd rows are shifted by half a spacing, which staggers the dots: at a spacing of 4, rows
    // begin at x = 2 and x = 4 in turn.
    for (double x = e / 2 + (k % 2 ? e / 2 : 0); x < W; x += e) {
      // The fade falls from 1 at the left edge to 0 at 72 % of the width, where the row can end
      // because t only gets smaller. At width 100, x = 36 gives t = 0.5 and band 4.
      const double t = fade ? 1 - x / (0.72 * W) : 1;
      if (t <= 0) break;
      // Without the fade t is 1, which would give 8, one past the last band; hence the cap at 7.
      dots.push_back({QPointF(x, y), std::min(int(std::floor(t * 8)), 7)});
    }
  }
  return dots;
}

void HalftonePainter::paint(QPainter& p, QSizeF size) const {
  // Dots are grouped by band so that each band needs one pen and one drawing call.
  std::vector<QPointF> bands[8];
  for (const HalftoneDot& d : halftoneDots(size, spacing, fade)) bands[d.band].push_back(d.centre);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (int b = 0; b < 8; ++b) {
    if (bands[b].empty()) continue;
    // The round cap turns each point into a disc as wide as the pen. Band 7 gets the full diameter
    // of 2 * dotRadius, band 0 about 61 % of it with an alpha factor of 1/8.
    QPen pen(withAlphaFactor(colour, (b + 1) / 8.0), 2 * dotRadius * ((b + 1) / 8.0 * 0.45 + 0.55));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawPoints(bands[b].data(), int(bands[b].size()));
  }
  p.restore();
}

std::vector<GridLine> gridLines(QSizeF size, double s) {
  std::vector<GridLine> lines;
  if (s <= 0) return lines;
  for (int j = 0; j * s <= size.width(); ++j)
    lines.push_back({QLineF(j * s + 0.5, 0, j * s + 0.5, size.height()), j % 5 == 0});
  for (int j = 0; j * s <= size.height(); ++j)
    lines.push_back({QLineF(0, j * s + 0.5, size.width(), j * s + 0.5), j % 5 == 0});
  return lines;
}

void GridLinesPainter::paint(QPainter& p, QSizeF size) const {
  const QPen major = flatPen(colour, 1), minor = flatPen(withAlphaFactor(colour, 0.45), 1);
  p.save();
  for (const GridLine& g : gridLines(size, spacing)) {
    p.setPen(g.major ? major : minor);
    p.drawLine(g.line);
  }
  p.restore();
}

std::vector<QPointF> dotGridCentres(QSizeF size) {
  std::vector<QPointF> centres;
  for (double y = 11; y < size.height(); y += 22)
    for (double x = 11; x < size.width(); x += 22) centres.emplace_back(x, y);
  return centres;
}

void DotGridPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(AppPalette::current().ink, 0.07));
  for (const QPointF& c : dotGridCentres(size)) p.drawEllipse(c, 1, 1);
  p.restore();
}

std::vector<QLineF> dimensionLines(QSizeF size) {
  const double w = size.width(), m = size.height() / 2;
  // The end ticks sit half a pixel inside the width, so a 1 px stroke is not cut off; they are 9
  // px tall, centred on the line.
  return {QLineF(0, m, w, m), QLineF(0.5, m - 4.5, 0.5, m + 4.5), QLineF(w - 0.5, m - 4.5, w - 0.5, m + 4.5)};
}

void DimensionLinePainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  // Width 0 makes a cosmetic pen, which stays one device pixel wide under any scaling.
  p.setPen(QPen(colour, 0));
  for (const QLineF& l : dimensionLines(size)) p.drawLine(l);
  p.restore();
}

void CornerTrianglePainter::paint(QPainter& p, QSizeF size) const {
  QPainterPath path(QPointF(size.width(), 0));
  path.lineTo(size.width(), size.height());
  path.lineTo(0, size.height());
  path.closeSubpath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, colour);
  p.restore();
}

}  // namespace quvrel
