// Replays one pen stroke of a few thousand samples on the default sheet through the brush engine
// and prints the engine time per pointer step, the dabs per second, and the same stroke through
// libmypaint with a comparable round brush for reference.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "brush/brush_catalogue.h"
#include "brush/brush_engine.h"
#include "marks/flood_fill.h"
#include "marks/gradient_tool.h"

#ifdef QUVREL_HAVE_LIBMYPAINT
extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
}
#endif

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSheetWidth = 2480, kSheetHeight = 3508;  // A4 at 300 dpi, the default sheet
constexpr int kSamples = 4000;
constexpr double kSampleSeconds = 0.005;  // a pen reports about 200 times a second

struct Sample {
  float x, y, pressure;
};

// The stroke: loops and waves across the sheet at an illustrator's pace (about 150 to 1200 px/s),
// pressure swelling and easing as a hand does. Deterministic, so runs compare.
std::vector<Sample> recordedStroke() {
  std::vector<Sample> s;
  s.reserve(kSamples);
  double x = 400, y = 600, heading = 0.3, t = 0;
  for (int i = 0; i < kSamples; ++i) {
    t += kSampleSeconds;
    const double speed = 150 + 1050 * (0.5 + 0.5 * std::sin(t * 1.7) * std::cos(t * 0.61));
    heading += (std::sin(t * 2.3) * 2.1 + std::sin(t * 0.37) * 0.9) * kSampleSeconds * 2.2;
    x += std::cos(heading) * speed * kSampleSeconds;
    y += std::sin(heading) * speed * kSampleSeconds;
    // Keep inside the sheet by turning back from its edges.
    if (x < 150 || x > kSheetWidth - 150 || y < 150 || y > kSheetHeight - 150) heading += 0.08;
    x = std::clamp(x, 100.0, kSheetWidth - 100.0);
    y = std::clamp(y, 100.0, kSheetHeight - 100.0);
    const double pressure = 0.55 + 0.35 * std::sin(t * 3.1) + 0.1 * std::sin(t * 11.0);
    s.push_back({float(x), float(y), float(std::clamp(pressure, 0.05, 1.0))});
  }
  return s;
}

// The layer: tiles made on first write, as a session's layer does.
class SheetLayer : public PaintSurface {
 public:
  SheetLayer() : tiles_(std::size_t(across()) * down()) {}
  int width() const override { return kSheetWidth; }
  int height() const override { return kSheetHeight; }
  std::uint8_t* tileForWriting(int tx, int ty) override {
    if (tx < 0 || ty < 0 || tx >= across() || ty >= down()) return nullptr;
    auto& t = tiles_[std::size_t(ty) * across() + tx];
    if (!t) t = std::make_unique<Tile>();
    return t->data();
  }
  const std::uint8_t* tileForReading(int tx, int ty) const override {
    if (tx < 0 || ty < 0 || tx >= across() || ty >= down()) return nullptr;
    const auto& t = tiles_[std::size_t(ty) * across() + tx];
    return t ? t->data() : nullptr;
  }
  void markDirty(int, int) override { ++dirtyMarks; }
  long dirtyMarks = 0;

 private:
  using Tile = std::array<std::uint8_t, kTileBytes>;
  static int across() { return (kSheetWidth + kTileSize - 1) / kTileSize; }
  static int down() { return (kSheetHeight + kTileSize - 1) / kTileSize; }
  std::vector<std::unique_ptr<Tile>> tiles_;
};

struct Figures {
  double medianMs = 0, worstMs = 0, totalMs = 0;
  std::size_t worstStep = 0;
};

Figures summarise(std::vector<double> steps) {
  Figures f;
  for (double s : steps) f.totalMs += s;
  f.worstStep = std::size_t(std::max_element(steps.begin(), steps.end()) - steps.begin());
  std::sort(steps.begin(), steps.end());
  f.medianMs = steps[steps.size() / 2];
  f.worstMs = steps.back();
  return f;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Case {
  const char* label;
  const char* brush;
  float size;
  float hardness;  // of the comparable round brush
  float spacing;   // dab step as a share of the diameter
};

#ifdef QUVREL_HAVE_LIBMYPAINT
Figures replayReference(const Case& c, const std::vector<Sample>& stroke) {
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSheetWidth, kSheetHeight);
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  MyPaintBrush* brush = mypaint_brush_new();
  mypaint_brush_from_defaults(brush);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(c.size / 2));
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, std::max(0.05f, c.hardness));
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 0.5f / c.spacing);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.1f);
  mypaint_brush_new_stroke(brush);
  std::vector<double> steps;
  steps.reserve(stroke.size());
  for (const Sample& s : stroke) {
    const auto start = Clock::now();
    mypaint_surface_begin_atomic(surface);
    mypaint_brush_stroke_to(brush, surface, s.x, s.y, s.pressure, 0, 0, kSampleSeconds);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
    steps.push_back(msSince(start));
  }
  mypaint_brush_unref(brush);
  mypaint_surface_unref(surface);
  return summarise(steps);
}
#endif

}  // namespace

