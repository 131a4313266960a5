// Figures of the drawing session's core: compositing speed against a plain memory copy of the
// same bytes, and the memory a sheet and an undo step hold.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "brush_stroke_sample.h"
#include "core/compositor.h"
#include "core/drawing_session.h"
#include "core/parallel.h"
#include "core/session_functions.h"

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

// Sorts the timings and takes the one at half the count: the third of 5, or for 200 runs the upper
// of the two middle ones. At least one run is needed, since an empty list has no element to
// return.
template <typename F>
double medianMs(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = Clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Resident memory of this process in kB. stol skips the blanks after the label and stops at the
// unit. Where /proc does not exist, no line is read and the result is 0.
long rssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Every tile of every layer painted with translucent colour, so that each pixel really blends.
void paintAll(DrawingSession& s, int layers) {
  // Starts at 1 because a new session already has one layer; for 10 layers this adds 9.
  for (int n = 1; n < layers; ++n) engineAddLayer(s, "Calque " + std::to_string(n + 1));
  for (const auto& l : s.layers()) {
    PaintSurface* p = s.surfaceOf(l->id());
    for (int ty = 0; ty < l->rows(); ++ty)
      for (int tx = 0; tx < l->columns(); ++tx) {
        std::uint8_t* t = p->tileForWriting(tx, ty);
        for (int i = 0; i < kTileSize * kTileSize; ++i) {
          // Alpha runs from 96 to 223, so no pixel is fully clear or opaque, where blending could
          // take a shortcut. The id shifts the pattern from layer to layer: on layer 1, pixel 0
          // gets 96 + 31 = 127.
          const std::uint8_t a = static_cast<std::uint8_t>(96 + (i + l->id() * 31) % 128);
          // Each colour value is 0, half of alpha or alpha itself, so none exceeds alpha, as
          // premultiplied colour requires. This channel switches on and off every 8 pixels: with
          // layer 1, pixel 0 has 0 and pixel 8 has 135, its alpha.
          t[i * 4 + 0] = static_cast<std::uint8_t>(a * ((i >> 3) & 1));
          t[i * 4 + 1] = static_cast<std::uint8_t>(a / 2);
          t[i * 4 + 2] = static_cast<std::uint8_t>(a * ((l->id() & 1)));
          t[i * 4 + 3] = a;
        }
        // Marked after the pixels are written directly through the tile pointer.
        p->markDirty(tx, ty);
      }
  }
  s.finishDefaultLayers();
}

}  // namespace

