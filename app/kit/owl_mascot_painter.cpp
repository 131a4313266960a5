/*
 * Draws an owl that dozes off as sleepiness rises, with a looping phase for its sway. The body is
 * laid out on a 1000 by 1000 grid that paint fits to the smaller side of the given size and
 * centres. At night, letters then drift up beside it, drawn after the transform is undone. The
 * small functions of sleepiness time the lids, the closed-eye line and the letters.
 */
#include "kit/owl_mascot_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "kit/appearance.h"
#include "kit/text_block.h"

namespace quvrel {

namespace {

const QColor kBrown(0x6F, 0x3A, 0x21), kCream(0xF6, 0xE4, 0xC9), kPupil(0x26, 0x26, 0x26), kBlush(0xF2, 0xA0, 0xA0),
    kBeak(0xF9, 0xB2, 0x33);

QPainterPath tuft(bool mirrored) {
  // Mirroring reflects x about 500, the middle of the grid: 340 becomes 660.
  const auto m = [mirrored](double x, double y) { return QPointF(mirrored ? 1000 - x : x, y); };
  QPainterPath p(m(340, 180));
  p.cubicTo(m(300, 150), m(240, 120), m(200, 112));
  p.cubicTo(m(196, 160), m(192, 205), m(190, 240));
  p.cubicTo(m(172, 222), m(148, 206), m(128, 200));
  p.cubicTo(m(140, 260), m(165, 320), m(190, 370));
  p.cubicTo(m(240, 300), m(290, 230), m(340, 180));
  p.closeSubpath();
  return p;
}

void disc(QPainter& p, QPointF c, double r, const QColor& colour) {
  QPainterPath path;
  path.addEllipse(c, r, r);
  p.fillPath(path, colour);
}

void eye(QPainter& p, QPointF C, QPointF P, QPointF Q, double a, double d, double e, double s, bool night) {
  const double lid = owlLid(s), shut = owlShut(s);
  p.save();
  QPainterPath clip;
  clip.addEllipse(C, a, a);
  p.setClipPath(clip);
  disc(p, C, a, Qt::white);
  disc(p, P, d, kPupil);
  disc(p, Q, e, Qt::white);
  // The lid comes down from the top of the eye, cut to its circle by the clip. With a = 120 and
  // lid = 0.5 it is 121 units high, one past the centre.
  if (lid > 0) p.fillRect(QRectF(QPointF(C.x() - a, C.y() - a), QPointF(C.x() + a, C.y() - a + 2 * a * lid + 1)), kCream);
  p.restore();
  if (shut > 0) {
    const double y0 = night ? C.y() - 0.08 * a : C.y() + 0.12 * a;
    // y grows downwards, so the closed eye sags at night and arches by day. A quadratic curve
    // reaches half its control offset, here 0.42 a when fully shut.
    const double k = night ? 1 : -1;
    QPainterPath line(QPointF(C.x() - 0.72 * a, y0));
    line.quadTo(QPointF(C.x(), y0 + k * 0.84 * a * shut), QPointF(C.x() + 0.72 * a, y0));
    QColor c = kPupil;
    c.setAlphaF(float(shut));
    QPen pen(c, 0.2 * a);
    pen.setCapStyle(Qt::RoundCap);
    p.strokePath(line, pen);
  }
}

}  // namespace

double owlLid(double s) { return std::clamp(s / 0.6, 0.0, 1.0); }
// Starts at 0.55, just before the lid is fully down at 0.6, so the line fades in without a gap.
double owlShut(double s) { return std::clamp((s - 0.55) / 0.45, 0.0, 1.0); }

double owlLetterAlpha(int j, double s, double phase, bool night) {
  if (!night || s <= 0.6) return 0;
  const double v = std::clamp((s - 0.6) / 0.4, 0.0, 1.0);
  // The letters run a third of a cycle apart. For j = 1 and phase 0.5, t is 0.833 and the sine
  // 0.5; at s = 0.8 that gives 0.25. The sine is zero at both ends, which hides the jump back to
  // the start.
  double t = std::fmod(j / 3.0 + phase, 1.0);
  if (t < 0) t += 1;
  return std::sin(M_PI * t) * v;
}

void OwlMascotPainter::paint(QPainter& p, QSizeF size) const {
  const double W = size.width(), H = size.height(), f = std::min(W, H);
  const double s = sleepiness, sigma = std::sin(2 * M_PI * phase);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(W / 2, H / 2);
  // Applied before the scaling, so the bob keeps its size whatever the owl's.
  p.translate(0, 2 * sigma + 3 * s);
  p.rotate(((night ? 0.05 : -0.04) * s + 0.012 * sigma * s) * 180 / M_PI);
  p.scale(f / 1000, f / 1000);
  p.translate(-500, -500);
  p.fillPath(tuft(false), kBrown);
  p.fillPath(tuft(true), kBrown);
  disc(p, {500, 520}, 385, kBrown);
  disc(p, {324, 481}, 166, kCream);
  disc(p, {648, 470}, 198, kCream);
  eye(p, {328, 504}, {340, 524}, {368, 492}, 120, 80, 18, s, night);
  eye(p, {660, 488}, {648, 492}, {700, 436}, 148, 124, 34, s, night);
  if (s > 0) {
    QColor blush = kBlush;
    blush.setAlphaF(float(std::clamp(0.55 * s, 0.0, 1.0)));
    QPainterPath cheeks;
    cheeks.addEllipse(QPointF(250, 640), 28, 55);
    cheeks.addEllipse(QPointF(760, 640), 32, 65);
    p.fillPath(cheeks, blush);
  }
  QPainterPath beak(QPointF(410, 655));
  beak.cubicTo(QPointF(410, 625), QPointF(434, 601), QPointF(464, 601));
  beak.cubicTo(QPointF(494, 601), QPointF(518, 625), QPointF(518, 655));
  beak.cubicTo(QPointF(518, 725), QPointF(494, 770), QPointF(464, 802));
  beak.cubicTo(QPointF(434, 770), QPointF(410, 725), QPointF(410, 655));
  beak.closeSubpath();
  p.fillPath(beak, kBeak);
  p.restore();

  for (int j = 0; j < 3; ++j) {
    const double alpha = owlLetterAlpha(j, s, phase, night);
    if (alpha <= 0) continue;
    // Must match the t in owlLetterAlpha, so that a letter is faint where its path starts and
    // ends.
    double t = std::fmod(j / 3.0 + phase, 1.0);
    if (t < 0) t += 1;
    TextStyleOptions o;
    o.family = isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader");
    o.weight = 600;
    o.size = 14 + 12 * t;
    QColor c = letterColour;
    c.setAlphaF(float(c.alphaF() * alpha));
    o.colour = c;
    const TextStyle style = appTextStyle(o);
    const QSizeF ts = measureText(QStringLiteral("z"), style);
    drawText(p, QPointF(W / 2 + 0.36 * f + 0.16 * f * t - ts.width() / 2, H / 2 - 0.28 * f - 0.3 * f * t - ts.height() / 2),
             QStringLiteral("z"), style);
  }
}

}  // namespace quvrel
