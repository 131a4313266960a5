/*
 * Maps between sheet pixels and canvas pixels from a few stored values: viewport size, anchor,
 * zoom, rotation and mirror. The matrix is derived afresh from them by transform(), and both point
 * conversions use it, so there is no cached copy to keep in step. Zooming and two-finger gestures
 * note the sheet point under the focus, change zoom or rotation, then pan that point back into
 * place.
 */
#include "core/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quvrel::engine {

namespace {
bool finite(double v) { return std::isfinite(v); }

double normaliseDegrees(double d) {
  // The remainder keeps its sign and stays within a full turn, so one correction is enough: 270
  // becomes −90, and −180 becomes 180.
  d = std::fmod(d, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}
}  // namespace

SheetView::SheetView(double sheetWidth, double sheetHeight)
    : sheetW_(sheetWidth), sheetH_(sheetHeight), anchor_{sheetWidth / 2.0, sheetHeight / 2.0} {}

std::array<double, 6> SheetView::transform() const {
  const double r = rotation_ * std::numbers::pi / 180.0;
  const double cs = std::cos(r) * zoom_;
  const double sn = std::sin(r) * zoom_;
  const double m = mirrored_ ? -1.0 : 1.0;
  // zoom · R · M: columns are the images of the sheet's x and y axes.
  const double a = cs * m, b = sn * m, c = -sn, d = cs;
  // Chosen so that the anchor lands on the viewport centre. With a view 800 wide, zoom 2, no turn
  // and anchor x 100, tx is 400 − 200 = 200, and 2 · 100 + 200 gives 400.
  const double tx = viewW_ / 2.0 - (a * anchor_.x + c * anchor_.y);
  const double ty = viewH_ / 2.0 - (b * anchor_.x + d * anchor_.y);
  return {a, b, c, d, tx, ty};
}

PointF SheetView::sheetToCanvas(PointF p) const {
  const auto t = transform();
  return {t[0] * p.x + t[2] * p.y + t[4], t[1] * p.x + t[3] * p.y + t[5]};
}

PointF SheetView::canvasToSheet(PointF p) const {
  const auto t = transform();
  // Equals zoom squared, negative while mirrored; the lower zoom limit keeps it away from zero for
  // the divisions below.
  const double det = t[0] * t[3] - t[1] * t[2];
  const double x = p.x - t[4];
  const double y = p.y - t[5];
  return {(t[3] * x - t[2] * y) / det, (-t[1] * x + t[0] * y) / det};
}

void SheetView::setViewportSize(double width, double height) {
  if (!finite(width) || !finite(height)) return;
  viewW_ = std::max(0.0, width);
  viewH_ = std::max(0.0, height);
}

void SheetView::setSheetSize(double width, double height) {
  sheetW_ = width;
  sheetH_ = height;
  // Keeps the centre on a sheet that shrank: an anchor at x 900 moves to 600 when the width
  // becomes 600. Neither size may be negative, as std::clamp needs ordered bounds.
  anchor_.x = std::clamp(anchor_.x, 0.0, width);
  anchor_.y = std::clamp(anchor_.y, 0.0, height);
}

void SheetView::setZoom(double z) { zoom_ = std::clamp(z, kMinZoom, kMaxZoom); }

void SheetView::panBy(double dx, double dy) {
  if (!finite(dx) || !finite(dy)) return;
  // The anchor moves against the drag, by the drag measured in sheet pixels.
  const PointF o = canvasToSheet({viewW_ / 2.0, viewH_ / 2.0});
  // At zoom 2, upright and unmirrored, a drag of 10 to the right moves the anchor 5 sheet pixels
  // left.
  const PointF moved = canvasToSheet({viewW_ / 2.0 - dx, viewH_ / 2.0 - dy});
  anchor_.x += moved.x - o.x;
  anchor_.y += moved.y - o.y;
}

void SheetView::zoomAt(double x, double y, double factor) {
  if (!finite(x) || !finite(y) || !finite(factor) || factor <= 0.0) return;
  // Read before the zoom changes. The pan below uses the zoom after clamping, so the focus holds
  // even at the limits.
  const PointF focus = canvasToSheet({x, y});
  setZoom(zoom_ * factor);
  // Put the focus sheet point back under (x, y).
  const PointF now = sheetToCanvas(focus);
  panBy(x - now.x, y - now.y);
}

void SheetView::twoFinger(PointF a0, PointF b0, PointF a1, PointF b1) {
  for (double v : {a0.x, a0.y, b0.x, b0.y, a1.x, a1.y, b1.x, b1.y})
    if (!finite(v)) return;
  const double v0x = b0.x - a0.x, v0y = b0.y - a0.y;
  const double v1x = b1.x - a1.x, v1y = b1.y - a1.y;
  const double len0 = std::hypot(v0x, v0y);
  const double len1 = std::hypot(v1x, v1y);
  // Fingers on top of each other say nothing about scale or angle: follow the midpoint only.
  const bool shaped = len0 > 1e-3 && len1 > 1e-3;
  const PointF mid0{(a0.x + b0.x) / 2.0, (a0.y + b0.y) / 2.0};
  const PointF mid1{(a1.x + b1.x) / 2.0, (a1.y + b1.y) / 2.0};
  // The sheet point under the old midpoint has to be taken before zoom and rotation change.
  const PointF held = canvasToSheet(mid0);
  if (shaped) {
    setZoom(zoom_ * len1 / len0);
    const double turn = std::atan2(v1y, v1x) - std::atan2(v0y, v0x);
    // The two angles can differ by almost a full turn when the fingers cross ±180°: from 179° to
    // −179° gives −358, which normalising brings to 2.
    rotation_ = normaliseDegrees(rotation_ + turn * 180.0 / std::numbers::pi);
  }
  const PointF now = sheetToCanvas(held);
  panBy(mid1.x - now.x, mid1.y - now.y);
}

void SheetView::toggleMirror() {
  // Flipping the screen's x axis: D · R(θ) · M = R(−θ) · D · M.
  mirrored_ = !mirrored_;
  // A turn of 30 becomes −30, while 180 stays 180.
  rotation_ = normaliseDegrees(-rotation_);
}

void SheetView::fit() {
  rotation_ = 0.0;
  anchor_ = {sheetW_ / 2.0, sheetH_ / 2.0};
  // Rotation and anchor are already reset at this point; without real sizes only the zoom is left
  // as it was. The mirror is kept in either case.
  if (viewW_ <= 0.0 || viewH_ <= 0.0 || sheetW_ <= 0.0 || sheetH_ <= 0.0) return;
  // The smaller ratio lets both sides fit: a 2000 × 1000 sheet in a 1000 × 800 view gives 0.92 ·
  // 0.5 = 0.46.
  setZoom(kFitShare * std::min(viewW_ / sheetW_, viewH_ / sheetH_));
}

void SheetView::reset() {
  rotation_ = 0.0;
  mirrored_ = false;
}

void SheetView::showSheetPoint(double x, double y, double viewWidth, double viewHeight) {
  if (!finite(x) || !finite(y)) return;
  setViewportSize(viewWidth, viewHeight);
  anchor_ = {x, y};
}

std::vector<float> SheetView::outline(double viewWidth, double viewHeight) const {
  if (!finite(viewWidth) || !finite(viewHeight) || viewWidth <= 0.0 || viewHeight <= 0.0) return {};
  // The transform centres the anchor in the stored viewport; a caller's own size shares that centre.
  const double ox = (viewW_ - viewWidth) / 2.0;
  const double oy = (viewH_ - viewHeight) / 2.0;
  std::vector<float> out;
  for (const PointF c : {PointF{0, 0}, PointF{viewWidth, 0}, PointF{viewWidth, viewHeight}, PointF{0, viewHeight}}) {
    // With a stored width of 800 and a requested 600, ox is 100, so the corners lie at canvas x
    // 100 and 700, both centred on 400.
    const PointF s = canvasToSheet({c.x + ox, c.y + oy});
    out.push_back(static_cast<float>(s.x));
    out.push_back(static_cast<float>(s.y));
  }
  return out;
}

}  // namespace quvrel::engine
