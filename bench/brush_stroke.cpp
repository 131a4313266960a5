// Replays one pen stroke of a few thousand samples on the default sheet through the brush engine.
//
// First table: round brushes matched with libmypaint's (same radius, hardness, spacing, opacity
// following pressure the same way, one thread each), run in turns several times; it prints the
// dabs each side laid, the whole-stroke time, the 99th-percentile time of one pointer event and
// the ratios. Second table: the catalogue's brushes as they really are (no reference). Last, the
// other marks (fill, gradient) on the same sheet, for scale.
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
constexpr int kRuns = 5;                  // turns per matched row; the figures are their medians

// The matched brush: a round dab of fixed radius, one dab every tenth of its diameter, whose
// coverage follows pressure from kOpacityFloor at none to 1 at full pressure.
constexpr float kSpacing = 0.1f;
constexpr float kOpacityFloor = 0.3f;
constexpr std::uint32_t kInk = 0xFF1A1A1A;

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

// The layer: a tile of the sheet is blank until first written. Its memory is made ready before
// the stroke, as libmypaint's fixed surface holds the whole sheet: both sides' brushes find their
// layer's memory waiting, and the figures measure the brushes, not the allocator. Without
// `ready`, tiles are allocated on first write, as a session's layer does.
class SheetLayer : public PaintSurface {
 public:
  explicit SheetLayer(bool ready = true) : tiles_(std::size_t(across()) * down()), written_(tiles_.size(), false) {
    if (ready) {
      for (auto& t : tiles_) t = std::make_unique<Tile>();  // zeroed
    }
  }
  int width() const override { return kSheetWidth; }
  int height() const override { return kSheetHeight; }
  std::uint8_t* tileForWriting(int tx, int ty) override {
    if (tx < 0 || ty < 0 || tx >= across() || ty >= down()) return nullptr;
    const std::size_t i = std::size_t(ty) * across() + tx;
    written_[i] = true;
    if (!tiles_[i]) tiles_[i] = std::make_unique<Tile>();
    return tiles_[i]->data();
  }
  const std::uint8_t* tileForReading(int tx, int ty) const override {
    if (tx < 0 || ty < 0 || tx >= across() || ty >= down()) return nullptr;
    const std::size_t i = std::size_t(ty) * across() + tx;
    return written_[i] ? tiles_[i]->data() : nullptr;
  }
  void markDirty(int, int) override {}

 private:
  using Tile = std::array<std::uint8_t, kTileBytes>;
  static int across() { return (kSheetWidth + kTileSize - 1) / kTileSize; }
  static int down() { return (kSheetHeight + kTileSize - 1) / kTileSize; }
  std::vector<std::unique_ptr<Tile>> tiles_;
  std::vector<bool> written_;
};

// One replay of the stroke: the time of every pointer event and the dabs laid.
struct Replay {
  std::vector<double> stepMs;
  std::uint64_t dabs = 0;
};

struct Figures {
  double totalMs = 0, medianMs = 0, p99Ms = 0, worstMs = 0;
  std::uint64_t dabs = 0;
};

double percentile(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(share * double(v.size() - 1) + 0.5))];
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

Figures figuresOf(const Replay& r) {
  Figures f;
  for (double s : r.stepMs) f.totalMs += s;
  f.medianMs = percentile(r.stepMs, 0.5);
  f.p99Ms = percentile(r.stepMs, 0.99);
  f.worstMs = percentile(r.stepMs, 1.0);
  f.dabs = r.dabs;
  return f;
}

