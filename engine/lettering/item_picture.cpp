/*
 * Turns an item into a list of filled paths, in the item's own units and ordered from back to
 * front. The balloon comes first, as its fill and then its line, followed by the text with its
 * effects and outline beneath the letters. Strokes are made into outlines to be filled, so nothing
 * later needs a pen. That same list can be flattened into plain numbers by toVectorPicture,
 * painted by paintPicture or measured by boundsOf. The order of the list is the paint order and
 * must be kept.
 */
#include "lettering/item_picture.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "lettering/balloon_geometry.h"
#include "lettering/balloon_noise.h"
#include "lettering/lettering_items.h"

namespace quvrel::engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Boolean operations flatten curves to half a unit; they are made this many times larger so that
// the edges stay smooth at the highest zoom.
constexpr double kBooleanScale = 8.0;

std::uint32_t argb(std::int32_t v) { return static_cast<std::uint32_t>(v); }
// Only the alpha byte counts: 0x00FFFFFF is invisible, 0x01000000 is not.
bool visible(std::uint32_t c) { return (c >> 24) != 0; }
double finiteOr(float v, double fallback) { return std::isfinite(v) ? double(v) : fallback; }

// At eight times the size, the half unit of flattening error shrinks to 1/16 of a unit once scaled
// back.
QPainterPath precise(const QPainterPath& a, const QPainterPath& b, bool unite) {
  const QTransform up = QTransform::fromScale(kBooleanScale, kBooleanScale);
  const QPainterPath big = unite ? up.map(a).united(up.map(b)) : up.map(a).subtracted(up.map(b));
  QPainterPath out = QTransform::fromScale(1 / kBooleanScale, 1 / kBooleanScale).map(big);
  out.setFillRule(Qt::WindingFill);
  return out;
}
QPainterPath united(const QPainterPath& a, const QPainterPath& b) { return precise(a, b, true); }
QPainterPath subtracted(const QPainterPath& a, const QPainterPath& b) { return precise(a, b, false); }

// The outline moved in and out along its normal by two slow waves, as a hand-drawn line strays.
// Each contour takes a whole number of waves, so it closes without a step.
QPainterPath wobbled(const QPainterPath& path, double amplitude, float seed) {
  if (amplitude <= 0 || path.isEmpty()) return path;
  const double side = std::min(path.boundingRect().width(), path.boundingRect().height());
  // Spacing of the sample points: a shorter side of 200 gives 5 units, and the limits keep small
  // shapes from being oversampled and large ones from turning coarse.
  const double step = std::clamp(side / 40, 2.0, 12.0);
  BalloonNoise noise(seed, 0x5A5A);
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  const QTransform down = QTransform::fromScale(1 / kBooleanScale, 1 / kBooleanScale);
  for (const QPolygonF& raw : QTransform::fromScale(kBooleanScale, kBooleanScale).map(path).toSubpathPolygons()) {
    const QPolygonF polygon = down.map(raw);
    std::vector<QPointF> points;
    std::vector<double> along;
    double length = 0;
    // A closed polygon repeats its first point at the end. Left in, that point would add an edge
    // of no length.
    const int n = int(polygon.size()) - (polygon.isClosed() ? 1 : 0);
    if (n < 3) continue;
    for (int i = 0; i < n; ++i) {
      const QPointF a = polygon[i];
      const QPointF b = polygon[(i + 1) % n];
      const double d = std::hypot(b.x() - a.x(), b.y() - a.y());
      // Edges are cut so that no piece exceeds the step: 12 units at a step of 5 make 3 pieces of
      // 4. `along` records each point's distance from the contour's start, which sets its phase
      // below.
      const int pieces = std::max(1, int(std::ceil(d / step)));
      for (int k = 0; k < pieces; ++k) {
        points.push_back(a + (b - a) * (double(k) / pieces));
        along.push_back(length + d * k / pieces);
      }
      length += d;
    }
    if (length <= 0) continue;
    // Wave counts come from the length and are rounded to whole numbers. A circle 100 across is
    // about 314 long, which gives round(3.49) = 3 slow waves and round(11.2) = 11 quick ones.
    const double slow = std::max(2.0, std::round(length / (side * 0.9)));
    const double quick = std::max(5.0, std::round(length / (side * 0.28)));
    const double p1 = noise.next() * 2 * kPi, p2 = noise.next() * 2 * kPi;
    const std::size_t m = points.size();
    std::vector<QPointF> moved(m);
    for (std::size_t i = 0; i < m; ++i) {
      // The direction is taken across both neighbours, wrapping at the ends. If they coincide
      // there is no normal, and the point stays put.
      const QPointF t = points[(i + 1) % m] - points[(i + m - 1) % m];
      const double tl = std::hypot(t.x(), t.y());
      const QPointF normal = tl > 0 ? QPointF(t.y() / tl, -t.x() / tl) : QPointF();
      const double s = along[i] / length * 2 * kPi;
      // The weights add up to 1, so no point strays further than the amplitude.
      moved[i] = points[i] + normal * (amplitude * (0.65 * std::sin(slow * s + p1) + 0.35 * std::sin(quick * s + p2)));
    }
    // A closed Catmull-Rom spline through the moved points.
    out.moveTo(moved[0]);
    for (std::size_t i = 0; i < m; ++i) {
      const QPointF& p0 = moved[(i + m - 1) % m];
      const QPointF& p1i = moved[i];
      const QPointF& p2i = moved[(i + 1) % m];
      const QPointF& p3 = moved[(i + 2) % m];
      out.cubicTo(p1i + (p2i - p0) / 6, p2i - (p3 - p1i) / 6, p2i);
    }
    out.closeSubpath();
  }
  return out;
}