int main() {
  // The reference library renders with OpenMP threads; one thread keeps the comparison fair.
  setenv("OMP_NUM_THREADS", "1", 0);
  const std::vector<Sample> stroke = recordedStroke();
  const Case cases[] = {{"12 px technical pen", "stylo", 12, 0.98f, 0.08f},
                        {"60 px brush", "pinceau", 60, 0.85f, 0.06f},
                        {"300 px soft brush", "aerographe", 300, 0.0f, 0.10f}};
  std::printf("Replayed stroke: %d samples, %.1f s at %.0f Hz, on a %d x %d sheet\n\n", kSamples,
              kSamples * kSampleSeconds, 1 / kSampleSeconds, kSheetWidth, kSheetHeight);
  bool slow = false;
  for (const Case& c : cases) {
    SheetLayer layer;
    BrushEngine engine;
    BrushSettings settings = *brushDefaults(c.brush);
    settings.size = c.size;
    settings.stabilizer = 0;
    engine.setBrush(settings);
    std::vector<double> steps;
    steps.reserve(stroke.size());
    auto start = Clock::now();
    engine.beginStroke(layer, false, stroke[0].x, stroke[0].y, stroke[0].pressure);
    steps.push_back(msSince(start));
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      start = Clock::now();
      engine.strokeTo(stroke[i].x, stroke[i].y, stroke[i].pressure);
      steps.push_back(msSince(start));
    }
    start = Clock::now();
    engine.endStroke();
    steps.push_back(msSince(start));
    const Figures ours = summarise(steps);
    std::printf("%s (%s)\n", c.label, c.brush);
    std::printf("  engine     per step: median %.3f ms, worst %.3f ms (step %zu); whole stroke %.1f ms; %.0f dabs/s (%llu dabs)\n",
                ours.medianMs, ours.worstMs, ours.worstStep, ours.totalMs, engine.dabsRendered() / (ours.totalMs / 1000.0),
                static_cast<unsigned long long>(engine.dabsRendered()));
#ifdef QUVREL_HAVE_LIBMYPAINT
    const Figures ref = replayReference(c, stroke);
    std::printf("  libmypaint per step: median %.3f ms, worst %.3f ms; whole stroke %.1f ms\n", ref.medianMs,
                ref.worstMs, ref.totalMs);
    std::printf("  ratio (libmypaint / engine, whole stroke): %.2f\n", ref.totalMs / ours.totalMs);
#else
    std::printf("  libmypaint: not available in this build\n");
#endif
    if (ours.medianMs > 2.0) {
      slow = true;
      std::printf("  WARNING: the median pointer step takes %.3f ms, more than 2 ms\n", ours.medianMs);
    }
    std::printf("\n");
  }

  // The other marks on the same sheet, for scale: a bucket fill of a panel that frames nearly
  // the whole sheet (the worst case of a fill), and one step of a gradient over all of it.
  {
    SheetLayer layer;
    BrushEngine pen;
    BrushSettings frame = *brushDefaults("stylo");
    frame.size = 6;
    pen.setBrush(frame);
    pen.beginShape(layer, false, "rectangle", defaultShapeSettings());
    pen.shapeDrag(100, 100, kSheetWidth - 100, kSheetHeight - 100);
    pen.endShape();
    pen.beginShape(layer, false, "ellipse", defaultShapeSettings());
    pen.shapeDrag(800, 1200, 1200, 1500);
    pen.endShape();
    FillSettings fill = defaultFillSettings();
    fill.gap = 4;
    auto start = Clock::now();
    floodFill(layer, false, nullptr, 1000, 1350, fill);
    const double first = msSince(start);
    fill.colour = std::int32_t(0xFF806040);
    start = Clock::now();
    floodFill(layer, false, nullptr, 1000, 1350, fill);
    std::printf("Fill of a 400 x 300 px ellipse, gap closing 4: %.1f ms (the first fill on the sheet: %.1f ms)\n",
                msSince(start), first);
    fill.colour = std::int32_t(0xFF3060A0);
    start = Clock::now();
    floodFill(layer, false, nullptr, 300, 300, fill);
    std::printf("Fill of a panel framing the whole sheet, gap closing 4: %.1f ms\n", msSince(start));
    GradientTool gradient;
    gradient.begin(layer, false);
    GradientSettings g = defaultGradientSettings();
    std::vector<double> steps;
    for (int i = 0; i < 12; ++i) {
      start = Clock::now();
      gradient.drag(100, 100, 2000 + 10.0f * i, 3000, g);
      steps.push_back(msSince(start));
    }
    const Figures drags = summarise(steps);
    std::printf("Gradient preview over the whole sheet: median %.1f ms per drag step, first %.1f ms\n", drags.medianMs,
                steps.front());
    gradient.commit();
  }
  if (slow) std::printf("\nWARNING: a median pointer step exceeded 2 ms\n");
  return 0;
}
