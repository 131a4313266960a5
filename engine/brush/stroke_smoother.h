#pragma once

#include <deque>
#include <vector>

#include "brush/tool_settings.h"

namespace quvrel::engine {

struct StrokePoint {
  float x = 0, y = 0;
  float pressure = 1;
};

// Turns the pen's samples into the path the brush follows, in four steps:
// steadiness averages away tremor; the stabilizer lets the line trail the pen smoothly;
// tidiness keeps a slack of a few pixels between pen and line so small wobbles never reach it;
// fit straightens the line wherever it strays less than the fit distance, then rounds the
// corners left between the straight runs. The end of a stroke always reaches the pen's last
// point, however far the line was trailing.
class StrokeSmoother {
 public:
  void begin(const HandSettings& hand, float stabilizer, float fit, const StrokePoint& first);
  // Points of the path that are settled after this sample.
  std::vector<StrokePoint> add(const StrokePoint& sample);
  // The rest of the path, up to the last sample.
  std::vector<StrokePoint> finish();

 private:
  StrokePoint steady(const StrokePoint& p);
  void fitPoint(const StrokePoint& p, std::vector<StrokePoint>& out, bool last);
  StrokePoint settle() const;
  void emitAnchor(const StrokePoint& p, std::vector<StrokePoint>& out);
  void flushCurve(std::vector<StrokePoint>& out);

  int window_ = 1;
  float follow_ = 1.0f;  // share of the way the line moves toward the pen per sample
  float slack_ = 0.0f;
  float fit_ = 0.0f;
  std::deque<StrokePoint> recent_;
  StrokePoint smoothed_{}, line_{}, last_{};
  // Fitting state: the last settled corner and the samples since, and the corners for rounding.
  StrokePoint anchor_{};
  std::vector<StrokePoint> run_;
  std::vector<StrokePoint> corners_;
};

}  // namespace quvrel::engine