// The medians, figure by figure, of several replays of the same work.
Figures medianOf(const std::vector<Figures>& runs) {
  auto pick = [&](double Figures::*field) {
    std::vector<double> v;
    for (const Figures& f : runs) v.push_back(f.*field);
    return median(v);
  };
  Figures m;
  m.totalMs = pick(&Figures::totalMs);
  m.medianMs = pick(&Figures::medianMs);
  m.p99Ms = pick(&Figures::p99Ms);
  m.worstMs = pick(&Figures::worstMs);
  m.dabs = runs.front().dabs;
  return m;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Replay replayEngine(BrushEngine& engine, const std::vector<Sample>& stroke, bool layerReady = true) {
  SheetLayer layer(layerReady);
  Replay r;
  r.stepMs.reserve(stroke.size() + 1);
  const std::uint64_t dabsBefore = engine.dabsRendered();
  auto start = Clock::now();
  engine.beginStroke(layer, false, stroke[0].x, stroke[0].y, stroke[0].pressure);
  r.stepMs.push_back(msSince(start));
  for (std::size_t i = 1; i < stroke.size(); ++i) {
    start = Clock::now();
    engine.strokeTo(stroke[i].x, stroke[i].y, stroke[i].pressure);
    r.stepMs.push_back(msSince(start));
  }
  start = Clock::now();
  engine.endStroke();
  r.stepMs.push_back(msSince(start));
  r.dabs = engine.dabsRendered() - dabsBefore;
  return r;
}

// Our side of a matched row: the round brush given to the engine as an external brush.
Replay replayMatched(float radius, float hardness, const std::vector<Sample>& stroke, bool layerReady = true) {
  BrushEngine engine;
  engine.setExternalBrushes([&](std::string_view) -> std::optional<ExternalBrush> {
    ExternalBrush b;
    b.style.size = 2 * radius;
    b.style.hardness = hardness;
    b.style.spacing = kSpacing;
    b.style.minSize = 1.0f;
    b.style.minOpacity = kOpacityFloor;
    return b;
  });
  BrushSettings s = defaultBrushSettings();
  s.brush = "imp:matched";
  s.size = 2 * radius;
  s.colour = std::int32_t(kInk);
  engine.setBrush(s);
  return replayEngine(engine, stroke, layerReady);
}

#ifdef QUVREL_HAVE_LIBMYPAINT
// Counts the dabs the reference lays, passing each on to its surface.
MyPaintSurfaceDrawDabFunction referenceDrawDab = nullptr;
std::uint64_t referenceDabs = 0;
int countingDrawDab(MyPaintSurface* self, float x, float y, float radius, float r, float g, float b, float opaque,
                    float hardness, float alphaEraser, float aspectRatio, float angle, float lockAlpha,
                    float colorize) {
  ++referenceDabs;
  return referenceDrawDab(self, x, y, radius, r, g, b, opaque, hardness, alphaEraser, aspectRatio, angle, lockAlpha,
                          colorize);
}

// libmypaint draws nothing with a hardness of 0 (its falloff has no centre left), so the softest
// dab it can draw stands in for it.
float referenceHardness(float hardness) { return std::max(0.01f, hardness); }

Replay replayReference(float radius, float hardness, const std::vector<Sample>& stroke) {
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSheetWidth, kSheetHeight);
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  referenceDrawDab = surface->draw_dab;
  surface->draw_dab = countingDrawDab;
  referenceDabs = 0;
  MyPaintBrush* brush = mypaint_brush_new();
  mypaint_brush_from_defaults(brush);
  auto set = [&](MyPaintBrushSetting id, float v) { mypaint_brush_set_base_value(brush, id, v); };
  set(MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius));
  set(MYPAINT_BRUSH_SETTING_HARDNESS, referenceHardness(hardness));
  set(MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 0.5f / kSpacing);
  set(MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
  set(MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
  // Opacity: 1 × (floor + (1 - floor) × pressure), each dab as it is (no spacing correction),
  // plain normal blending.
  set(MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
  set(MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, kOpacityFloor);
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE, 2);
  mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE, 0, 0, 0);
  mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE, 1, 1,
                                  1 - kOpacityFloor);
  set(MYPAINT_BRUSH_SETTING_OPAQUE_LINEARIZE, 0.0f);
  set(MYPAINT_BRUSH_SETTING_PAINT_MODE, 0.0f);
  set(MYPAINT_BRUSH_SETTING_COLOR_V, float((kInk & 0xFF) / 255.0));
  mypaint_brush_new_stroke(brush);
  Replay r;
  r.stepMs.reserve(stroke.size());
  for (const Sample& s : stroke) {
    const auto start = Clock::now();
    mypaint_surface_begin_atomic(surface);
    mypaint_brush_stroke_to(brush, surface, s.x, s.y, s.pressure, 0, 0, kSampleSeconds);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
    r.stepMs.push_back(msSince(start));
  }
  r.dabs = referenceDabs;
  mypaint_brush_unref(brush);
  mypaint_surface_unref(surface);
  return r;
}
#endif

