/*
 * Does the plane geometry of comic pages: checks page formats, turns layout presets into panel
 * outlines, and measures, splits and relates those outlines. Outlines are closed rings of points
 * in millimetres, with the last point joined to the first, and sums are done in double because the
 * points are floats. Splitting clips an outline twice, tidies both pieces, and accepts them only
 * if they pass the same convexity and side-length checks offered to callers. Nothing here keeps
 * state apart from the constant preset catalogue.
 */
#include "project/page_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/drawing_session.h"
#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Points closer than this are one point; page coordinates travel as 32-bit floats.
constexpr double kSamePoint = 0.01;

Outline rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct Vec {
  double x;
  double y;
};
Vec operator-(PagePoint a, PagePoint b) { return {double(a.x) - b.x, double(a.y) - b.y}; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double length(Vec v) { return std::hypot(v.x, v.y); }

PagePoint centreOf(const Outline& outline) {
  double x = 0, y = 0;
  for (const auto& p : outline) {
    x += p.x;
    y += p.y;
  }
  const double n = double(std::max<std::size_t>(1, outline.size()));
  return {float(x / n), float(y / n)};
}

// The centre of the outline's area (its vertices' mean when it has none).
PagePoint areaCentre(const Outline& outline) {
  double twice = 0, x = 0, y = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const PagePoint& p = outline[i];
    const PagePoint& q = outline[(i + 1) % outline.size()];
    // Each edge adds its cross product, twice the signed area of its triangle with the origin. The
    // sign cancels in the final division, so either winding gives the same centre.
    const double c = double(p.x) * q.y - double(q.x) * p.y;
    twice += c;
    x += (double(p.x) + q.x) * c;
    y += (double(p.y) + q.y) * c;
  }
  if (std::abs(twice) < 1e-12) return centreOf(outline);
  return {float(x / (3 * twice)), float(y / (3 * twice))};
}

// The part of a convex outline where side(p) ≥ 0.
template <typename Side>
Outline clipped(const Outline& outline, Side side) {
  Outline out;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const PagePoint& p = outline[i];
    const PagePoint& q = outline[(i + 1) % outline.size()];
    const double dp = side(p), dq = side(q);
    if (dp >= 0) out.push_back(p);
    // The edge crosses the border, so the crossing point is added. With side values 3 and -1, t is
    // 3 / 4 and the point lies three quarters of the way from p to q.
    if ((dp >= 0) != (dq >= 0)) {
      const double t = dp / (dp - dq);
      out.push_back({float(p.x + (double(q.x) - p.x) * t), float(p.y + (double(q.y) - p.y) * t)});
    }
  }
  // A border that passes through a corner yields that corner twice, once as kept and once as a
  // crossing; tidying merges the two.
  return tidyOutline(std::move(out));
}

bool formatHasArea(const PageFormat& f) {
  auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f; };
  return std::isfinite(f.width) && std::isfinite(f.height) && f.width > 0.0f && f.height > 0.0f && ok(f.margin) &&
         ok(f.gutter);
}

LayoutCell cell(int column, int row, int columns = 1, int rows = 1) {
  return {std::uint8_t(column), std::uint8_t(row), std::uint8_t(columns), std::uint8_t(rows)};
}

}  // namespace

// Drops repeated points first, including a last point that repeats the first, then the points
// lying on a straight run between their neighbours. The result may have fewer than three points,
// which callers must expect.
Outline tidyOutline(Outline outline) {
  Outline out;
  for (const auto& p : outline)
    if (out.empty() || length(p - out.back()) >= kSamePoint) out.push_back(p);
  while (out.size() > 1 && length(out.front() - out.back()) < kSamePoint) out.pop_back();
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const PagePoint& a = out[(i + out.size() - 1) % out.size()];
      const PagePoint& b = out[i];
      const PagePoint& c = out[(i + 1) % out.size()];
      const Vec u = b - a, v = c - b;
      // The cross product is compared with the product of the lengths, so the test depends on the
      // angle and not on the size. The positive dot product keeps points where the outline folds
      // back on itself.
      if (std::abs(cross(u, v)) <= 1e-9 * length(u) * length(v) + 1e-12 && dot(u, v) > 0) {
        out.erase(out.begin() + std::ptrdiff_t(i));
        changed = true;
        // The erase shifts the points that a, b and c refer to, so the scan starts again from the
        // beginning.
        break;
      }
    }
  }
  return out;
}

