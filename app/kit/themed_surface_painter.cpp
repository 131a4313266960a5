/*
 * Paints a card-like surface in layers, from the shadow up to the border and crop marks, with the
 * window style choosing the layers. The outline, which may include a tail, drives shadow, fill and
 * border, while the ruler is held to the body alone. In the ink kinds the border is a filled
 * ribbon built by inkRibbonPath instead of a stroke. Nothing random enters the ribbon, so equal
 * outlines give equal bands.
 */
#include "kit/themed_surface_painter.h"

#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/backdrops.h"
#include "kit/box_decoration.h"
#include "kit/decorative_painters.h"
#include "kit/theme.h"

namespace quvrel {


// One sample about every 3 units, but at least 12 so that small contours keep their shape: a
// length of 300 gives 100 intervals, a length of 20 gives 12 instead of 7.
int inkRibbonIntervals(double contourLength) { return std::max(int(std::lround(contourLength / 3)), 12); }

QPainterPath inkRibbonPath(const QPainterPath& outline, double base) {
  QPainterPath ribbon;
  // Each contour adds an outer and an inner loop; the odd-even rule leaves the space inside the
  // inner one unfilled, so only the band between them is inked.
  ribbon.setFillRule(Qt::OddEvenFill);
  // Split the outline into its closed contours (each begins with a move-to).
  const QPainterPath flat = outline.simplified();
  const QList<QPolygonF> contours = flat.toSubpathPolygons();
  for (const QPolygonF& poly : contours) {
    QPainterPath contour;
    contour.addPolygon(poly);
    const double Lc = contour.length();
    if (Lc <= 0) continue;
    const int n = inkRibbonIntervals(Lc);
    // The phase comes from the contour's own length, so contours of different lengths waver
    // differently without any stored seed.
    const double phi = 0.37 * Lc;
    QPolygonF outer, inner;
    for (int i = 0; i <= n; ++i) {
      const double s = i * Lc / n;
      const double pct = contour.percentAtLength(s);
      const QPointF p = contour.pointAtPercent(pct);
      const double angle = contour.angleAtPercent(pct) * M_PI / 180.0;
      // Qt's angle runs counter-clockwise with y up; in screen coordinates the tangent is (cos, -sin).
      const double tx = std::cos(angle), ty = -std::sin(angle);
      // A sample without a usable direction is dropped, as it would put invalid points into both
      // loops.
      if (!std::isfinite(tx) || !std::isfinite(ty)) continue;
      const QPointF m(-ty, tx);
      // The centre line drifts along the normal by at most 0.45 + 0.15 = 0.6 to either side.
      const double o = 0.45 * std::sin(s / 17.3 + 1.7 * phi) + 0.15 * std::sin(s / 6.1 + phi);
      const QPointF c = p + m * o;
      // The product of sine and cosine stays within -1 to 1, which the scaling turns into 0.75 to
      // 1.25; with a base of 2.3 the half width therefore runs from 0.8625 to 1.4375.
      const double hw = ((0.5 * std::sin(s / 29 + phi) * std::cos(s / 13.7 + 0.5 * phi) + 0.5) * 0.5 + 0.75) * base / 2;
      outer << c + m * hw;
      inner << c - m * hw;
    }
    // Fewer than three points enclose no area.
    if (outer.size() < 3) continue;
    ribbon.addPolygon(outer);
    ribbon.closeSubpath();
    ribbon.addPolygon(inner);
    ribbon.closeSubpath();
  }
  return ribbon;
}

void ThemedSurfacePainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const QPainterPath outline = cardOutlinePath(size, kind, tail);
  if (outline.isEmpty()) return;
  const QRectF rect = cardSurfaceRect(size);
  const QPainterPath body = cardSurfacePath(size, kind);
  const bool lightBackground = !paletteIsDark(pal);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  if (isInk(kind)) {
    p.fillPath(outline.translated(3, 3), themeHardShadowColour());
  } else {
    // A soft elevation shadow, then a faint contact line just below the outline.
    const QColor shade = lightBackground ? pal.ink : QColor(Qt::black);
    paintShadow(p, outline, Shadow{withAlpha(shade, 0.14), {0, 3}, 10, 0});
    paintShadow(p, outline, Shadow{withAlpha(shade, 0.08), {0, 1}, 4, 0});
    paintShadow(p, outline, Shadow{overlayInkColor(), {0, 1}, blurForSigma(1.5), 0});
  }

  p.fillPath(outline, pal.surface);

  if (isTone(kind)) {
    p.save();
    // The clip keeps the dots inside the outline, and the move to the body's corner lets the
    // halftone painter work from its own origin.
    p.setClipPath(outline);
    p.translate(rect.topLeft());
    HalftonePainter{withAlpha(pal.accentStrong, lightBackground ? 0.55 : 0.6), 5, 1.05, true}.paint(
        p, QSizeF(0.75 * rect.width(), rect.height()));
    p.restore();
  }

  if (isBoard(kind)) {
    p.save();
    // The clip path is built without the tail, so the ruler's ticks stay out of it.
    p.setClipPath(body);
    const double baseline = rect.bottom() - (kind == WindowStyle::inkBoard ? 2.5 : 1);
    QPen pen(withAlpha(bluePencilColour(), 0.75), 1);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    int j = 0;
    for (double x = rect.left() + 4.5; x < rect.right() - 3; x += 4, ++j) {
      // Ticks stand 4 apart, counted by j: the tenth ones are 5 long, the fifth ones between them
      // 3.5 and the rest 2, so the ticks at offsets 4.5, 24.5 and 44.5 measure 5, 3.5 and 5.
      const double len = j % 10 == 0 ? 5 : j % 5 == 0 ? 3.5 : 2;
      p.drawLine(QPointF(x, baseline), QPointF(x, baseline - len));
    }
    p.restore();
  }

  // The border comes after fill, dots and ruler so that it covers their ends along the edge.
  if (isInk(kind)) {
    p.fillPath(inkRibbonPath(outline, kind == WindowStyle::inkBalloon ? 2.3 : 2.1), pal.ink);
  } else {
    QPen pen(kind == WindowStyle::balloon ? pal.ink : pal.lineStrong, kind == WindowStyle::balloon ? 1.8 : 1.0);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(outline, pen);
  }

  if (isBoard(kind)) {
    p.save();
    p.translate(rect.topLeft());
    CropMarksPainter{3, 7, withAlpha(pal.muted, 0.9)}.paint(p, rect.size());
    p.restore();
  }
  p.restore();
}

}  // namespace quvrel