void printMatchedTable(const std::vector<Sample>& stroke, bool& shortfall) {
  std::printf("Matched round brushes (spacing %.2f of the diameter, opacity %.1f + %.1f x pressure, one thread; "
              "medians of %d runs in turns)\n\n",
              kSpacing, kOpacityFloor, 1 - kOpacityFloor, kRuns);
#ifdef QUVREL_HAVE_LIBMYPAINT
  std::printf("| radius | hardness | dabs (engine / libmypaint) | whole stroke (engine / libmypaint) | libmypaint / engine "
              "| 99th pct per event (engine / libmypaint) |\n|---|---|---|---|---|---|\n");
#else
  std::printf("| radius | hardness | dabs | whole stroke | 99th pct per event |\n|---|---|---|---|---|\n");
#endif
  for (float radius : {6.0f, 30.0f, 150.0f}) {
    for (float hardness : {1.0f, 0.5f, 0.0f}) {
      std::vector<Figures> ours;
#ifdef QUVREL_HAVE_LIBMYPAINT
      std::vector<Figures> theirs;
      for (int i = 0; i < kRuns; ++i) {
        ours.push_back(figuresOf(replayMatched(radius, hardness, stroke)));
        theirs.push_back(figuresOf(replayReference(radius, hardness, stroke)));
      }
      const Figures a = medianOf(ours), b = medianOf(theirs);
      const double ratio = b.totalMs / a.totalMs;
      const double dabGap = std::abs(double(a.dabs) - double(b.dabs)) / double(std::max<std::uint64_t>(1, b.dabs));
      std::printf("| %.0f px | %.1f | %llu / %llu | %.1f / %.1f ms | %.2f | %.3f / %.3f ms |\n", radius, hardness,
                  static_cast<unsigned long long>(a.dabs), static_cast<unsigned long long>(b.dabs), a.totalMs,
                  b.totalMs, ratio, a.p99Ms, b.p99Ms);
      if (ratio < 2.0) {
        shortfall = true;
        std::printf("  WARNING: radius %.0f, hardness %.1f: libmypaint / engine is %.2f, under 2\n", radius, hardness,
                    ratio);
      }
      if (a.p99Ms > b.p99Ms) {
        shortfall = true;
        std::printf("  WARNING: radius %.0f, hardness %.1f: our 99th-percentile event (%.3f ms) is slower than "
                    "libmypaint's (%.3f ms)\n",
                    radius, hardness, a.p99Ms, b.p99Ms);
      }
      if (dabGap > 0.02) {
        shortfall = true;
        std::printf("  WARNING: radius %.0f, hardness %.1f: the dab counts differ by %.1f %%, the work is not the same\n",
                    radius, hardness, dabGap * 100);
      }
#else
      for (int i = 0; i < kRuns; ++i) ours.push_back(figuresOf(replayMatched(radius, hardness, stroke)));
      const Figures a = medianOf(ours);
      std::printf("| %.0f px | %.1f | %llu | %.1f ms | %.3f ms |\n", radius, hardness,
                  static_cast<unsigned long long>(a.dabs), a.totalMs, a.p99Ms);
#endif
    }
  }
  // The same small brush on a layer that allocates its tiles under the pen, as a session's does.
  std::vector<Figures> cold;
  for (int i = 0; i < kRuns; ++i) cold.push_back(figuresOf(replayMatched(6, 1, stroke, false)));
  const Figures c = medianOf(cold);
  std::printf("\nRadius 6, hardness 1, on a layer that allocates each tile at its first dab: whole stroke %.1f ms, "
              "99th pct per event %.3f ms\n",
              c.totalMs, c.p99Ms);
#ifdef QUVREL_HAVE_LIBMYPAINT
  std::printf("(libmypaint's hardness 0 is drawn with %.2f, its softest dab that still paints.)\n",
              referenceHardness(0));
#else
  std::printf("\nlibmypaint: not available in this build, no reference column\n");
#endif
}

