#include "project/page_layout.h"

#include <algorithm>
#include <cmath>

#include "core/drawing_session.h"
#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {
std::vector<PagePoint> rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
}  // namespace

void checkPageFormat(const PageFormat& f) {
  auto ok = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!ok(f.width, 1.0f, 2000.0f) || !ok(f.height, 1.0f, 2000.0f) || f.dpi < 10 || f.dpi > 2400 ||
      !ok(f.margin, 0.0f, 1000.0f) || !ok(f.gutter, 0.0f, 1000.0f) || !ok(f.bleed, 0.0f, 1000.0f) ||
      !ok(f.frame, 0.0f, 100.0f))
    throw EngineError(errors::kInvalidPageFormat);
  const double px = std::max(f.width, f.height) * f.dpi / 25.4;
  if (px > DrawingSession::kMaxSide) throw EngineError(errors::kInvalidPageFormat);
}

std::vector<std::vector<PagePoint>> layoutPanels(const PageFormat& f, const LayoutPreset& layout) {
  float left = f.margin, top = f.margin, right = f.width - f.margin, bottom = f.height - f.margin;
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
      for (int c = 0; c < cols; ++c) cells.push_back({static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(r), 1, 1});
  float gutter = f.gutter;
  const float w = right - left, h = bottom - top;
  if (gutter * (cols - 1) >= w * 0.5f || gutter * (rows - 1) >= h * 0.5f) gutter = 0.0f;
  const float cw = (w - gutter * (cols - 1)) / cols;
  const float ch = (h - gutter * (rows - 1)) / rows;

  std::vector<std::vector<PagePoint>> out;
  for (const auto& cell : cells) {
    if (cell.value1 >= cols || cell.value2 >= rows) continue;
    const int cs = std::clamp<int>(cell.value3, 1, cols - cell.value1);
    const int rs = std::clamp<int>(cell.value4, 1, rows - cell.value2);
    float x0 = left + cell.value1 * (cw + gutter);
    float x1 = x0 + cs * cw + (cs - 1) * gutter;
    const float y0 = top + cell.value2 * (ch + gutter);
    const float y1 = y0 + rs * ch + (rs - 1) * gutter;
    if (f.rightToLeft) {
      const float m0 = left + right - x1, m1 = left + right - x0;
      x0 = m0;
      x1 = m1;
    }
    out.push_back(rect(x0, y0, x1, y1));
  }
  if (out.empty()) out.push_back(rect(left, top, right, bottom));
  return out;
}

void panelPixelSize(const PageFormat& f, const std::vector<PagePoint>& outline, int& width, int& height) {
  float x0 = outline.front().x, x1 = x0, y0 = outline.front().y, y1 = y0;
  for (const auto& p : outline) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  width = std::clamp(static_cast<int>(std::lround((x1 - x0) * f.dpi / 25.4)), 1, DrawingSession::kMaxSide);
  height = std::clamp(static_cast<int>(std::lround((y1 - y0) * f.dpi / 25.4)), 1, DrawingSession::kMaxSide);
}

}  // namespace quvrel::engine
