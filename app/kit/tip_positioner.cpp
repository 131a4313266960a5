/*
 * Decides where a tip goes around its target and how it looks while fading. placeTip tries the
 * sides in the order from tipSideOrder and takes the first that fits the overlay, working with the
 * visible body and converting to the laid-out box, 14 larger on each side, at the end. tipFade
 * uses the chosen side to direct its slide.
 */
#include "kit/tip_positioner.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

#include "base/bounded.h"
#include "kit/appearance.h"

namespace quvrel {

double tipGap(WindowStyle kind) { return isBalloon(kind) ? 12 : 9; }

// The visible body keeps 6 free at both overlay edges, and the 28 adds the box's own margins: an
// overlay of 400 allows 416, of which 388 are visible.
double tipMaxLaidOutWidth(double overlayWidth) { return std::max(0.0, overlayWidth - 12 + 28); }

std::vector<TooltipSide> tipSideOrder(std::optional<TooltipSide> preferred) {
  using S = TooltipSide;
  const std::vector<S> base{S::below, S::above, S::right, S::left};
  if (!preferred) return base;
  const S opposite = *preferred == S::below ? S::above
                     : *preferred == S::above ? S::below
                     : *preferred == S::right ? S::left
                                              : S::right;
  // The preferred side is followed by its opposite, then by the rest in base order: right gives
  // right, left, below, above.
  std::vector<S> order{*preferred, opposite};
  for (S s : base)
    if (s != *preferred && s != opposite) order.push_back(s);
  return order;
}

TipPlacement placeTip(const QRectF& target, const QSizeF& laidOut, const QSizeF& overlay,
                      std::optional<TooltipSide> preferred, WindowStyle kind) {
  const double W = overlay.width(), H = overlay.height();
  const double d = laidOut.width() - 28, e = laidOut.height() - 28;
  const double gap = tipGap(kind);
  const double cx = target.center().x(), cy = target.center().y();
  // The body is centred on the target and then held 6 inside the overlay: a centre at 20 with a
  // body 100 wide would start at -30 and is moved to 6. This shift applies only across the chosen
  // side's direction; along it, candidate tests the fit.
  const double hx = bounded(cx - d / 2, 6.0, W - 6 - d);
  const double vy = bounded(cy - e / 2, 6.0, H - 6 - e);
  struct Candidate {
    QPointF at;
    bool fits;
    QPointF edge;
  };
  const auto candidate = [&](TooltipSide s) -> Candidate {
    switch (s) {
      case TooltipSide::below: {
        const double y = target.bottom() + gap;
        return {{hx, y}, y + e <= H - 6, {cx, target.bottom()}};
      }
      case TooltipSide::above: {
        const double y = target.top() - gap - e;
        return {{hx, y}, y >= 6, {cx, target.top()}};
      }
      case TooltipSide::right: {
        const double x = target.right() + gap;
        return {{x, vy}, x + d <= W - 6, {target.right(), cy}};
      }
      case TooltipSide::left: {
        const double x = target.left() - gap - d;
        return {{x, vy}, x >= 6, {target.left(), cy}};
      }
    }
    return {};
  };
  const std::vector<TooltipSide> order = tipSideOrder(preferred);
  // If no side fits, the first in the order stays chosen, even though the body then crosses the 6
  // border.
  TooltipSide chosen = order.front();
  for (TooltipSide s : order)
    if (candidate(s).fits) {
      chosen = s;
      break;
    }
  const Candidate c = candidate(chosen);
  TipPlacement out;
  out.side = chosen;
  // Moves from the body's corner to the box's corner, so a body at 6 gives an offset of -8. The
  // anchor is then relative to the box: a target centre at 20 becomes 28.
  out.offset = c.at - QPointF(14, 14);
  out.anchor = c.edge - out.offset;
  return out;
}

double tipEase(double t) {
  // The curve is built once and reused; it rises quickly and slows toward the end. Progress
  // outside 0 to 1 is clamped before the lookup.
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    return c;
  }();
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

TipFade tipFade(double t, TooltipSide side) {
  const double a = tipEase(t);
  TipFade f;
  if (a <= 0) {
    f.visible = false;
    f.opacity = 0;
    return f;
  }
  if (a >= 1) return f;
  // Opacity is rounded to steps of 1/255, so 0.5 becomes 128/255.
  f.opacity = std::round(a * 255) / 255;
  f.scale = 0.92 + 0.08 * a;
  // The tip starts up to 4 nearer the target and glides out to its place, which is why each side
  // has its own sign: at an eased value of 0.5 a tip below sits 2 higher, at a scale of 0.96.
  const double k = 4 * (1 - a);
  switch (side) {
    case TooltipSide::below: f.slide = {0, -k}; break;
    case TooltipSide::above: f.slide = {0, k}; break;
    case TooltipSide::right: f.slide = {-k, 0}; break;
    case TooltipSide::left: f.slide = {k, 0}; break;
  }
  return f;
}

}  // namespace quvrel