void checkPageFormat(const PageFormat& f) {
  auto ok = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!ok(f.width, 1.0f, 2000.0f) || !ok(f.height, 1.0f, 2000.0f) || f.dpi < 10 || f.dpi > 2400 ||
      !ok(f.margin, 0.0f, 1000.0f) || !ok(f.gutter, 0.0f, 1000.0f) || !ok(f.bleed, 0.0f, 1000.0f) ||
      !ok(f.frame, 0.0f, 100.0f))
    throw EngineError(errors::kInvalidPageFormat);
  // The longer side in pixels must fit a drawing as well: 297 mm at 300 dpi is 297 * 300 / 25.4,
  // about 3508 pixels.
  const double px = std::max(f.width, f.height) * f.dpi / 25.4;
  if (px > DrawingSession::kMaxSide) throw EngineError(errors::kInvalidPageFormat);
}

std::vector<Outline> layoutPanels(const PageFormat& f, const LayoutPreset& layout) {
  float left = f.margin, top = f.margin, right = f.width - f.margin, bottom = f.height - f.margin;
  // Margins that leave less than 1 mm either way are dropped, and the panels use the whole page.
  if (right - left < 1.0f || bottom - top < 1.0f) {
    left = top = 0.0f;
    right = f.width;
    bottom = f.height;
  }
  const int cols = std::max<int>(1, layout.columns);
  const int rows = std::max<int>(1, layout.rows);
  if (layout.id == "splash" || (cols == 1 && rows == 1 && layout.cells.size() <= 1)) return {rect(left, top, right, bottom)};

  std::vector<LayoutCell> cells = layout.cells;
  if (cells.empty())
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) cells.push_back(cell(c, r));
  float gutter = f.gutter;
  const float w = right - left, h = bottom - top;
  // Gutters that would take half the width or height are dropped, which keeps the cell sizes
  // positive: six columns with a 10 mm gutter in 100 mm lose 50 mm, so the gutter becomes 0.
  if (gutter * (cols - 1) >= w * 0.5f || gutter * (rows - 1) >= h * 0.5f) gutter = 0.0f;
  // On a 240 mm page with 12 mm margins and a 4 mm gutter, two columns share 216 mm: each is (216
  // - 4) / 2 = 106 mm wide, and the second starts at 12 + 110 = 122.
  const float cw = (w - gutter * (cols - 1)) / cols;
  const float ch = (h - gutter * (rows - 1)) / rows;

  std::vector<Outline> out;
  for (const auto& cell : cells) {
    // A cell that starts outside the grid is skipped; one that starts inside but spans too far is
    // cut at the grid's edge.
    if (cell.value1 >= cols || cell.value2 >= rows) continue;
    const int cs = std::clamp<int>(cell.value3, 1, cols - cell.value1);
    const int rs = std::clamp<int>(cell.value4, 1, rows - cell.value2);
    float x0 = left + cell.value1 * (cw + gutter);
    // A spanning cell also takes in the gutters it covers: two columns of 106 mm and one gutter of
    // 4 mm make 216 mm.
    float x1 = x0 + cs * cw + (cs - 1) * gutter;
    const float y0 = top + cell.value2 * (ch + gutter);
    const float y1 = y0 + rs * ch + (rs - 1) * gutter;
    if (f.rightToLeft) {
      // Mirrors the panel between the margins: with left 12 and right 228, a panel from 12 to 118
      // moves to 122 to 228. The order of the list is untouched, so the first cell is still read
      // first.
      const float m0 = left + right - x1, m1 = left + right - x0;
      x0 = m0;
      x1 = m1;
    }
    out.push_back(rect(x0, y0, x1, y1));
  }
  if (out.empty()) out.push_back(rect(left, top, right, bottom));
  return out;
}

std::vector<Outline> layoutPolygons(const PageFormat& format, const LayoutPreset& layout) {
  // A looser test than checkPageFormat(): an unusable size gives an empty list rather than an
  // error, and the resolution plays no part.
  if (!formatHasArea(format)) return {};
  return layoutPanels(format, layout);
}

const std::vector<LayoutPreset>& layoutPresetCatalogue() {
  static const std::vector<LayoutPreset> catalogue = {
      {"splash", 1, 1, {}},
      {"bandes2", 1, 2, {}},
      {"bandes3", 1, 3, {}},
      {"grid4", 2, 2, {}},
      {"grid6", 2, 3, {}},
      {"grid9", 3, 3, {}},
      // A wide opening panel over four.
      {"banner", 2, 3, {cell(0, 0, 2), cell(0, 1), cell(1, 1), cell(0, 2), cell(1, 2)}},
      // Four panels over a wide closing one.
      {"finale", 2, 3, {cell(0, 0), cell(1, 0), cell(0, 1), cell(1, 1), cell(0, 2, 2)}},
      // A tall panel beside three.
      {"tall_left", 2, 3, {cell(0, 0, 1, 3), cell(1, 0), cell(1, 1), cell(1, 2)}},
      // Four tiers of three and two panels.
      {"tiers",
       6,
       4,
       {cell(0, 0, 2), cell(2, 0, 2), cell(4, 0, 2), cell(0, 1, 3), cell(3, 1, 3), cell(0, 2, 2), cell(2, 2, 2),
        cell(4, 2, 2), cell(0, 3, 3), cell(3, 3, 3)}},
  };
  return catalogue;
}

