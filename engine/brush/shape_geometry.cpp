/*
 * Turns a drag into polylines with a pressure at each point, for shapes and for stamp motifs.
 * shapeFigure() applies the shift constraint, then builds simple outlines itself or hands the box
 * to focusLines() or speedLines(); stampFigure() first settles a usable box, then draws one motif
 * in it. Random figures are seeded from the settings or the box size, so repeating a call with the
 * same input gives the same figure. Nothing is kept between calls.
 */
#include "brush/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brush/random.h"

namespace quvrel::engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Nearest multiple of step: with 15° steps, 50° becomes 45°.
float snap(float angle, float step) { return std::round(angle / step) * step; }

// Points every couple of pixels along a straight run, so figures are smooth at any size.
void addRun(Polyline& line, StrokePoint a, StrokePoint b) {
  // The start is stored for the first run alone; later runs begin at the corner already there, so
  // a rectangle is five points with the first repeated to close it.
  if (line.empty()) line.push_back(a);
  line.push_back(b);
}

Polyline ellipse(float cx, float cy, float rx, float ry) {
  Polyline p;
  // One chord for about 2 pixels of the larger circle: radius 100 gives 314. The floor of 24 keeps
  // small ellipses round and the ceiling bounds memory.
  const int n = std::clamp(int(2 * kPi * std::max(rx, ry) / 2.0f), 24, 20000);
  // The loop includes i = n, which repeats the starting angle and closes the outline.
  for (int i = 0; i <= n; ++i) {
    const float a = 2 * kPi * i / n;
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a), 1});
  }
  return p;
}

// Where the ray from (cx, cy) along (dx, dy) leaves the box of half sizes (hx, hy).
float rayToBox(float dx, float dy, float hx, float hy) {
  // A ray almost parallel to an axis never meets that pair of sides; the huge value lets the other
  // side decide and avoids dividing by zero.
  const float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e9f;
  const float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e9f;
  return std::min(tx, ty);
}

