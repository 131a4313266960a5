/*
 * Turns a sheet size into construction lines and strokes them. Each template is a function from
 * width and height to polylines in sheet pixels, put together from the small line, rectangle,
 * ellipse and curve makers, and the catalogue ties those functions to keys. Drawing calls the
 * entry's function again for the sheet at hand, maps the result about a position and strokes it as
 * one path; the panel's preview takes the same route under a smaller painter scale.
 */
#include "canvas/guide_templates.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/sheet_backdrop_painter.h"

namespace quvrel {

namespace {

constexpr double kPi = std::numbers::pi;

void append(TemplateLines& lines, TemplateLines more) {
  for (TemplatePolyline& l : more) lines.push_back(std::move(l));
}

// One polyline made of a start point and the curves after it.
TemplatePolyline joined(QPointF start, std::initializer_list<TemplatePolyline> parts) {
  // templateCubic leaves out its own first point, so the start goes in once here and chained
  // curves do not repeat the point where they meet: two curves give 1 + 28 + 28 = 57 points.
  TemplatePolyline line{start};
  for (const TemplatePolyline& p : parts) line.insert(line.end(), p.begin(), p.end());
  return line;
}

}  // namespace

TemplatePolyline templateLine(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

TemplatePolyline templateRect(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

TemplatePolyline templateEllipse(double cx, double cy, double rx, double ry, int segments) {
  TemplatePolyline line;
  // Guards the division by `segments` below; the empty polyline is skipped when drawn.
  if (segments < 1) return line;
  line.reserve(std::size_t(segments) + 1);
  for (int j = 0; j <= segments; ++j) {
    const double t = 2 * kPi * j / segments;
    line.emplace_back(cx + rx * std::cos(t), cy + ry * std::sin(t));
  }
  return line;
}

TemplatePolyline templateCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
  TemplatePolyline line;
  line.reserve(28);
  // Starting at 1 leaves p0 to the caller. At i = 28, t is exactly 1 and u is 0, so the last point
  // is p3 itself and the next curve can start from it.
  for (int i = 1; i <= 28; ++i) {
    const double t = i / 28.0, u = 1 - t;
    line.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
  return line;
}

TemplateLines templateBuilding(double ox, double top, double fx, double bottom, QPointF v) {
  // The far edge of the side lies 55% of the way from the front edge to v, so its top and bottom
  // run straight toward v. For the left building on a 1000 × 1000 street, v is (500, 460) and fx
  // is 260: rx = 392, rt = 316, rb = 667.
  const double rx = fx + 0.55 * (v.x() - fx), rt = top + 0.55 * (v.y() - top), rb = bottom + 0.55 * (v.y() - bottom);
  return {templateLine(ox, top, fx, top),  templateLine(ox, bottom, fx, bottom), templateLine(fx, top, fx, bottom),
          templateLine(fx, top, rx, rt),   templateLine(fx, bottom, rx, rb),     templateLine(rx, rt, rx, rb)};
}

TemplateLines streetTemplate(double W, double H) {
  const QPointF v(0.5 * W, 0.46 * H);
  TemplateLines lines{templateLine(0, 0.96 * H, W, 0.96 * H), templateLine(0, 0.46 * H, W, 0.46 * H)};
  for (const double k : {0.02, 0.2, 0.8, 0.98}) lines.push_back(templateLine(k * W, H, v.x(), v.y()));
  append(lines, templateBuilding(0, 0.14 * H, 0.26 * W, 0.92 * H, v));
  // The front edge now lies left of the outer one; the signed distance to v mirrors the side
  // without a special case (rx = 608 on a 1000 wide sheet, against 392 on the left).
  append(lines, templateBuilding(W, 0.14 * H, 0.74 * W, 0.92 * H, v));
  return lines;
}

TemplateLines roomTemplate(double W, double H) {
  // The four slanted lines join the corners of the first two rectangles and repeat their
  // fractions, so a change to either rectangle must be made in the lines too.
  return {templateRect(0.03 * W, 0.05 * H, 0.97 * W, 0.95 * H), templateRect(0.24 * W, 0.3 * H, 0.76 * W, 0.72 * H),
          templateLine(0.03 * W, 0.05 * H, 0.24 * W, 0.3 * H),   templateLine(0.97 * W, 0.05 * H, 0.76 * W, 0.3 * H),
          templateLine(0.03 * W, 0.95 * H, 0.24 * W, 0.72 * H),  templateLine(0.97 * W, 0.95 * H, 0.76 * W, 0.72 * H),
          templateRect(0.3 * W, 0.4 * H, 0.44 * W, 0.6 * H)};
}

TemplateLines landscapeTemplate(double W, double H) {
  const double m = std::min(W, H);
  const QPointF start(0, 0.62 * H), middle(0.46 * W, 0.50 * H);
  TemplateLines lines{templateLine(0, 0.62 * H, W, 0.62 * H)};
  lines.push_back(joined(start, {templateCubic(start, {0.18 * W, 0.40 * H}, {0.3 * W, 0.60 * H}, middle),
                                 templateCubic(middle, {0.62 * W, 0.38 * H}, {0.78 * W, 0.64 * H}, {W, 0.46 * H})}));
  // Both radii come from the short side, which keeps this one a circle on any sheet; the flat
  // ellipses below stretch with the width and height.
  lines.push_back(templateEllipse(0.74 * W, 0.22 * H, 0.1 * m, 0.1 * m));
  for (const double k : {0.12, 0.3}) lines.push_back(templateEllipse(k * W, 0.76 * H, 0.06 * W, 0.02 * H));
  return lines;
}

TemplateLines onePointTemplate(double W, double H) {
  const double m = std::min(W, H);
  TemplateLines lines{templateLine(0, 0.5 * H, W, 0.5 * H)};
  for (int j = 0; j < 24; ++j) {
    const double t = 2 * kPi * j / 24;
    // Both reaches are measured on the width, so the rays leave any sheet.
    lines.push_back(templateLine(0.5 * W, 0.5 * H, 0.5 * W + 1.4 * W * std::cos(t), 0.5 * H + 1.4 * W * std::sin(t)));
  }
  // The floor of 2 pixels takes over once the short side is under about 143.
  const double r = std::max(0.014 * m, 2.0);
  lines.push_back(templateEllipse(0.5 * W, 0.5 * H, r, r, 20));
  return lines;
}

TemplateLines twoPointTemplate(double W, double H) {
  TemplateLines lines{templateLine(0, 0.5 * H, W, 0.5 * H)};
  // Two mirrored fans of 17 lines, from points 0.35 W outside either side edge to just past the
  // opposite one. Their far ends run from -0.4 H to 1.4 H in steps of 0.1125 H; j = 0 falls on the
  // horizon.
  for (int j = -8; j <= 8; ++j) {
    const double g = 0.5 * H + (j / 8.0) * 0.9 * H;
    lines.push_back(templateLine(-0.35 * W, 0.5 * H, 1.1 * W, g));
    lines.push_back(templateLine(1.35 * W, 0.5 * H, -0.1 * W, g));
  }
  return lines;
}

// The minimum takes over below a short side of 392 (28 × 14). It also keeps the spacing above
// zero, which the loops of isometricTemplate need to advance.
double isometricSpacing(double W, double H) { return std::max(std::min(W, H) / 14, 28.0); }

TemplateLines isometricTemplate(double W, double H) {
  const double s = isometricSpacing(W, H);
  TemplateLines lines;
  // An infinite width or height would keep a loop below from ending; the negated test turns away
  // NaN as well.
  if (!(W > 0 && H > 0 && std::isfinite(W + H))) return lines;
  // Each line shifts 0.577 H sideways over the height, about 30 degrees from the vertical. The
  // starts reach a full width beyond both sides because a line that begins outside can still cross
  // the sheet lower down.
  for (double x = -W; x < 2 * W; x += s) {
    lines.push_back(templateLine(x, 0, x + 0.577 * H, H));
    lines.push_back(templateLine(x, 0, x - 0.577 * H, H));
  }
  for (double y = 0; y < H; y += s) lines.push_back(templateLine(0, y, W, y));
  return lines;
}

TemplateLines faceTemplate(double W, double H) {
  // Sizes follow the short side, so the proportions hold on any sheet. On 1000 × 1000, ry is 340
  // and the cross lines lie at y = 347, 500, 653 and 755.
  const double m = std::min(W, H), rx = 0.26 * m, ry = 0.34 * m, cx = 0.5 * W, cy = 0.5 * H;
  TemplateLines lines{templateEllipse(cx, cy, rx, ry), templateLine(cx, cy - ry, cx, cy + ry)};
  for (const double k : {0.0, 0.45, 0.75}) lines.push_back(templateLine(cx - rx, cy + k * ry, cx + rx, cy + k * ry));
  lines.push_back(templateLine(cx - rx, cy - 0.45 * ry, cx + rx, cy - 0.45 * ry));
  return lines;
}

TemplateLines figureTemplate(double W, double H) {
  // U is the height of the head and the unit for the rest, and T is the space above it. On a sheet
  // 1000 high they are 80 and 60: the head spans 60 to 140 and the legs end at 660.
  const double U = 0.08 * H, T = 0.06 * H, cx = 0.5 * W;
  TemplateLines lines{templateEllipse(cx, T + U / 2, U / 2, U / 2),
                      templateLine(cx, T + U, cx, T + 4 * U),
                      templateLine(cx - U, T + 1.2 * U, cx + U, T + 1.2 * U),
                      templateLine(cx - U, T + 1.2 * U, cx - 1.4 * U, T + 4 * U),
                      templateLine(cx + U, T + 1.2 * U, cx + 1.4 * U, T + 4 * U),
                      templateLine(cx, T + 4 * U, cx - 0.9 * U, T + 7.5 * U),
                      templateLine(cx, T + 4 * U, cx + 0.9 * U, T + 7.5 * U)};
  // Seven ticks left of the figure, one per head height, from the bottom of the head (140 on that
  // sheet) down to 620.
  for (int j = 1; j <= 7; ++j) lines.push_back(templateLine(cx - 1.9 * U, T + j * U, cx - 1.6 * U, T + j * U));
  return lines;
}

TemplateLines bustTemplate(double W, double H) {
  const double u = 0.16 * std::min(W, H), cx = 0.5 * W, y0 = 0.3 * H;
  // `chin` ends the first shoulder curve and starts the second, whose control points mirror the
  // first about cx.
  const QPointF left(cx - 2.4 * u, 0.95 * H), chin(cx, y0 + 1.4 * u);
  return {templateEllipse(cx, y0, u, u),
          templateLine(cx, y0 - u, cx, 0.95 * H),
          templateLine(cx - 0.45 * u, y0 + u, cx - 0.45 * u, y0 + 1.5 * u),
          templateLine(cx + 0.45 * u, y0 + u, cx + 0.45 * u, y0 + 1.5 * u),
          joined(left, {templateCubic(left, {cx - 2.2 * u, y0 + 1.6 * u}, {cx - 0.8 * u, y0 + 1.4 * u}, chin),
                        templateCubic(chin, {cx + 0.8 * u, y0 + 1.4 * u}, {cx + 2.2 * u, y0 + 1.6 * u},
                                      {cx + 2.4 * u, 0.95 * H})})};
}

const std::vector<GuideTemplate>& guideTemplates() {
  // Built on the first call and constant afterwards, so pointers to its entries stay valid while
  // the program runs.
  static const std::vector<GuideTemplate> catalogue = {
      {QStringLiteral("street"), QStringLiteral("scenes"), QStringLiteral("tpl_street"), false, streetTemplate},
      {QStringLiteral("room"), QStringLiteral("scenes"), QStringLiteral("tpl_room"), false, roomTemplate},
      {QStringLiteral("landscape"), QStringLiteral("scenes"), QStringLiteral("tpl_landscape"), false, landscapeTemplate},
      {QStringLiteral("1pt"), QStringLiteral("grids"), QStringLiteral("tpl_1pt"), true, onePointTemplate},
      {QStringLiteral("2pt"), QStringLiteral("grids"), QStringLiteral("tpl_2pt"), true, twoPointTemplate},
      {QStringLiteral("iso"), QStringLiteral("grids"), QStringLiteral("tpl_iso"), true, isometricTemplate},
      {QStringLiteral("face"), QStringLiteral("figures"), QStringLiteral("tpl_face"), false, faceTemplate},
      {QStringLiteral("figure"), QStringLiteral("figures"), QStringLiteral("tpl_figure"), false, figureTemplate},
      {QStringLiteral("bust"), QStringLiteral("figures"), QStringLiteral("tpl_bust"), false, bustTemplate},
  };
  return catalogue;
}

const GuideTemplate* findGuideTemplate(const std::optional<QString>& key) {
  if (!key) return nullptr;
  for (const GuideTemplate& t : guideTemplates())
    if (t.key == *key) return &t;
  return nullptr;
}

double templateLineWidth(double W, double H, double zoom) {
  // The last term is one screen pixel in sheet pixels. A short side of 1900 gives 5 at an
  // effective zoom of 1; a short side of 380 at 0.25 gives 4.
  return std::max({std::min(W, H) / 380, 1.0, 1 / effectiveZoom(zoom)});
}

void drawGuideTemplate(QPainter& p, const GuideTemplate& entry, QSizeF sheet, const QColor& colour, double lineWidth,
                       QPointF position, double scale) {
  const double W = sheet.width(), H = sheet.height();
  // Returns before the painter is touched. The scale must be above zero because the pen's width is
  // divided by it.
  if (!entry.geometry || !(W > 0 && H > 0) || !(scale > 0) || !std::isfinite(scale)) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // The clip is set before the template's own move and scale: it never draws off the sheet.
  p.setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
  // Points go through these steps from last to first: the sheet's centre moves to the origin, is
  // scaled, then moves to the position. On a centred 1000 wide sheet at scale 2, x = 600 becomes
  // 100, 200, then 700.
  p.translate(position.x() * W, position.y() * H);
  p.scale(scale, scale);
  p.translate(-W / 2, -H / 2);
  // The painter's scale multiplies the pen too: a width of 3 at scale 2 is set as 1.5 and comes
  // out as 3.
  QPen pen(colour, lineWidth / scale);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  for (const TemplatePolyline& line : entry.geometry(W, H)) {
    if (line.size() < 2) continue;
    // Starts a new subpath, so no stroke links one polyline to the next.
    path.moveTo(line.front());
    for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(line[i]);
  }
  p.drawPath(path);
  p.restore();
}

void TemplatePreviewPainter::paint(QPainter& p, QSizeF size) const {
  if (!entry || !(templateSize.width() > 0) || !(templateSize.height() > 0)) return;
  // Only the width sets the scale; the height of `size` is not used. A sheet 2400 wide in a
  // preview 120 wide gives 0.05, and the line width of 1.2 / 0.05 = 24 sheet pixels shrinks back
  // to 1.2.
  const double k = size.width() / templateSize.width();
  if (!(k > 0)) return;
  p.save();
  p.scale(k, k);
  drawGuideTemplate(p, *entry, templateSize, QColor::fromRgba(kLineColour), kLineWidth / k);
  p.restore();
}

}  // namespace quvrel