LayoutPreset gridLayout(int columns, int rows) {
  if (columns < 1 || columns > kMaxGridColumns || rows < 1 || rows > kMaxGridRows)
    throw EngineError(errors::kInvalidPanelCount);
  // A plain grid already in the catalogue keeps its preset id, so 2 by 3 returns "grid6" and 1 by
  // 1 returns "splash". Presets with their own cells are passed over, though "banner" is 2 by 3
  // too.
  for (const auto& preset : layoutPresetCatalogue())
    if (preset.cells.empty() && preset.columns == columns && preset.rows == rows) return preset;
  return {"grid" + std::to_string(columns) + "x" + std::to_string(rows), std::uint8_t(columns), std::uint8_t(rows), {}};
}

std::vector<float> outlineBounds(const Outline& outline) {
  if (outline.empty()) return {0, 0, 0, 0};
  float x0 = outline.front().x, x1 = x0, y0 = outline.front().y, y1 = y0;
  for (const auto& p : outline) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // The order is left, top, width, height, not two corners.
  return {x0, y0, x1 - x0, y1 - y0};
}

void panelPixelSize(const PageFormat& f, const Outline& outline, int& width, int& height) {
  const std::vector<float> b = outlineBounds(outline);
  // The clamp gives even a sliver one pixel: 100 mm at 300 dpi is 1181 pixels, while 0.01 mm
  // rounds to 0 and becomes 1.
  width = std::clamp(static_cast<int>(std::lround(b[2] * f.dpi / 25.4)), 1, DrawingSession::kMaxSide);
  height = std::clamp(static_cast<int>(std::lround(b[3] * f.dpi / 25.4)), 1, DrawingSession::kMaxSide);
}

