#include "lettering/handfont/glyph_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quvrel::engine::handfont {

namespace {

// A nib narrower than this draws nothing a font can show; a wider one is no pen.
constexpr double kMinRadius = 0.002;
constexpr double kMaxRadius = 0.25;
// The grid never grows past this many nodes (a glyph drawn over a huge box gets coarser cells).
constexpr double kMaxNodes = 2.0e6;
// A contour turning by more than this within two cells is a corner where strokes cross.
constexpr double kCornerCos = 0.75;  // about 41 degrees
constexpr float kFar = 1.0f;

struct Segment {
  double ax, ay, bx, by, r;
};

// The distance field of the union: at every node, the smallest distance to a stroke's spine minus
// that stroke's radius; negative inside the ink.
struct Field {
  int nx = 0, ny = 0;
  double ox = 0, oy = 0, h = 1;
  std::vector<float> v;
  float at(int i, int j) const { return v[std::size_t(j) * std::size_t(nx) + std::size_t(i)]; }
};

void splat(Field& f, const Segment& s) {
  const double margin = s.r + 2 * f.h;
  const int i0 = std::max(0, int(std::floor((std::min(s.ax, s.bx) - margin - f.ox) / f.h)));
  const int i1 = std::min(f.nx - 1, int(std::ceil((std::max(s.ax, s.bx) + margin - f.ox) / f.h)));
  const int j0 = std::max(0, int(std::floor((std::min(s.ay, s.by) - margin - f.oy) / f.h)));
  const int j1 = std::min(f.ny - 1, int(std::ceil((std::max(s.ay, s.by) + margin - f.oy) / f.h)));
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double len2 = dx * dx + dy * dy;
  const double inv = len2 > 1e-18 ? 1.0 / len2 : 0.0;
  for (int j = j0; j <= j1; ++j) {
    const double py = f.oy + j * f.h - s.ay;
    float* row = f.v.data() + std::size_t(j) * std::size_t(f.nx);
    for (int i = i0; i <= i1; ++i) {
      const double px = f.ox + i * f.h - s.ax;
      const double t = std::clamp((px * dx + py * dy) * inv, 0.0, 1.0);
      const double ex = px - t * dx, ey = py - t * dy;
      const float d = float(std::sqrt(ex * ex + ey * ey) - s.r);
      if (d < row[i]) row[i] = d;
    }
  }
}

struct P {
  double x, y;
};

// Edges of the grid: the horizontal one from node (i, j) to (i + 1, j) is 2 (j nx + i), the
// vertical one from (i, j) to (i, j + 1) is that plus one.
struct Marcher {
  const Field& f;
  std::vector<std::int32_t> next;

  explicit Marcher(const Field& field) : f(field), next(std::size_t(field.nx) * std::size_t(field.ny) * 2, -1) {}

  std::int32_t hEdge(int i, int j) const { return std::int32_t(2 * (std::int64_t(j) * f.nx + i)); }
  std::int32_t vEdge(int i, int j) const { return std::int32_t(2 * (std::int64_t(j) * f.nx + i) + 1); }

  P crossing(std::int32_t e) const {
    const std::int64_t node = e / 2;
    const int i = int(node % f.nx), j = int(node / f.nx);
    const bool vertical = e % 2 == 1;
    const double a = f.at(i, j), b = vertical ? f.at(i, j + 1) : f.at(i + 1, j);
    const double t = std::clamp(a / (a - b), 0.0, 1.0);
    const double x = f.ox + i * f.h, y = f.oy + j * f.h;
    return vertical ? P{x, y + t * f.h} : P{x + t * f.h, y};
  }

  // One piece of boundary from edge a to edge b, turned so that the ink (around `ref`, which is
  // on its inside when `refInside`) lies to its left: outer contours then run counter-clockwise
  // in these coordinates.
  void link(std::int32_t a, std::int32_t b, P ref, bool refInside) {
    const P p = crossing(a), q = crossing(b);
    const double cross = (q.x - p.x) * (ref.y - p.y) - (q.y - p.y) * (ref.x - p.x);
    if ((cross > 0) != refInside) std::swap(a, b);
    next[std::size_t(a)] = b;
  }