void printCatalogueTable(const std::vector<Sample>& stroke) {
  struct Row {
    const char* id;
    float size;
    const char* what;
  };
  const Row rows[] = {{"stylo", 12, "technical pen"},       {"plume", 24, "dip pen, tapered"},
                      {"pinceau", 60, "ink brush"},          {"feutre", 40, "felt pen (no build-up)"},
                      {"crayon", 12, "pencil (paper grain)"}, {"alcoolBiseau", 48, "chisel marker (elliptic)"},
                      {"huileBrosse", 60, "bristle brush (tip picture)"},
                      {"aquarelle", 80, "watercolour (wet edge)"}, {"aerographe", 120, "airbrush"},
                      {"gommeDouce", 120, "soft eraser"}};
  std::printf("\nCatalogue brushes as they are (their own dynamics, spacing and tips; medians of 3 runs)\n\n");
  std::printf("| brush | size | dabs | whole stroke | median / 99th pct / worst per event | dabs per second |\n"
              "|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    std::vector<Figures> runs;
    for (int i = 0; i < 3; ++i) {
      BrushEngine engine;
      BrushSettings s = *brushDefaults(row.id);
      s.size = row.size;
      s.stabilizer = 0;
      s.colour = std::int32_t(kInk);
      engine.setBrush(s);
      runs.push_back(figuresOf(replayEngine(engine, stroke)));
    }
    const Figures f = medianOf(runs);
    std::printf("| %s (%s) | %.0f px | %llu | %.1f ms | %.3f / %.3f / %.3f ms | %.0f |\n", row.id, row.what, row.size,
                static_cast<unsigned long long>(f.dabs), f.totalMs, f.medianMs, f.p99Ms, f.worstMs,
                f.dabs / (f.totalMs / 1000.0));
  }
}

// The other marks on the same sheet, for scale: a bucket fill of a panel that frames nearly the
// whole sheet (the worst case of a fill), and one step of a gradient over all of it.
void printOtherMarks() {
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
  std::printf("\nFill of a 400 x 300 px ellipse, gap closing 4: %.1f ms (the first fill on the sheet: %.1f ms)\n",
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
  std::printf("Gradient preview over the whole sheet: median %.1f ms per drag step, first %.1f ms\n", median(steps),
              steps.front());
  gradient.commit();
}

}  // namespace

int main(int argc, char** argv) {
  // The reference library renders with OpenMP threads; one thread keeps the comparison fair.
  setenv("OMP_NUM_THREADS", "1", 0);
  const std::string only = argc > 1 ? argv[1] : "";
  const std::vector<Sample> stroke = recordedStroke();
  std::printf("Replayed stroke: %d samples, %.1f s at %.0f Hz, on a %d x %d sheet\n\n", kSamples,
              kSamples * kSampleSeconds, 1 / kSampleSeconds, kSheetWidth, kSheetHeight);
  bool shortfall = false;
  if (only == "engine" && argc == 4) {
    // One matched row through the engine alone (for profilers): engine RADIUS HARDNESS.
    const Figures f = figuresOf(replayMatched(std::stof(argv[2]), std::stof(argv[3]), stroke));
    std::printf("engine: %llu dabs, %.1f ms, 99th pct %.3f ms\n", static_cast<unsigned long long>(f.dabs), f.totalMs,
                f.p99Ms);
    return 0;
  }
  if (only == "brush" && argc == 4) {
    // One catalogue brush alone (for profilers): brush ID SIZE.
    BrushEngine engine;
    BrushSettings s = *brushDefaults(argv[2]);
    s.size = std::stof(argv[3]);
    s.stabilizer = 0;
    engine.setBrush(s);
    const Figures f = figuresOf(replayEngine(engine, stroke));
    std::printf("%s: %llu dabs, %.1f ms, 99th pct %.3f ms\n", argv[2], static_cast<unsigned long long>(f.dabs),
                f.totalMs, f.p99Ms);
    return 0;
  }
  if (only.empty() || only == "matched") printMatchedTable(stroke, shortfall);
  if (only.empty() || only == "catalogue") printCatalogueTable(stroke);
  if (only.empty() || only == "marks") printOtherMarks();
  if (shortfall) std::printf("\nWARNING: some matched rows fall short of twice libmypaint's speed (see above)\n");
  return 0;
}