// Positive for the point order rect() uses, negative for the reverse, and 0 for fewer than three
// points.
double signedOutlineArea(const Outline& outline) {
  double twice = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const PagePoint& a = outline[i];
    const PagePoint& b = outline[(i + 1) % outline.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return twice / 2;
}

double outlineArea(const Outline& outline) { return std::abs(signedOutlineArea(outline)); }

bool isConvexOutline(const Outline& outline) {
  const std::size_t n = outline.size();
  if (n < 3 || n > kMaxOutlinePoints) return false;
  for (const auto& p : outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (outlineArea(outline) < 1e-6) return false;
  int sign = 0;
  double turning = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec u = outline[(i + 1) % n] - outline[i];
    const Vec v = outline[(i + 2) % n] - outline[(i + 1) % n];
    if (length(u) < 1e-9 || length(v) < 1e-9) return false;
    const double c = cross(u, v);
    turning += std::atan2(c, dot(u, v));
    // A straight corner has no turning direction, so it neither sets the sign nor breaks it.
    if (std::abs(c) <= 1e-9 * length(u) * length(v)) continue;
    const int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // A star turns all one way too, but twice round.
  return sign != 0 && std::abs(std::abs(turning) - 2 * kPi) < 0.5;
}

bool outlineInsidePage(const Outline& outline, const PageFormat& format) {
  constexpr float kSlack = 1e-3f;
  // The comparison is written as a negated "inside" so that a NaN coordinate, which fails every
  // comparison, counts as outside.
  for (const auto& p : outline)
    if (!(p.x >= -kSlack && p.y >= -kSlack && p.x <= format.width + kSlack && p.y <= format.height + kSlack)) return false;
  return true;
}

bool sidesLongEnough(const Outline& outline, const Outline* before) {
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A side that was already too short in the earlier outline may stay as it is but not shrink by
    // more than 1e-4. This applies only when both outlines have the same number of points, since
    // sides are matched by index.
    double needed = kMinPanelSide;
    if (before && before->size() == n)
      needed = std::min(needed, length((*before)[(i + 1) % n] - (*before)[i]) - 1e-4);
    if (length(outline[(i + 1) % n] - outline[i]) < needed) return false;
  }
  return true;
}

PagePoint edgeNormal(const Outline& outline, std::size_t edge) {
  const std::size_t n = outline.size();
  if (n < 2) return {0, 0};
  const PagePoint& a = outline[edge % n];
  const PagePoint& b = outline[(edge + 1) % n];
  const Vec d = b - a;
  const double len = length(d);
  if (len == 0) return {0, 0};
  // A quarter turn of the edge's direction gives one of two normals; the test below flips it if it
  // points towards the mean of the vertices, so the winding doesn't matter. An edge without length
  // gives (0, 0).
  Vec normal{d.y / len, -d.x / len};
  if (dot(a - centreOf(outline), normal) < 0) normal = {-normal.x, -normal.y};
  return {float(normal.x), float(normal.y)};
}

std::optional<SplitPieces> splitOutline(const Outline& outline, PagePoint a, PagePoint b, float gutter,
                                        bool rightToLeft) {
  const Vec d = b - a;
  const double len = length(d);
  if (!std::isfinite(len) || len < kSamePoint || !std::isfinite(gutter) || !isConvexOutline(outline)) return std::nullopt;
  const Vec u{d.x / len, d.y / len};
  // Each piece gives up half the gutter: a square from 0 to 100 cut at x = 50 with a gutter of 4
  // leaves 0 to 48 and 52 to 100.
  const double half = std::max(0.0f, gutter) / 2.0;
  // Signed distance from the line, positive on the left of a → b.
  auto distance = [&](PagePoint p) { return cross(u, p - a); };
  Outline left = clipped(outline, [&](PagePoint p) { return distance(p) - half; });
  Outline right = clipped(outline, [&](PagePoint p) { return -distance(p) - half; });
  for (const Outline* piece : {&left, &right})
    if (!isConvexOutline(*piece) || !sidesLongEnough(*piece)) return std::nullopt;
  // Reading order: the higher piece first; side by side, the one read first.
  const PagePoint cl = areaCentre(left), cr = areaCentre(right);
  bool leftFirst;
  // Centres within half a millimetre in height count as side by side, so a nearly upright cut is
  // ordered by the reading direction.
  if (std::abs(cl.y - cr.y) > 0.5f)
    leftFirst = cl.y < cr.y;
  else
    leftFirst = rightToLeft ? cl.x > cr.x : cl.x < cr.x;
  if (leftFirst) return SplitPieces{std::move(left), std::move(right)};
  return SplitPieces{std::move(right), std::move(left)};
}

std::vector<EdgeRef> edgesAcrossGutter(const std::vector<Outline>& panels, std::size_t panel, std::size_t edge,
                                       float gutter) {
  std::vector<EdgeRef> found;
  if (panel >= panels.size() || panels[panel].size() < 3) return found;
  const Outline& mine = panels[panel];
  const PagePoint a = mine[edge % mine.size()], b = mine[(edge + 1) % mine.size()];
  const Vec d = b - a;
  const double len = length(d);
  if (len == 0) return found;
  const Vec u{d.x / len, d.y / len};
  const PagePoint n = edgeNormal(mine, edge);
  const Vec normal{n.x, n.y};
  // The gap may miss the gutter by a tenth of it, and by at least 0.5 mm: a gutter of 4 accepts
  // 3.5 to 4.5, a gutter of 10 accepts 9 to 11.
  const double tolerance = std::max(0.5, 0.1 * double(gutter));
  for (std::size_t q = 0; q < panels.size(); ++q) {
    if (q == panel) continue;
    const Outline& other = panels[q];
    for (std::size_t j = 0; j < other.size(); ++j) {
      const PagePoint c = other[j], e = other[(j + 1) % other.size()];
      const Vec w = e - c;
      const double wl = length(w);
      if (wl == 0 || std::abs(cross(u, w)) > 0.01 * wl) continue;  // not parallel
      // Both ends of the other edge are measured outwards from this one, so an edge on the inner
      // side comes out negative.
      const double s0 = dot(c - a, normal), s1 = dot(e - a, normal);
      if (std::abs(s0 - gutter) > tolerance || std::abs(s1 - gutter) > tolerance) continue;
      // Their extents along the edge overlap.
      const double t0 = dot(c - a, u), t1 = dot(e - a, u);
      // Edges that merely meet end to end share no stretch and are left out.
      if (std::max(t0, t1) <= 0 || std::min(t0, t1) >= len) continue;
      // The other panel lies beyond its edge, away from this one.
      const PagePoint en = edgeNormal(other, j);
      // Outward normals must point almost opposite ways; this drops the far side of a thin panel
      // that happens to lie at gutter distance.
      if (dot({en.x, en.y}, normal) > -0.99) continue;
      found.push_back({q, j});
    }
  }
  return found;
}

}  // namespace quvrel::engine
