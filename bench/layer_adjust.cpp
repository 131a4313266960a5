// Figures of a layer's adjustment on a painted A4 sheet at 300 dpi (2480 × 3508): slider sweeps of
// hue, blur and outline as the editor sends them (one set of values a frame), how long the UI
// thread spends in each preview call, and how long until the view's tiles and the whole layer
// are ready after the last step. For scale, the same pixels blurred by a plain single-thread
// separable gaussian written here, against the engine's blur of the whole layer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "adjust/adjustment_preview.h"
#include "api/worker_pool.h"
#include "core/drawing_session.h"
#include "core/session_functions.h"

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 2480, kHeight = 3508, kSteps = 60;
constexpr double kFrameMs = 1000.0 / 60, kUiBudgetMs = 8;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Ink-like strokes over the whole layer: opaque lines on transparency with soft edges, so that
// blur and outline have edges to work on everywhere.
void paintLayer(DrawingSession& s) {
  const auto& layer = *s.layers().front();
  PaintSurface* p = s.surfaceOf(layer.id());
  for (int ty = 0; ty < layer.rows(); ++ty)
    for (int tx = 0; tx < layer.columns(); ++tx) {
      std::uint8_t* t = p->tileForWriting(tx, ty);
      for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x) {
          const int gx = tx * kTileSize + x, gy = ty * kTileSize + y;
          const double wave = std::sin(gx * 0.021 + std::sin(gy * 0.013) * 3.0) * 40.0 + (gy % 90) - 45.0;
          const double cover = std::clamp(4.0 - std::abs(wave), 0.0, 1.0);
          const auto a = static_cast<std::uint8_t>(std::lround(cover * 255));
          std::uint8_t* px = t + (y * kTileSize + x) * 4;
          px[0] = static_cast<std::uint8_t>(a * 40 / 255);
          px[1] = static_cast<std::uint8_t>(a * 30 / 255);
          px[2] = static_cast<std::uint8_t>(a * 90 / 255);
          px[3] = a;
        }
      p->markDirty(tx, ty);
    }
  s.finishDefaultLayers();
}

// A plain separable gaussian of premultiplied RGBA floats, one thread, direct convolution with
// the same spread as the engine's blur value (sigma = value / 2, kernel to 3 sigma).
double plainBlurMs(const DrawingSession& s, float value) {
  const float sigma = value / 2;
  const int r = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> kernel(2 * r + 1);
  float sum = 0;
  for (int i = -r; i <= r; ++i) sum += kernel[i + r] = std::exp(-0.5f * i * i / (sigma * sigma));
  for (float& k : kernel) k /= sum;
  const Layer& layer = *s.layers().front();
  std::vector<float> a(static_cast<std::size_t>(kWidth) * kHeight * 4), b(a.size());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const TilePtr& t = layer.tile((y / kTileSize) * layer.columns() + x / kTileSize);
      for (int c = 0; c < 4; ++c)
        a[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c] =
            t ? t->px[((y % kTileSize) * kTileSize + x % kTileSize) * 4 + c] / 255.0f : 0.0f;
    }
  const auto start = Clock::now();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = -r; k <= r; ++k) {
        const int xx = x + k;
        if (xx < 0 || xx >= kWidth) continue;
        const float* q = &a[(static_cast<std::size_t>(y) * kWidth + xx) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += q[c] * kernel[k + r];
      }
      for (int c = 0; c < 4; ++c) b[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c] = acc[c];
    }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = -r; k <= r; ++k) {
        const int yy = y + k;
        if (yy < 0 || yy >= kHeight) continue;
        const float* q = &b[(static_cast<std::size_t>(yy) * kWidth + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += q[c] * kernel[k + r];
      }
      for (int c = 0; c < 4; ++c) a[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c] = acc[c];
    }
  const double ms = msSince(start);
  volatile float keep = a[a.size() / 2];
  (void)keep;
  return ms;
}

struct Sweep {
  const char* name;
  float LayerAdjustments::*field;
  float from, to;
};

struct Figures {
  double medianCallMs = 0, worstCallMs = 0, seenMs = 0, wholeMs = 0, keepMs = 0;
  std::size_t seen = 0, total = 0;
};