// The band that joins a continuing balloon to the one before it, in this item's units.
QPainterPath connectorBand(const LetteringItem& item, const LetteringItem& previous, QPainterPath* previousBody) {
  // Qt applies the left factor first: from the previous item's units to the sheet, then into this
  // item's.
  const QTransform toThis = itemPlacement(previous) * itemPlacement(item).inverted();
  *previousBody = toThis.map(balloonBody(previous));
  const QPointF to = toThis.map(QPointF(0, 0));
  const double length = std::hypot(to.x(), to.y());
  QPainterPath band;
  // Balloons on the same centre have no direction to join along. previousBody has been filled by
  // now, but the caller uses it only when the band is not empty.
  if (length < 1e-6 || previousBody->isEmpty()) return band;
  const QRectF a = itemBox(item), b = itemBox(previous);
  // 16% of the shortest of the four sides: boxes of 300 x 200 and 250 x 150 give a band 24 wide.
  const double width = 0.16 * std::min({a.width(), a.height(), b.width(), b.height()});
  // Half the width, square to the joining line: for `to` = (100, 0) and a width of 24 it is (0,
  // 12), and the band runs 12 to each side.
  const QPointF across = QPointF(-to.y(), to.x()) / length * (width / 2);
  band.addPolygon(QPolygonF({across, to + across, to - across, -across}));
  band.closeSubpath();
  return band;
}

// Tails and band are united with the body before the wobble, so one unbroken line runs round all
// of them and the fill shares its edge.
void balloonInto(const LetteringItem& item, const LetteringItem* previous, std::vector<PicturePath>& out) {
  const BalloonShape shape = balloonShapeOf(item.shape);
  if (shape == BalloonShape::none) return;
  QPainterPath outline = balloonBody(item);
  for (int i = 0; i < int(item.tail.size()); ++i) {
    const QPainterPath tail = balloonTail(item, i);
    if (!tail.isEmpty()) outline = united(outline, tail);
  }
  QPainterPath previousBody;
  const QPainterPath band =
      previous && balloonShapeOf(previous->shape) != BalloonShape::none ? connectorBand(item, *previous, &previousBody)
                                                                         : QPainterPath();
  if (!band.isEmpty()) outline = united(outline, band);
  outline = wobbled(outline, wobbleAmplitude(item), item.seed);

  const double width = std::max(0.0, finiteOr(item.outline, 0));
  QPainterPath fill = outline;
  QPainterPath line;
  if (width > 0 && visible(argb(item.lineColour))) {
    // A wobbly line is a hand's: its turns are round, and mitres would spike out of its curves.
    const bool sharp = hasSharpCorners(shape) && wobbleAmplitude(item) <= 0;
    const double each = balloonLineWidth(item);
    if (item.border == "double") {
      // Two thinner lines with a gap of about one line between them.
      line = balloonLine(outline, each, false, sharp);
      // The second line follows what is left after a strip along the outline is cut away; an
      // outline of 5 cuts with a line of 16.
      const QPainterPath inner = subtracted(outline, balloonLine(outline, width * 3.2, false, sharp));
      line.addPath(balloonLine(inner, each, false, sharp));
    } else {
      line = balloonLine(outline, each, item.border == "dashed", sharp);
    }
  }
  if (!band.isEmpty()) {
    // The connector runs into the balloon before it: no line across its mouth there, and its fill
    // covers that balloon's line where the two meet.
    const double previousWidth = std::max(0.0, finiteOr(previous->outline, 0));
    // The previous body without a strip along its edge, four outline widths wide and at least 4.
    // Taking it from the fill lets the fill reach over the previous line but not into the
    // interior, where it would hide the words.
    const QPainterPath previousInner =
        subtracted(previousBody, balloonLine(previousBody, std::max(4.0, previousWidth * 4), false, false));
    fill = subtracted(fill, previousInner);
    if (!line.isEmpty()) line = subtracted(line, previousBody);
  }
  if (visible(argb(item.fillColour))) out.push_back({fill, argb(item.fillColour)});
  if (!line.isEmpty()) out.push_back({line, argb(item.lineColour)});
}

