/*
 * Smooths pen samples while a stroke is under way and returns the path in pieces. A stroke needs
 * begin first, then add for each sample, then finish once. A sample passes through averaging, lag
 * and slack to fitPoint, which returns it unchanged when fit is 0 and otherwise gathers it into a
 * run. A run that bends too far ends in a corner, and flushCurve draws the curve between corners,
 * staying one corner behind the newest.
 */
#include "brush/stroke_smoother.h"

#include <algorithm>
#include <cmath>

namespace quvrel::engine {
namespace {

float distanceToSegment(const StrokePoint& p, const StrokePoint& a, const StrokePoint& b) {
  const float vx = b.x - a.x, vy = b.y - a.y;
  const float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0.0f;
  // Past either end, the distance is taken to that end, so a pen that doubles back breaks the run:
  // with a at (0, 0) and b at (4, 0), a point at (10, 0) is 6 away although it lies on the same
  // line.
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

StrokePoint lerp(const StrokePoint& a, const StrokePoint& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.pressure + (b.pressure - a.pressure) * t};
}

// A point of the uniform Catmull-Rom curve from p1 to p2.
StrokePoint catmullRom(const StrokePoint& p0, const StrokePoint& p1, const StrokePoint& p2, const StrokePoint& p3,
                       float t) {
  const float t2 = t * t, t3 = t2 * t;
  auto f = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  // Pressure is interpolated linearly, so it cannot overshoot the two corners as the curved x and
  // y can.
  return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), p1.pressure + (p2.pressure - p1.pressure) * t};
}

// fitPoint measures the whole run again for each new point, so this cap bounds that work; a full
// run ends in a corner even when it is straight.
constexpr std::size_t kLongestRun = 256;

}  // namespace

void StrokeSmoother::begin(const HandSettings& hand, float stabilizer, float fit, const StrokePoint& first) {
  // Non-finite settings become 0 first, since clamp would let NaN through.
  const float steadiness = std::clamp(std::isfinite(hand.handSteady) ? hand.handSteady : 0.0f, 0.0f, 1.0f);
  window_ = 1 + int(std::lround(steadiness * 10));
  const float s = std::clamp(std::isfinite(stabilizer) ? stabilizer : 0.0f, 0.0f, 100.0f);
  // A stabilizer of 12 gives 0.5, half the remaining distance per sample; 100 gives about 0.11.
  follow_ = 1.0f / (1.0f + s / 12.0f);
  slack_ = std::clamp(std::isfinite(hand.handTidy) ? hand.handTidy : 0.0f, 0.0f, 20.0f);
  fit_ = std::clamp(std::isfinite(fit) ? fit : 0.0f, 0.0f, 10.0f);
  recent_.clear();
  recent_.push_back(first);
  smoothed_ = line_ = last_ = anchor_ = first;
  run_.clear();
  corners_.assign(1, first);
}

StrokePoint StrokeSmoother::steady(const StrokePoint& p) {
  recent_.push_back(p);
  while (int(recent_.size()) > window_) recent_.pop_front();
  StrokePoint avg{0, 0, 0};
  for (const StrokePoint& q : recent_) {
    avg.x += q.x;
    avg.y += q.y;
    avg.pressure += q.pressure;
  }
  const float n = float(recent_.size());
  return {avg.x / n, avg.y / n, avg.pressure / n};
}

std::vector<StrokePoint> StrokeSmoother::add(const StrokePoint& sample) {
  std::vector<StrokePoint> out;
  last_ = sample;
  const StrokePoint calm = steady(sample);
  smoothed_ = lerp(smoothed_, calm, follow_);
  const float dx = smoothed_.x - line_.x, dy = smoothed_.y - line_.y;
  const float d = std::hypot(dx, dy);
  if (d <= slack_) {
    line_.pressure = smoothed_.pressure;
    return out;
  }
  // The line is pulled along behind the pen, keeping the slack between them.
  const float t = slack_ > 0 ? (d - slack_) / d : 1.0f;
  // With a slack of 2 and a distance of 5, t is 0.6: the line moves 3 and stays 2 behind.
  line_ = {line_.x + dx * t, line_.y + dy * t, smoothed_.pressure};
  fitPoint(line_, out, false);
  return out;
}

std::vector<StrokePoint> StrokeSmoother::finish() {
  std::vector<StrokePoint> out;
  fitPoint(last_, out, true);
  return out;
}

void StrokeSmoother::fitPoint(const StrokePoint& p, std::vector<StrokePoint>& out, bool last) {
  if (fit_ <= 0.0f) {
    out.push_back(p);
    return;
  }
  bool straight = run_.size() < kLongestRun;
  for (std::size_t i = 0; straight && i < run_.size(); ++i) straight = distanceToSegment(run_[i], anchor_, p) <= fit_;
  if (!straight && !run_.empty()) {
    emitAnchor(settle(), out);
    run_.clear();
  }
  run_.push_back(p);
  if (last) {
    emitAnchor(p, out);
    corners_.push_back(p);  // the end point twice closes the curve on it
    flushCurve(out);
  }
}

StrokePoint StrokeSmoother::settle() const {
  // The run's straight line through the last corner, by least squares; the new corner is the run's
  // end laid onto it, so the pen's wobble within the run does not move the line.
  float sxx = 0, sxy = 0, syy = 0;
  for (const StrokePoint& q : run_) {
    const float dx = q.x - anchor_.x, dy = q.y - anchor_.y;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  const StrokePoint& end = run_.back();
  // A run lying wholly on the anchor has no direction to fit.
  if (sxx + syy <= 0) return end;
  // Half of this angle is the run's main axis: for offsets (1, 1) and (2, 2) all three sums are 5,
  // atan2(10, 0) is 90°, and the axis lies at 45°.
  const float angle = 0.5f * std::atan2(2 * sxy, sxx - syy);
  const float ux = std::cos(angle), uy = std::sin(angle);
  const float along = (end.x - anchor_.x) * ux + (end.y - anchor_.y) * uy;
  return {anchor_.x + ux * along, anchor_.y + uy * along, end.pressure};
}

void StrokeSmoother::emitAnchor(const StrokePoint& p, std::vector<StrokePoint>& out) {
  anchor_ = p;
  corners_.push_back(p);
  flushCurve(out);
}

void StrokeSmoother::flushCurve(std::vector<StrokePoint>& out) {
  // With corners c0 … cn, the curve from c(n-2) to c(n-1) is known once cn is.
  if (corners_.size() >= 3) {
    const std::size_t n = corners_.size();
    const StrokePoint& p1 = corners_[n - 3];
    const StrokePoint& p2 = corners_[n - 2];
    const StrokePoint& p3 = corners_[n - 1];
    const StrokePoint& p0 = n >= 4 ? corners_[n - 4] : p1;
    // About one point per 2 px. The loop starts at 1 because p1 is the end of the previous piece
    // or the stroke's first point.
    const int steps = std::max(1, int(std::hypot(p2.x - p1.x, p2.y - p1.y) / 2.0f));
    for (int i = 1; i <= steps; ++i) out.push_back(catmullRom(p0, p1, p2, p3, float(i) / steps));
    // Keep only what the next piece needs.
    if (n > 4) corners_.erase(corners_.begin(), corners_.begin() + std::ptrdiff_t(n - 4));
  }
}

}  // namespace quvrel::engine
