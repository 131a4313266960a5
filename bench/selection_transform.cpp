// Figures of a selection being transformed: one step of a handle drag (scale, turn, corner
// distortion) and the placing, for a 1200 × 1600 px selection of painted pixels on the default
// sheet, beside QPainter::drawImage of the same pixels through the same QTransform into a QImage.
//
// One drag step is what the editor does at each pointer move: the engine computes the transform
// from the handle drag (engineTransformSelection) and places the floating piece again
// (enginePlaceSelection), which lays the layer's tiles with the piece's hole back where the piece
// left and resamples the piece bilinearly into every tile it reaches. QPainter gets the same
// work: the area of the previous and the new placing copied back from the layer with the hole,
// then the piece drawn over it with smooth transformation; once on one thread, and once in
// horizontal bands on as many threads as the engine uses.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "selection/piece_placement.h"

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLeft = 640, kTop = 900, kWidth = 1200, kHeight = 1600;
constexpr int kSteps = 60;
constexpr double kFrameMs = 16.0;

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// A page of drawing: every pixel painted, with the variety of real strokes and tones so that
// nothing is uniform enough to be cheap.
void paintSheet(DrawingSessionObject& sheet) {
  DrawingSession& s = sheet.session();
  PaintSurface& layer = *s.currentSurface();
  const Layer& l = *s.findLayer(s.currentLayerId());
  for (int ty = 0; ty < l.rows(); ++ty)
    for (int tx = 0; tx < l.columns(); ++tx) {
      std::uint8_t* t = layer.tileForWriting(tx, ty);
      for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x) {
          const int X = tx * kTileSize + x, Y = ty * kTileSize + y;
          const std::uint8_t a = std::uint8_t(160 + (X * 7 + Y * 13) % 96);
          std::uint8_t* p = t + (y * kTileSize + x) * 4;
          p[0] = std::uint8_t(a * ((X / 9 + Y / 17) % 2 ? 1.0 : 0.4));
          p[1] = std::uint8_t(a * ((X ^ Y) & 255) / 255);
          p[2] = std::uint8_t(a * ((X * Y) % 251) / 251);
          p[3] = a;
        }
      layer.markDirty(tx, ty);
    }
  s.finishDefaultLayers();
  s.takeDirtyTiles();
}

struct Drag {
  const char* name;
  int handle;
  bool distort;
  std::function<PointF(int step)> pointer;  // canvas pixels, which are the sheet's here
};

struct StepFigures {
  std::vector<double> dragMs;    // transform + place
  std::vector<double> fetchMs;   // the canvas tiles the step made dirty, composited
  std::vector<double> tiles;     // canvas tiles fetched
  std::vector<QTransform> maps;  // where each step placed the piece, for QPainter
};

// Every canvas tile waiting, fetched batch after batch as the canvas does; answers how many came.
std::size_t fetchWaitingTiles(const std::shared_ptr<DrawingSessionObject>& sheet) {
  std::size_t count = 0;
  for (auto batch = engineDirtyTiles(sheet); !batch.empty(); batch = engineDirtyTiles(sheet)) count += batch.size();
  return count;
}

StepFigures runDrag(const std::shared_ptr<DrawingSessionObject>& sheet, const Drag& drag) {
  StepFigures f;
  enginePlaceSelection(sheet, identityTransform());
  fetchWaitingTiles(sheet);
  const TransformSettings start = identityTransform();
  const PointF from = drag.pointer(0);
  for (int i = 1; i <= kSteps; ++i) {
    const PointF to = drag.pointer(i);
    const auto a = Clock::now();
    const TransformSettings t =
        engineTransformSelection(sheet, start, drag.handle, float(from.x), float(from.y), float(to.x), float(to.y),
                                 false, drag.distort);
    enginePlaceSelection(sheet, t);
    f.dragMs.push_back(msSince(a));
    const auto b = Clock::now();
    f.tiles.push_back(double(fetchWaitingTiles(sheet)));
    f.fetchMs.push_back(msSince(b));
    f.maps.push_back(PiecePlacement{{kLeft, kTop, kWidth, kHeight}, t}.pieceToSheet());
  }
  return f;
}

// The layer with the piece's hole, and the piece, as QPainter's fastest formats hold them.
struct PainterImages {
  QImage base;
  QImage piece;
};

PainterImages painterImages(DrawingSession& s) {
  const Layer& l = *s.findLayer(s.currentLayerId());
  QImage rgba(s.width(), s.height(), QImage::Format_RGBA8888_Premultiplied);
  for (int y = 0; y < s.height(); ++y)
    for (int tx = 0; tx < l.columns(); ++tx) {
      const std::uint8_t* t = l.tileForReading(tx, y / kTileSize);
      const int w = std::min(kTileSize, s.width() - tx * kTileSize);
      std::uint8_t* row = rgba.scanLine(y) + tx * kTileSize * 4;
      if (t)
        std::memcpy(row, t + (y % kTileSize) * kTileSize * 4, std::size_t(w) * 4);
      else
        std::memset(row, 0, std::size_t(w) * 4);
    }
  PainterImages out;
  out.piece = rgba.copy(kLeft, kTop, kWidth, kHeight).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  out.base = rgba.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out.base);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.fillRect(kLeft, kTop, kWidth, kHeight, Qt::transparent);
  return out;
}

// One step on QPainter's side over rows [top, bottom) of the destination: the previous and the
// new placing's area copied back from the base, then the piece drawn through the map.
void painterStep(QImage& target, const PainterImages& images, const QTransform& map, const QRect& area, int top,
                 int bottom) {
  QImage band(target.scanLine(top), target.width(), bottom - top, int(target.bytesPerLine()), target.format());
  QPainter p(&band);
  p.translate(0, -top);
  p.setClipRect(QRect(0, top, target.width(), bottom - top));
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(area, images.base, area);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(map, true);
  p.drawImage(0, 0, images.piece);
}