std::uint32_t lighter(std::uint32_t c) {
  // Moves each channel 65% of the way to 255, so 100 becomes 201; alpha is kept.
  auto mix = [&](int shift) { return std::uint32_t(std::lround(((c >> shift) & 0xFF) + (255 - ((c >> shift) & 0xFF)) * 0.65)) << shift; };
  return (c & 0xFF000000u) | mix(16) | mix(8) | mix(0);
}

// Every contour of the path turned the same way round, so that the non-zero rule fills its holes.
QPainterPath filledWhole(const QPainterPath& path) {
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  for (QPolygonF polygon : path.toSubpathPolygons()) {
    double area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
      const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      // The shoelace sum, twice the signed area; its sign tells which way the contour runs.
      area += a.x() * b.y() - b.x() * a.y();
    }
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    out.addPolygon(polygon);
    out.closeSubpath();
  }
  return out;
}

QPainterPath glyphsOf(const TextLayout& layout) {
  QPainterPath all;
  // Under the non-zero rule, overlapping letters that turn the same way stay filled instead of
  // cancelling each other out.
  all.setFillRule(Qt::WindingFill);
  for (const GlyphRun& run : layout.runs) all.addPath(run.outline);
  return all;
}

void textInto(const LetteringItem& item, const TextLayout& layout, std::vector<PicturePath>& out) {
  if (layout.empty()) return;
  const QPainterPath glyphs = glyphsOf(layout);
  // Effects scale with the font size, so they keep their look at every size: at 50 the shadow
  // falls 3 units right and down. The floor of 1 also stands in for a size that is not finite.
  const double size = std::max(1.0, finiteOr(item.fontSize, 1));
  const std::uint32_t effectColour = argb(item.effectColour);
  if (visible(effectColour)) {
    if (item.effect == "shadow") {
      out.push_back({glyphs.translated(0.06 * size, 0.06 * size), effectColour});
    } else if (item.effect == "emboss") {
      // The light copy goes up and left and the plain one down and right; the letters, painted
      // last, leave only the two rims showing.
      out.push_back({glyphs.translated(-0.035 * size, -0.035 * size), lighter(effectColour)});
      out.push_back({glyphs.translated(0.035 * size, 0.035 * size), effectColour});
    } else if (item.effect == "halo") {
      QPainterPathStroker stroker;
      // Half of the stroke lies outside the letters: at size 50 it is 13 wide and reaches 6.5 out.
      stroker.setWidth(0.26 * size);
      stroker.setJoinStyle(Qt::RoundJoin);
      stroker.setCapStyle(Qt::RoundCap);
      QPainterPath halo = stroker.createStroke(glyphs);
      halo.setFillRule(Qt::WindingFill);
      out.push_back({halo, effectColour});
      // A glow fills the letters' counters too: every contour, holes included, filled whole.
      out.push_back({filledWhole(glyphs), effectColour});
    }
  }
  const double outline = std::clamp(finiteOr(item.textOutline, 0), 0.0, 1.0);
  if (outline > 0 && visible(argb(item.textOutlineColour))) {
    // Stroked under the letters, which cover its inner half.
    QPainterPathStroker stroker;
    // A fraction of the font size, doubled because the inner half is hidden: 0.1 at size 50
    // strokes 10 wide and shows 5.
    stroker.setWidth(2 * outline * size);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath edge = stroker.createStroke(glyphs);
    edge.setFillRule(Qt::WindingFill);
    out.push_back({edge, argb(item.textOutlineColour)});
  }
  const std::uint32_t gradient = argb(item.gradientColour);
  for (const GlyphRun& run : layout.runs) {
    // Tests for zero and not for alpha, as paintPicture does, so a transparent second colour still
    // makes a fade. The range spans all the lines, which makes one gradient run through the whole
    // text instead of restarting in each run.
    if (gradient != 0)
      out.push_back({run.outline, run.colour, gradient, float(layout.lines.top()), float(layout.lines.bottom())});
    else if (visible(run.colour))
      out.push_back({run.outline, run.colour});
  }
}

// Writes a flat stream in which a code precedes its coordinates: 0 move, 1 line, 3 cubic with
// three points, 4 close. Contours are closed at the next move or at the end, so a move and two
// lines take 3 + 3 + 3 + 1 = 10 numbers. Whoever reads the stream depends on these codes and
// counts.
void appendPath(VectorPicture& picture, const QPainterPath& path) {
  std::vector<float>& c = picture.commands;
  bool open = false;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        if (open) c.push_back(4);
        c.insert(c.end(), {0.0f, float(e.x), float(e.y)});
        open = true;
        break;
      case QPainterPath::LineToElement: c.insert(c.end(), {1.0f, float(e.x), float(e.y)}); break;
      case QPainterPath::CurveToElement: {
        // A cubic spans three elements, its first control point and two data elements. A path cut
        // short inside one ends here, before reading past the last element.
        if (i + 2 >= path.elementCount()) return;
        const QPainterPath::Element b = path.elementAt(i + 1), d = path.elementAt(i + 2);
        c.insert(c.end(), {3.0f, float(e.x), float(e.y), float(b.x), float(b.y), float(d.x), float(d.y)});
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement: break;
    }
  }
  if (open) c.push_back(4);
}

}  // namespace