  void cell(int i, int j) {
    const float c[4] = {f.at(i, j), f.at(i + 1, j), f.at(i + 1, j + 1), f.at(i, j + 1)};
    int index = 0;
    for (int k = 0; k < 4; ++k)
      if (c[k] < 0) index |= 1 << k;
    if (index == 0 || index == 15) return;
    const double x = f.ox + i * f.h, y = f.oy + j * f.h, h = f.h;
    const P corner[4] = {{x, y}, {x + h, y}, {x + h, y + h}, {x, y + h}};
    const std::int32_t e[4] = {hEdge(i, j), vEdge(i + 1, j), hEdge(i, j + 1), vEdge(i, j)};
    // Corner k lies between edges k - 1 and k (top-left between left and top).
    auto cutCorner = [&](int k, bool inside) { link(e[(k + 3) % 4], e[k], corner[k], inside); };
    if (index == 5 || index == 10) {
      const bool centreInside = (c[0] + c[1] + c[2] + c[3]) < 0;
      const int first = index == 5 ? 0 : 1;
      if (centreInside) {
        cutCorner(first + 1, false);
        cutCorner((first + 3) % 4, false);
      } else {
        cutCorner(first, true);
        cutCorner(first + 2, true);
      }
      return;
    }
    int insideCount = 0;
    double rx = 0, ry = 0;
    for (int k = 0; k < 4; ++k)
      if (index & (1 << k)) {
        ++insideCount;
        rx += corner[k].x;
        ry += corner[k].y;
      }
    const P ref{rx / insideCount, ry / insideCount};
    // The two crossed edges are those whose ends differ.
    std::int32_t crossed[2];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      const bool a = index & (1 << k), b = index & (1 << ((k + 1) % 4));
      if (a != b) crossed[n++] = e[k];
    }
    link(crossed[0], crossed[1], ref, true);
  }

  std::vector<std::vector<P>> trace() {
    for (int j = 0; j + 1 < f.ny; ++j)
      for (int i = 0; i + 1 < f.nx; ++i) cell(i, j);
    std::vector<std::vector<P>> out;
    for (std::size_t start = 0; start < next.size(); ++start) {
      if (next[start] < 0) continue;
      std::vector<P> ring;
      std::size_t e = start;
      while (next[e] >= 0) {
        ring.push_back(crossing(std::int32_t(e)));
        const std::size_t n = std::size_t(next[e]);
        next[e] = -1;
        e = n;
      }
      if (ring.size() >= 3) out.push_back(std::move(ring));
    }
    return out;
  }
};

// The shoelace formula over any closed ring of points with x and y.
template <typename Ring>
double shoelace(const Ring& ring) {
  double a = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const auto& p = ring[i];
    const auto& q = ring[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

double distanceToChord(const P& p, const P& a, const P& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 < 1e-24) return std::hypot(p.x - a.x, p.y - a.y);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Douglas-Peucker over ring[from..to] (indices modulo the ring), marking what stays.
void simplify(const std::vector<P>& ring, std::size_t from, std::size_t to, double tolerance, std::vector<char>& keep) {
  const std::size_t n = ring.size();
  std::vector<std::pair<std::size_t, std::size_t>> stack{{from, to}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    const std::size_t span = (b + n - a) % n;
    if (span < 2) continue;
    double worst = -1;
    std::size_t at = a;
    for (std::size_t k = 1; k < span; ++k) {
      const std::size_t idx = (a + k) % n;
      const double d = distanceToChord(ring[idx], ring[a % n], ring[b % n]);
      if (d > worst) {
        worst = d;
        at = idx;
      }
    }
    if (worst > tolerance) {
      keep[at] = 1;
      stack.push_back({a, at});
      stack.push_back({at, b});
    }
  }
}

// Where the ring turns sharply: the direction over about two cells before and after a point
// differs by more than kCornerCos, and the point turns most among its neighbours.
std::vector<char> cornersOf(const std::vector<P>& ring, double h) {
  const std::size_t n = ring.size();
  std::vector<double> cosAt(n, 1.0);
  const double reach = 2.0 * h;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t back = (i + n - 1) % n, ahead = (i + 1) % n;
    for (std::size_t s = 0; s < n / 3 && std::hypot(ring[back].x - ring[i].x, ring[back].y - ring[i].y) < reach; ++s)
      back = (back + n - 1) % n;
    for (std::size_t s = 0; s < n / 3 && std::hypot(ring[ahead].x - ring[i].x, ring[ahead].y - ring[i].y) < reach; ++s)
      ahead = (ahead + 1) % n;
    const double ix = ring[i].x - ring[back].x, iy = ring[i].y - ring[back].y;
    const double ox = ring[ahead].x - ring[i].x, oy = ring[ahead].y - ring[i].y;
    const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
    if (li > 0 && lo > 0) cosAt[i] = (ix * ox + iy * oy) / (li * lo);
  }
  std::vector<char> corner(n, 0);
  if (n < 8) return corner;
  for (std::size_t i = 0; i < n; ++i) {
    if (cosAt[i] > kCornerCos) continue;
    bool sharpest = true;
    for (std::size_t d = 1; d <= 6 && sharpest; ++d) {
      if (d == 3) continue;
      const std::size_t k = (i + n + d - 3) % n;  // the three points on each side
      if (cosAt[k] < cosAt[i] || (cosAt[k] == cosAt[i] && d < 3)) sharpest = false;
    }
    if (sharpest) corner[i] = 1;
  }
  return corner;
}

Contour contourOf(const std::vector<P>& ring, double tolerance, double h) {
  const std::size_t n = ring.size();
  const std::vector<char> corner = cornersOf(ring, h);
  std::vector<char> keep(corner);
  std::vector<std::size_t> anchors;
  for (std::size_t i = 0; i < n; ++i)
    if (corner[i]) anchors.push_back(i);
  if (anchors.empty()) {
    // A ring with no corner: split it at its first point and the point farthest from it.
    std::size_t far = 0;
    double best = -1;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y);
      if (d > best) {
        best = d;
        far = i;
      }
    }
    anchors = {0, far};
    keep[0] = keep[far] = 1;
  } else if (anchors.size() == 1) {
    const std::size_t opposite = (anchors[0] + n / 2) % n;
    keep[opposite] = 1;
    anchors.push_back(opposite);
    std::sort(anchors.begin(), anchors.end());
  }
  for (std::size_t k = 0; k < anchors.size(); ++k)
    simplify(ring, anchors[k], anchors[(k + 1) % anchors.size()], tolerance, keep);
  Contour out;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back({ring[i].x, ring[i].y, corner[i] != 0});
  return out;
}

}  // namespace