int main() {
  constexpr int kLayers = 10;
  std::printf("Engine core figures (%d layers, every pixel translucent)\n\n", kLayers);

  {
    auto s = std::make_unique<DrawingSession>(DrawingSession::kDefaultWidth, DrawingSession::kDefaultHeight, "Couleurs");
    paintAll(*s, kLayers);
    const int T = DrawingSession::kCanvasTileSize;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(T) * T * 4);
    // The output buffer is allocated once, outside the timing, and reused by each run.
    const double tileMs = medianMs(200, [&] { s->compositeCanvasTile(3, 5, out.data()); });
    // The same bytes the composite reads, copied from ten separate buffers.
    std::vector<std::vector<std::uint8_t>> src(kLayers, std::vector<std::uint8_t>(out.size(), 1));
    // Reads ten tiles and writes all of them over the same output, as compositing ten layers into
    // one tile does.
    const double copyTileMs = medianMs(200, [&] {
      for (auto& b : src) std::memcpy(out.data(), b.data(), b.size());
    });
    std::printf("one %dx%d canvas tile:   composite %.3f ms, memcpy of the same bytes %.3f ms (ratio %.1f)\n", T, T,
                tileMs, copyTileMs, tileMs / copyTileMs);

    // Batch after batch, as the canvas fetches them.
    const double fetchMs = medianMs(5, [&] {
      // Fetching uses up the dirty marks, so each run has to set them again or it would time an
      // empty fetch. The loop has no body because the call in its condition does the work; an
      // empty batch ends it.
      engineMarkAllTilesDirty(*s);
      while (!engineDirtyTiles(*s).empty()) {
      }
    });
    // The cast comes first so that the whole product is computed in size_t, not in int.
    const std::size_t sheetBytes = static_cast<std::size_t>(s->width()) * s->height() * 4;
    const double sheetMs = medianMs(5, [&] { auto px = s->compositeSheet(false); });
    // Allocated and filled before the timing, so the copies below do not pay for it.
    std::vector<std::uint8_t> big(sheetBytes * kLayers, 1), dst(sheetBytes);
    const double copySheetMs = medianMs(5, [&] {
      for (int l = 0; l < kLayers; ++l) std::memcpy(dst.data(), big.data() + sheetBytes * l, sheetBytes);
    });
    // One destination per layer, unlike the single-core copy: jobs for different layers run at the
    // same time and must not write to the same memory.
    std::vector<std::uint8_t> dsts(sheetBytes * kLayers);
    const double copyAllCoresMs = medianMs(5, [&] {
      // 160 jobs, 16 for each layer: k / 16 is the layer and k % 16 the part, so job 37 copies
      // part 5 of layer 2.
      parallelFor(kLayers * 16, [&](int k) {
        const std::size_t part = sheetBytes / 16, off = static_cast<std::size_t>(k % 16) * part;
        // The last part takes what the division left over: 100 bytes would make 15 parts of 6 and
        // a last one of 10.
        const std::size_t len = k % 16 == 15 ? sheetBytes - off : part;
        std::memcpy(dsts.data() + sheetBytes * (k / 16) + off, big.data() + sheetBytes * (k / 16) + off, len);
      });
    });
    std::printf("whole %dx%d sheet, %.0f MB of layers: memcpy %.1f ms on one core, %.1f ms on all cores\n", s->width(),
                s->height(), sheetBytes * kLayers / 1048576.0, copySheetMs, copyAllCoresMs);
    std::printf("  composite into one sheet image (all cores): %.1f ms, ratio to memcpy on all cores %.2f\n", sheetMs,
                sheetMs / copyAllCoresMs);
    std::printf("  composite as the canvas fetches it, every 256 px tile (all cores): %.1f ms, ratio %.2f\n", fetchMs,
                fetchMs / copyAllCoresMs);
    // The layer list is built once, before the timing, so only the blending is measured. The area
    // goes straight into the one-sheet buffer, with rows of width × 4 bytes.
    const auto layers = s->compositeLayers(false);
    const double oneCoreMs = medianMs(3, [&] {
      compositeArea(layers, 0, 0, s->width(), s->height(), dst.data(), s->width() * 4);
    });
    std::printf("  composite on one core: %.1f ms, ratio to memcpy on one core %.2f\n\n", oneCoreMs, oneCoreMs / copySheetMs);
  }

  {
    // Read before the session exists, so the difference covers its creation and both added layers.
    const long before = rssKb();
    auto s = std::make_unique<DrawingSession>(4961, 7016, "Couleurs");
    engineAddLayer(*s, "Trames");
    engineAddLayer(*s, "Encrage");
    const long after = rssKb();
    // Two views of the same sheet: the session's own count, in bytes, and the growth the system
    // reports, in kB, hence the different divisors.
    std::printf("fresh A4 600 dpi sheet (4961x7016), 3 empty layers: %.2f MB held (resident grew %.2f MB)\n",
                s->memoryBytes() / 1048576.0, (after - before) / 1024.0);

    // A stroke of a 300 px brush, 300 px long.
    s->beginEdit();
    // Fetched once and used for both strokes; the current layer must not change in between. Each
    // stroke is drawn between beginEdit and endEdit, which makes it a history step of its own.
    PaintSurface* p = s->currentSurface();
    drawBrushStroke(*p, 2000, 3000, 300, 300);
    s->endEdit();
    // Can be null when there is no step, so the print below falls back to zeros.
    const HistoryStep* step = s->history().lastStep();
    std::printf("undo step of a stroke of a 300 px brush, 300 px long, on an empty layer: %zu tiles touched, %.1f KB "
                "held by the step\n",
                step ? step->changes.size() : 0, step ? step->bytes() / 1024.0 : 0.0);
    // The same stroke again, over what is now painted: the step keeps the tiles it replaced.
    s->beginEdit();
    drawBrushStroke(*p, 2000, 3010, 300, 300);
    s->endEdit();
    // Fetched again, because the second edit made a new last step.
    step = s->history().lastStep();
    std::printf("undo step of the same stroke over painted tiles: %zu tiles touched, %.1f KB held (%.1f KB per tile)\n",
                step->changes.size(), step->bytes() / 1024.0, step->bytes() / 1024.0 / step->changes.size());
    // Includes both undo steps, so it can be set against the fresh sheet's figure above.
    std::printf("the whole sheet with its history: %.2f MB\n", s->memoryBytes() / 1048576.0);
  }
  return 0;
}