// A sweep as the editor sends it: one set of values a frame, the finished tiles taken in each
// frame; then, after the last step, the wait until the view's squares and all squares are done.
Figures sweep(DrawingSession& s, AdjustmentPreview& preview, const Sweep& w, bool keepAtEnd) {
  preview.start(s.layers().front()->id());
  Figures f;
  std::vector<double> calls;
  LayerAdjustments v{};
  v.outlineColour = static_cast<std::int32_t>(0xFFFF0000u);
  v.shadowColour = static_cast<std::int32_t>(0xFF000000u);
  for (int step = 1; step <= kSteps; ++step) {
    v.*(w.field) = w.from + (w.to - w.from) * step / kSteps;
    const auto frame = Clock::now();
    preview.preview(v);
    calls.push_back(msSince(frame));
    preview.takeFinished();
    (void)engineDirtyTiles(s);
    const double left = kFrameMs - msSince(frame);
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
  }
  const auto last = Clock::now();
  for (;;) {
    const AdjustmentPreview::Progress p = preview.progress();
    if (f.seenMs == 0 && p.finished >= p.seen) f.seenMs = msSince(last);
    if (p.finished >= p.total) {
      f.wholeMs = msSince(last);
      f.seen = p.seen;
      f.total = p.total;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  preview.takeFinished();
  (void)engineDirtyTiles(s);
  std::sort(calls.begin(), calls.end());
  f.medianCallMs = calls[calls.size() / 2];
  f.worstCallMs = calls.back();
  const auto keep = Clock::now();
  if (keepAtEnd)
    preview.keep();
  else
    preview.drop();
  f.keepMs = msSince(keep);
  (void)engineDirtyTiles(s);
  return f;
}

}  // namespace

int main() {
  auto session = std::make_unique<DrawingSession>(kWidth, kHeight, "Encrage");
  DrawingSession& s = *session;
  paintLayer(s);
  // A canvas of 1600 × 1000 zoomed in twice from the fitted sheet: part of the sheet in view.
  s.view().setViewportSize(1600, 1000);
  s.view().fit();
  s.view().zoomAt(800, 500, 2.0);
  (void)engineDirtyTiles(s);

  const int workers = previewWorkerCount();
  WorkerPool pool(static_cast<unsigned>(workers));
  AdjustmentPreview preview(s, [&pool](std::function<void()> job) { return pool.submit(std::move(job)); }, workers);

  std::printf("layer %d x %d, painted everywhere; %d preview threads; %d steps a sweep, one a frame (%.1f ms)\n",
              kWidth, kHeight, workers, kSteps, kFrameMs);
  std::printf("%-12s %10s %10s %12s %12s %10s %9s\n", "sweep", "call med", "call max", "view ready", "all ready",
              "apply", "squares");
  const Sweep sweeps[] = {
      {"hue", &LayerAdjustments::hue, -180, 180},
      {"blur 30", &LayerAdjustments::blur, 0, 30},
      {"outline 30", &LayerAdjustments::outline, 0, 30},
  };
  bool slow = false;
  double engineBlurMs = 0;
  for (const Sweep& w : sweeps) {
    const bool isBlur = w.field == &LayerAdjustments::blur;
    const Figures f = sweep(s, preview, w, false);
    if (isBlur) engineBlurMs = f.wholeMs;
    std::printf("%-12s %8.3f ms %8.3f ms %9.1f ms %9.1f ms %7.1f ms %4zu/%zu\n", w.name, f.medianCallMs, f.worstCallMs,
                f.seenMs, f.wholeMs, f.keepMs, f.seen, f.total);
    slow = slow || f.worstCallMs > kUiBudgetMs;
  }
  // Kept once: apply waits for the whole result of the last values.
  const Figures kept = sweep(s, preview, sweeps[1], true);
  std::printf("blur 30 applied: %.1f ms in apply after the sweep\n", kept.keepMs);

  const double plain = plainBlurMs(s, 30);
  std::printf("whole layer, blur 30: engine %.1f ms on %d threads (from the last step), plain separable gaussian "
              "%.1f ms on one thread; ratio plain/engine %.2f\n",
              engineBlurMs, workers, plain, engineBlurMs > 0 ? plain / engineBlurMs : 0.0);
  if (slow) std::printf("WARNING: a preview call held the UI thread more than %.0f ms\n", kUiBudgetMs);
  pool.shutdown();
  return 0;
}