std::vector<float> mergedPoints(const std::vector<float>& points, double distance) {
  std::vector<float> finite;
  finite.reserve(points.size());
  for (std::size_t i = 0; i + 1 < points.size(); i += 2)
    if (std::isfinite(points[i]) && std::isfinite(points[i + 1])) {
      finite.push_back(points[i]);
      finite.push_back(points[i + 1]);
    }
  if (finite.size() <= 4 || !(distance > 0)) return finite;
  std::vector<float> out{finite[0], finite[1]};
  const std::size_t last = finite.size() - 2;
  for (std::size_t i = 2; i < last; i += 2) {
    const double dx = finite[i] - out[out.size() - 2], dy = finite[i + 1] - out[out.size() - 1];
    if (dx * dx + dy * dy >= distance * distance) {
      out.push_back(finite[i]);
      out.push_back(finite[i + 1]);
    }
  }
  out.push_back(finite[last]);
  out.push_back(finite[last + 1]);
  return out;
}

double signedArea(const Contour& contour) { return shoelace(contour); }

GlyphOutline outlineOfStrokes(const std::vector<PenStroke>& strokes, const OutlineSettings& settings) {
  std::vector<Segment> segments;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const PenStroke& stroke : strokes) {
    if (!std::isfinite(stroke.width)) continue;
    const double r = std::clamp(double(stroke.width) / 2, kMinRadius, kMaxRadius);
    const std::vector<float> pts = mergedPoints(stroke.points, settings.mergeDistance);
    if (pts.size() < 2) continue;
    const std::size_t count = pts.size() / 2;
    for (std::size_t k = 0; k < std::max<std::size_t>(1, count - 1); ++k) {
      const std::size_t b = std::min(k + 1, count - 1);
      Segment s{pts[2 * k], pts[2 * k + 1], pts[2 * b], pts[2 * b + 1], r};
      minX = std::min({minX, s.ax - r, s.bx - r});
      maxX = std::max({maxX, s.ax + r, s.bx + r});
      minY = std::min({minY, s.ay - r, s.by - r});
      maxY = std::max({maxY, s.ay + r, s.by + r});
      segments.push_back(s);
    }
  }
  GlyphOutline outline;
  if (segments.empty()) return outline;

  Field field;
  field.h = 1.0 / std::max(16.0, settings.cellsPerEm);
  const double w = maxX - minX, hgt = maxY - minY;
  // Keep the grid within bounds for a glyph spread over a very wide box.
  const double nodes = (w / field.h + 5) * (hgt / field.h + 5);
  if (nodes > kMaxNodes) field.h *= std::sqrt(nodes / kMaxNodes);
  field.ox = minX - 2 * field.h;
  field.oy = minY - 2 * field.h;
  field.nx = int(std::ceil(w / field.h)) + 5;
  field.ny = int(std::ceil(hgt / field.h)) + 5;
  field.v.assign(std::size_t(field.nx) * std::size_t(field.ny), kFar);
  for (const Segment& s : segments) splat(field, s);

  Marcher marcher(field);
  std::vector<std::vector<P>> rings = marcher.trace();
  const double speck = 0.25 * field.h * field.h;
  const double tolerance = std::max(1e-5, settings.tolerance);
  outline.minX = outline.minY = std::numeric_limits<double>::max();
  outline.maxX = outline.maxY = std::numeric_limits<double>::lowest();
  for (const std::vector<P>& ring : rings) {
    if (std::abs(shoelace(ring)) < speck) continue;
    Contour c = contourOf(ring, tolerance, field.h);
    if (c.size() < 3) continue;
    for (const OutlinePoint& p : c) {
      outline.minX = std::min(outline.minX, p.x);
      outline.maxX = std::max(outline.maxX, p.x);
      outline.minY = std::min(outline.minY, p.y);
      outline.maxY = std::max(outline.maxY, p.y);
    }
    outline.contours.push_back(std::move(c));
  }
  if (outline.contours.empty()) outline = GlyphOutline{};
  return outline;
}

}  // namespace quvrel::engine::handfont