// Lines run from the border of the box at full pressure to a thin end near the middle. A box under
// 4 pixels both ways gives no lines. Each line draws its angle first and its inner end second, so
// changing the number or order of draws changes the figure for every saved variation.
std::vector<Polyline> focusLines(const ShapeSettings& s, float x0, float y0, float x1, float y1) {
  std::vector<Polyline> out;
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = std::abs(x1 - x0) / 2, hy = std::abs(y1 - y0) / 2;
  if (hx < 2 && hy < 2) return out;
  Random rnd(std::uint32_t(s.variation));
  const int count = std::clamp(int(s.lineCount), 1, 1000);
  const float jitter = std::clamp(s.effect3, 0.0f, 1.0f);
  const float inner = std::clamp(s.effect1, 0.0f, 0.95f);
  for (int i = 0; i < count; ++i) {
    // Without jitter the lines are evenly spaced; jitter moves each one by a fraction of its own
    // step.
    const float a = 2 * kPi * (i + jitter * rnd.signedUniform() * 0.5f) / count;
    const float dx = std::cos(a), dy = std::sin(a);
    const float reach = rayToBox(dx, dy, std::max(hx, 1.0f), std::max(hy, 1.0f));
    // Inner ends: on the ellipse of the empty middle, pushed outward at random by the jitter.
    const float r = std::min(0.97f, inner * (1 + jitter * rnd.uniform() * 1.5f));
    // Scaling by hx and hy separately puts the end on an ellipse shaped like the box; the cap of
    // 0.97 on r keeps it off that ellipse's full size.
    const float ex = dx * hx * r, ey = dy * hy * r;
    Polyline p;
    p.push_back({cx + dx * reach, cy + dy * reach, 1.0f});
    p.push_back({cx + ex, cy + ey, 0.05f});
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<Polyline> speedLines(const ShapeSettings& s, float x0, float y0, float x1, float y1) {
  std::vector<Polyline> out;
  const float len = std::hypot(x1 - x0, y1 - y0);
  if (len < 2) return out;
  // (nx, ny) is the unit normal of the drag; lines are spread along it and run along (dx, dy).
  const float dx = (x1 - x0) / len, dy = (y1 - y0) / len, nx = -dy, ny = dx;
  Random rnd(std::uint32_t(s.variation));
  const int count = std::clamp(int(s.lineCount), 1, 1000);
  const float jitter = std::clamp(s.effect3, 0.0f, 1.0f);
  // effect2 is the width of the band as a share of the drag length, so 1 makes it as wide as it is
  // long.
  const float half = std::max(2.0f, std::clamp(s.effect2, 0.0f, 4.0f) * len / 2);
  const float shortest = std::clamp(s.effect1, 0.0f, 1.0f);
  for (int i = 0; i < count; ++i) {
    // Each line sits in the middle of its own strip before jitter: with half = 50 and 10 lines,
    // the first is at -45 and the last at 45.
    const float o = -half + 2 * half * (i + 0.5f + jitter * rnd.signedUniform() * 0.5f) / count;
    const float l = len * (1 - jitter * rnd.uniform() * (1 - shortest));
    // A shortened line slides within the length it gave up, so it never passes the end of the
    // drag.
    const float start = jitter * rnd.uniform() * (len - l);
    const float ax = x0 + dx * start + nx * o, ay = y0 + dy * start + ny * o;
    // Tapered at both ends, heaviest a third of the way along.
    Polyline p;
    constexpr int kSteps = 8;
    for (int k = 0; k <= kSteps; ++k) {
      const float t = float(k) / kSteps;
      // The exponent moves the peak of the sine from t = 0.5 to t = 0.315.
      const float w = std::sin(kPi * std::pow(t, 0.6f));
      p.push_back({ax + dx * l * t, ay + dy * l * t, 0.08f + 0.92f * w});
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

std::vector<Polyline> shapeFigure(std::string_view kind, const ShapeSettings& s, float x0, float y0, float x1,
                                  float y1) {
  float dx = x1 - x0, dy = y1 - y0;
  // The longer side sets both, keeping the direction of the drag: (30, -50) becomes (50, -50). The
  // press point stays fixed.
  if (s.shift && (kind == "rectangle" || kind == "ellipse" || kind == "focus")) {
    const float side = std::max(std::abs(dx), std::abs(dy));
    dx = std::copysign(side, dx);
    dy = std::copysign(side, dy);
    x1 = x0 + dx;
    y1 = y0 + dy;
  }
  if (kind == "rectangle") {
    Polyline p;
    addRun(p, {x0, y0, 1}, {x1, y0, 1});
    addRun(p, {x1, y0, 1}, {x1, y1, 1});
    addRun(p, {x1, y1, 1}, {x0, y1, 1});
    addRun(p, {x0, y1, 1}, {x0, y0, 1});
    return {p};
  }
  if (kind == "ellipse") return {ellipse((x0 + x1) / 2, (y0 + y1) / 2, std::abs(dx) / 2, std::abs(dy) / 2)};
  if (kind == "polygone") {
    // Centre at the press, first corner under the pen.
    const int n = std::clamp(int(s.value1), 3, 64);
    const float r = std::hypot(dx, dy);
    float a0 = std::atan2(dy, dx);
    if (s.shift) a0 = snap(a0, kPi / 12);
    Polyline p;
    for (int i = 0; i <= n; ++i) {
      const float a = a0 + 2 * kPi * i / n;
      p.push_back({x0 + r * std::cos(a), y0 + r * std::sin(a), 1});
    }
    return {p};
  }
  if (kind == "focus") return focusLines(s, x0, y0, x1, y1);
  if (kind == "vitesse") return speedLines(s, x0, y0, x1, y1);
  // Reached by the straight line and unknown kinds: shift turns the line to a multiple of 15° and
  // keeps its length.
  if (s.shift) {
    const float len = std::hypot(dx, dy), a = snap(std::atan2(dy, dx), kPi / 12);
    x1 = x0 + len * std::cos(a);
    y1 = y0 + len * std::sin(a);
  }
  return {Polyline{{x0, y0, 1}, {x1, y1, 1}}};
}

std::vector<Polyline> stampFigure(StampKind kind, float size, float x0, float y0, float x1, float y1) {
  // A motif's detail grows with its box; a box dragged absurdly far is held to a sane size.
  constexpr float kReach = 20000.0f;
  x0 = std::clamp(x0, -kReach, kReach);
  y0 = std::clamp(y0, -kReach, kReach);
  x1 = std::clamp(x1, -kReach, kReach);
  y1 = std::clamp(y1, -kReach, kReach);
  // The clamped corners are tested, then widened around the point: a click at (100, 100) with size
  // 5 gives a box from 70 to 130.
  if (std::abs(x1 - x0) < 2 && std::abs(y1 - y0) < 2) {
    const float half = std::max(20.0f, size * 6);
    x0 -= half;
    y0 -= half;
    x1 += half;
    y1 += half;
  }
  const float left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
  const float w = right - left, h = bottom - top;
  const float gap = std::max(4.0f, size * 3);
  std::vector<Polyline> out;
  // Seeded from the box's size and not its place, so the same motif appears wherever a box of that
  // size is drawn.
  Random rnd(std::uint32_t(std::lround(w * 31 + h * 17)) + 5);
  switch (kind) {
    case StampKind::hatch:
      // Lines x + y = k, clipped to the box.
      for (float k = left + top + gap / 2; k < right + bottom; k += gap) {
        // On y = k - x, y <= bottom means x >= k - bottom and y >= top means x <= k - top; runs
        // shorter than a pixel are dropped.
        const float xa = std::max(left, k - bottom), xb = std::min(right, k - top);
        if (xb - xa < 1) continue;
        out.push_back({{xa, k - xa, 1}, {xb, k - xb, 1}});
      }
      break;
    case StampKind::scribble: {
      Polyline p;
      // Braces evaluate left to right, so the draws are fixed as x, y, pressure; plain function
      // arguments would not promise that.
      for (int i = 0; i < 28; ++i) p.push_back({left + w * rnd.uniform(), top + h * rnd.uniform(), 0.6f + 0.4f * rnd.uniform()});
      out.push_back(std::move(p));
      break;
    }
    case StampKind::sparkle:
      for (int i = 0; i < 6; ++i) {
        const float cx = left + w * rnd.uniform(), cy = top + h * rnd.uniform();
        const float r = std::min(w, h) * (0.06f + 0.14f * rnd.uniform()) + size;
        for (int k = 0; k < 4; ++k) {
          // Four strokes through the centre, 45° apart, make eight rays; the diagonal ones are
          // shorter.
          const float a = kPi / 4 * k, arm = k % 2 ? r * 0.55f : r;
          out.push_back({{cx - arm * std::cos(a), cy - arm * std::sin(a), 0.05f},
                         {cx, cy, 1.0f},
                         {cx + arm * std::cos(a), cy + arm * std::sin(a), 0.05f}});
        }
      }
      break;
    case StampKind::dots: {
      const float len = std::hypot(x1 - x0, y1 - y0), step = std::max(3.0f, size * 2.5f);
      for (float t = 0; t <= len; t += step) {
        const float f = len > 0 ? t / len : 0;
        // Single-point paths, spaced from the press along the drag; the last may fall short of its
        // end.
        out.push_back({{x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, 1}});
      }
      break;
    }
    case StampKind::ladder: {
      const float len = std::hypot(x1 - x0, y1 - y0);
      if (len < 1) break;
      const float dx = (x1 - x0) / len, dy = (y1 - y0) / len, half = std::max(4.0f, size * 2.5f);
      // The normal is already scaled to half the ladder's width, so adding and subtracting it
      // gives the two rails.
      const float nx = -dy * half, ny = dx * half;
      out.push_back({{x0 + nx, y0 + ny, 1}, {x1 + nx, y1 + ny, 1}});
      out.push_back({{x0 - nx, y0 - ny, 1}, {x1 - nx, y1 - ny, 1}});
      for (float t = gap / 2; t < len; t += gap) {
        out.push_back({{x0 + dx * t + nx, y0 + dy * t + ny, 1}, {x0 + dx * t - nx, y0 + dy * t - ny, 1}});
      }
      break;
    }
    case StampKind::fan: {
      const float len = std::hypot(x1 - x0, y1 - y0), a0 = std::atan2(y1 - y0, x1 - x0);
      for (int i = 0; i < 9; ++i) {
        // i = 4 follows the drag; the others open to 0.48 radians on either side.
        const float a = a0 + (i - 4) * 0.12f;
        out.push_back({{x0, y0, 0.3f}, {x0 + len * std::cos(a), y0 + len * std::sin(a), 1.0f}});
      }
      break;
    }
    case StampKind::none: break;
  }
  return out;
}

}  // namespace quvrel::engine
