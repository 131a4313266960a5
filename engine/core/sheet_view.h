#pragma once

#include <array>
#include <vector>

namespace quvrel::engine {

struct PointF {
  double x = 0.0;
  double y = 0.0;
};

// How the canvas shows the sheet: the sheet point at the centre of the viewport, the zoom, the
// rotation and the horizontal mirror. A sheet point p lands on the canvas at
// centre + zoom · R(rotation) · M · (p − anchor), M flipping x while mirrored.
class SheetView {
 public:
  static constexpr double kMinZoom = 0.01;
  static constexpr double kMaxZoom = 64.0;
  // Share of the viewport that a fitted sheet fills.
  static constexpr double kFitShare = 0.92;

  SheetView(double sheetWidth, double sheetHeight);

  double zoom() const { return zoom_; }
  double rotationDegrees() const { return rotation_; }
  bool mirrored() const { return mirrored_; }
  double viewportWidth() const { return viewW_; }
  double viewportHeight() const { return viewH_; }
  PointF anchor() const { return anchor_; }

  // The affine map sheet → canvas as (a, b, c, d, tx, ty): (x, y) ↦ (a x + c y + tx, b x + d y + ty).
  std::array<double, 6> transform() const;
  PointF sheetToCanvas(PointF p) const;
  PointF canvasToSheet(PointF p) const;

  void setViewportSize(double width, double height);
  void setSheetSize(double width, double height);
  void panBy(double dx, double dy);
  // Multiplies the zoom by `factor`, keeping the canvas point (x, y) over the same sheet point.
  void zoomAt(double x, double y, double factor);
  // Two contacts moved from (a0, b0) to (a1, b1): the sheet follows them (pan, zoom and rotate).
  void twoFinger(PointF a0, PointF b0, PointF a1, PointF b1);
  // Mirror across the vertical line through the viewport centre.
  void toggleMirror();
  // The whole sheet centred in the viewport, upright.
  void fit();
  // Upright and unmirrored again, keeping the zoom and the sheet point at the centre.
  void reset();
  // Centres the given sheet point in a viewport of the given size.
  void showSheetPoint(double x, double y, double viewWidth, double viewHeight);
  // Corners of a view of the given size, in sheet pixels, clockwise from the canvas's top left.
  std::vector<float> outline(double viewWidth, double viewHeight) const;

 private:
  void setZoom(double z);
  double sheetW_;
  double sheetH_;
  double viewW_ = 0.0;
  double viewH_ = 0.0;
  PointF anchor_;
  double zoom_ = 1.0;
  double rotation_ = 0.0;
  bool mirrored_ = false;
};

}  // namespace quvrel::engine