std::vector<PicturePath> drawBalloon(const LetteringItem& item, const LetteringItem* previous) {
  std::vector<PicturePath> out;
  // An item that is not linked ignores `previous`, so callers may pass it regardless.
  balloonInto(item, item.linked ? previous : nullptr, out);
  return out;
}

// The words come from `text`, not from the item, so other words can be set in the item's style and
// area.
std::vector<PicturePath> drawText(const ItemState& state, const TextLayouter& layouter, const QString& text) {
  std::vector<PicturePath> out;
  textInto(state.item, layouter.layout(state, text, textAreaOf(state.item)), out);
  return out;
}

ItemState textKeyOf(const ItemState& state) {
  // Everything but where the item lies and the balloon's line, fill and tails: the text area
  // follows the shape, the box and the line's reach only.
  ItemState key = state;
  // States with equal keys are meant to share one text picture. A field that starts to affect the
  // layout or the text's colours must therefore not be cleared here. Words handed to drawText
  // separately are not part of the key.
  LetteringItem& k = key.item;
  k.id = 0;
  k.centreX = k.centreY = k.rotation = 0;
  k.tail.clear();
  k.linked = false;
  k.border.clear();
  k.lineColour = k.fillColour = 0;
  return key;
}

std::vector<PicturePath> drawItem(const ItemState& state, const LetteringItem* previous, const TextLayouter& layouter,
                                  const QString& text) {
  std::vector<PicturePath> out = drawBalloon(state.item, previous);
  std::vector<PicturePath> words = drawText(state, layouter, text);
  out.insert(out.end(), std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
  return out;
}

std::vector<PicturePath> drawItem(const ItemState& state, const LetteringItem* previous, const TextLayouter& layouter) {
  return drawItem(state, previous, layouter, QString::fromStdString(state.item.text));
}

// All glyphs become one path in the given colour; effects, outline, gradient and the runs' own
// colours are ignored.
std::vector<PicturePath> drawTextOnly(const ItemState& state, const QString& text, std::uint32_t colour,
                                      const TextLayouter& layouter) {
  std::vector<PicturePath> out;
  const TextLayout layout = layouter.layout(state, text, textAreaOf(state.item));
  if (!layout.empty() && visible(colour)) out.push_back({glyphsOf(layout), colour});
  return out;
}

VectorPicture toVectorPicture(const std::vector<PicturePath>& paths) {
  VectorPicture picture;
  for (const PicturePath& p : paths) {
    const std::size_t start = picture.commands.size();
    appendPath(picture, p.path);
    // A path without commands gets no entry at all, which keeps the arrays parallel. `ends` holds
    // running totals, so paths of 10 and 8 numbers give 10 and 18, and path k has its gradient
    // range at 2k and 2k + 1.
    if (picture.commands.size() == start) continue;
    picture.ends.push_back(static_cast<std::uint32_t>(picture.commands.size()));
    picture.fillColours.push_back(p.colour);
    picture.secondColours.push_back(p.secondColour);
    picture.gradientRanges.push_back(p.gradientTop);
    picture.gradientRanges.push_back(p.gradientBottom);
  }
  return picture;
}

void paintPicture(QPainter& painter, const std::vector<PicturePath>& paths) {
  painter.save();
  painter.setPen(Qt::NoPen);
  for (const PicturePath& p : paths) {
    if (p.secondColour != 0) {
      // Top and bottom are in the same coordinates as the path, so the fade follows whatever
      // transform the painter has.
      QLinearGradient g(0, p.gradientTop, 0, p.gradientBottom);
      g.setColorAt(0, QColor::fromRgba(p.colour));
      g.setColorAt(1, QColor::fromRgba(p.secondColour));
      painter.setBrush(g);
    } else {
      painter.setBrush(QColor::fromRgba(p.colour));
    }
    painter.drawPath(p.path);
  }
  painter.restore();
}

QRectF boundsOf(const std::vector<PicturePath>& paths) {
  // Uniting with a null rectangle gives the other one, so the start value adds no stray origin; an
  // empty list returns a null rectangle.
  QRectF bounds;
  for (const PicturePath& p : paths) bounds = bounds.united(p.path.boundingRect());
  return bounds;
}

}  // namespace quvrel::engine