std::vector<double> runPainter(const PainterImages& images, const std::vector<QTransform>& maps, int threads) {
  QImage target = images.base.copy();
  std::vector<double> ms;
  QRect previous = QRect(kLeft, kTop, kWidth, kHeight);
  for (const QTransform& map : maps) {
    const QRect placed = map.mapRect(QRectF(0, 0, kWidth, kHeight)).toAlignedRect().adjusted(-1, -1, 1, 1);
    const QRect area = (placed | previous) & target.rect();
    const auto a = Clock::now();
    if (threads <= 1) {
      painterStep(target, images, map, area, 0, target.height());
    } else {
      std::vector<std::thread> pool;
      const int rows = (area.height() + threads - 1) / threads;
      for (int k = 0; k < threads; ++k) {
        const int top = area.top() + k * rows, bottom = std::min(area.bottom() + 1, top + rows);
        if (bottom <= top) continue;
        pool.emplace_back([&, top, bottom] { painterStep(target, images, map, area, top, bottom); });
      }
      for (auto& t : pool) t.join();
    }
    ms.push_back(msSince(a));
    previous = placed;
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int threads = int(std::min(16u, std::max(1u, std::thread::hardware_concurrency())));
  auto sheet = engineNewSheet(DrawingSession::kDefaultWidth, DrawingSession::kDefaultHeight, "Couleurs");
  DrawingSession& s = sheet->session();
  engineSetViewportSize(sheet, float(s.width()), float(s.height()));
  paintSheet(*sheet);
  std::printf("Selection transform on the %d x %d sheet: a %d x %d px selection of painted pixels, %d steps per "
              "drag, medians (worst)\n",
              s.width(), s.height(), kWidth, kHeight, kSteps);
  std::printf("engine: all cores (%d threads); QPainter::drawImage with smooth transformation into an ARGB32 "
              "premultiplied QImage of the sheet, on 1 thread and in bands on %d threads\n\n",
              threads, threads);

  engineSelectRect(sheet, kLeft, kTop, kLeft + kWidth, kTop + kHeight);
  // The piece floats from the first placing on.
  enginePlaceSelection(sheet, [] {
    TransformSettings t = identityTransform();
    t.moveX = 1;
    return t;
  }());
  const PainterImages images = painterImages(s);

  const PointF corner{kLeft + kWidth, kTop + kHeight};
  const PointF centre{kLeft + kWidth / 2.0, kTop + kHeight / 2.0};
  const std::optional<SelectionOutline> box = engineSelectionCompanion(sheet);
  const PointF knob{box->value2, box->value3};
  const double radius = std::hypot(knob.x - centre.x, knob.y - centre.y);
  const Drag drags[] = {
      {"scale (bottom right corner)", 5, false, [&](int i) { return PointF{corner.x + 4.0 * i, corner.y + 3.0 * i}; }},
      {"turn (knob, 0 to 45 degrees)", 10, false,
       [&](int i) {
         const double a = -std::numbers::pi / 2 + std::numbers::pi / 4 * i / kSteps;
         return PointF{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
       }},
      {"corner distortion (top right)", 3, true,
       [&](int i) { return PointF{kLeft + kWidth + 5.0 * i, kTop - 3.0 * i}; }},
  };

  bool slow = false;
  std::printf("%-32s %-18s %-18s %-18s %-18s %-9s %-9s %s\n", "drag", "engine step", "canvas fetch", "QPainter 1 thr",
              "QPainter bands", "tiles", "vs 1 thr", "vs bands");
  for (const Drag& d : drags) {
    const StepFigures f = runDrag(sheet, d);
    const std::vector<double> one = runPainter(images, f.maps, 1);
    const std::vector<double> bands = runPainter(images, f.maps, threads);
    const double step = median(f.dragMs);
    std::printf("%-32s %6.2f (%6.2f) ms  %6.2f (%6.2f) ms  %6.2f (%6.2f) ms  %6.2f (%6.2f) ms  %-9.0f %-9.2f %.2f\n",
                d.name, step, worst(f.dragMs), median(f.fetchMs), worst(f.fetchMs), median(one), worst(one),
                median(bands), worst(bands), median(f.tiles), median(one) / step, median(bands) / step);
    if (step > kFrameMs) {
      slow = true;
      std::printf("  WARNING: %s: a drag step takes %.2f ms, over a frame (%.0f ms)\n", d.name, step, kFrameMs);
    }
  }

  // Placing for good: the floating piece handed to the layer as one history step.
  std::vector<double> place, undo;
  engineUndo(sheet);  // the piece of the drags goes back where it was taken
  for (int run = 0; run < 9; ++run) {
    engineSelectRect(sheet, kLeft, kTop, kLeft + kWidth, kTop + kHeight);
    TransformSettings t = identityTransform();
    t.scaleX = 1.1f;
    t.rotation = 12;
    t.corners = {0, 0, 40, -20, 0, 0, 0, 0};
    enginePlaceSelection(sheet, t);
    fetchWaitingTiles(sheet);
    auto a = Clock::now();
    engineReleaseSelection(sheet);
    place.push_back(msSince(a));
    engineClearSelection(sheet);
    a = Clock::now();
    engineUndo(sheet);
    undo.push_back(msSince(a));
    fetchWaitingTiles(sheet);
  }
  std::printf("\nplacing for good (one history step): %.2f (%.2f) ms; its undo %.2f (%.2f) ms\n", median(place),
              worst(place), median(undo), worst(undo));
  if (slow) std::printf("\nWARNING: some drag steps take longer than a frame (see above)\n");
  return 0;
}
