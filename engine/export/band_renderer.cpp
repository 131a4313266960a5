#include "export/band_renderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>

#include "core/compositor.h"
#include "core/parallel.h"

namespace quvrel::engine {

namespace {

constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;
constexpr int kChunkRows = 64;
constexpr std::size_t kBandBytes = 32u << 20;
constexpr int kFirstBandRows = 2 * kChunkRows;

// The source pixels and weights that make each output pixel along one axis: bilinear when the
// sheet is enlarged, the average of the covered area when it is shrunk.
struct Taps {
  std::vector<int> first;   // per output pixel, its first source pixel
  std::vector<int> offset;  // per output pixel, where its weights start in `weights`
  std::vector<int> count;
  std::vector<std::int32_t> weights;
  int lowest = 0;   // the source pixels used, lowest to highest
  int highest = -1;
};

Taps tapsFor(int outFrom, int outTo, double origin, double size, int sourceSize) {
  Taps t;
  const double scale = size / sourceSize;  // output pixels per source pixel
  t.lowest = sourceSize;
  std::vector<double> w;
  for (int o = outFrom; o < outTo; ++o) {
    w.clear();
    int first = 0;
    if (scale >= 1.0) {
      const double u = (o + 0.5 - origin) / scale - 0.5;
      int i0 = static_cast<int>(std::floor(u));
      const double f = u - i0;
      if (i0 < 0) {
        first = 0;
        w = {1.0};
      } else if (i0 >= sourceSize - 1) {
        first = sourceSize - 1;
        w = {1.0};
      } else {
        first = i0;
        w = {1.0 - f, f};
      }
    } else {
      const double u0 = std::clamp((o - origin) / scale, 0.0, static_cast<double>(sourceSize));
      const double u1 = std::clamp((o + 1 - origin) / scale, 0.0, static_cast<double>(sourceSize));
      first = std::min(static_cast<int>(std::floor(u0)), sourceSize - 1);
      const int last = std::max(first, static_cast<int>(std::ceil(u1)) - 1);
      for (int i = first; i <= last; ++i) w.push_back(std::max(0.0, std::min(u1, i + 1.0) - std::max(u0, double(i))));
    }
    // Weights in fixed point that add up to exactly one; zero weights at the ends are dropped.
    while (w.size() > 1 && w.back() <= 1e-9) w.pop_back();
    while (w.size() > 1 && w.front() <= 1e-9) {
      w.erase(w.begin());
      ++first;
    }
    double total = 0;
    for (double x : w) total += x;
    if (total <= 0) w.assign(1, total = 1.0);
    t.first.push_back(first);
    t.offset.push_back(static_cast<int>(t.weights.size()));
    t.count.push_back(static_cast<int>(w.size()));
    std::int32_t sum = 0;
    std::size_t largest = t.weights.size();
    for (double x : w) {
      const auto q = static_cast<std::int32_t>(std::lround(x / total * kWeightOne));
      if (largest == t.weights.size() || q > t.weights[largest]) largest = t.weights.size();
      t.weights.push_back(q);
      sum += q;
    }
    t.weights[largest] += kWeightOne - sum;
    t.lowest = std::min(t.lowest, first);
    t.highest = std::max(t.highest, first + static_cast<int>(w.size()) - 1);
  }
  return t;
}

inline std::uint8_t weighted(std::int32_t acc) {
  return static_cast<std::uint8_t>(std::clamp((acc + (kWeightOne >> 1)) >> kWeightBits, 0, 255));
}

// The output pixels whose centres lie inside `target` along one axis.
void covered(double origin, double size, int& from, int& to) {
  from = static_cast<int>(std::ceil(origin - 0.5));
  to = static_cast<int>(std::ceil(origin + size - 0.5));
}

// The sheet's composite over `area` of the output (premultiplied, transparent outside the sheet),
// into `out` of area.width() pixels per row. Only the source rows the area needs are composited,
// one tile row at a time.
void resampleSheet(const PlacedSheet& placed, const QRect& area, std::uint8_t* out) {
  const ExportSheet& sheet = *placed.sheet;
  const DrawingSession& session = *sheet.layers;
  const auto layers = session.compositeLayers(true);
  const int sw = sheet.width, sh = sheet.height;
  const QRectF& target = placed.target;
  const std::size_t outStride = static_cast<std::size_t>(area.width()) * 4;

  const bool identity = target.width() == sw && target.height() == sh && target.left() == std::floor(target.left()) &&
                        target.top() == std::floor(target.top());
  if (identity) {
    const int sx0 = area.left() - static_cast<int>(target.left());
    const int sy0 = area.top() - static_cast<int>(target.top());
    const int x0 = sx0 / kTileSize * kTileSize;
    const int stripWidth = sx0 + area.width() - x0;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripWidth) * kTileSize * 4);
    for (int y0 = sy0 / kTileSize * kTileSize; y0 < sy0 + area.height(); y0 += kTileSize) {
      compositeArea(layers, x0, y0, stripWidth, kTileSize, strip.data(), stripWidth * 4);
      for (int r = std::max(y0, sy0); r < std::min(y0 + kTileSize, sy0 + area.height()); ++r)
        std::memcpy(out + static_cast<std::size_t>(r - sy0) * outStride,
                    strip.data() + (static_cast<std::size_t>(r - y0) * stripWidth + (sx0 - x0)) * 4, outStride);
    }
    return;
  }

  const Taps tx = tapsFor(area.left(), area.left() + area.width(), target.left(), target.width(), sw);
  const Taps ty = tapsFor(area.top(), area.top() + area.height(), target.top(), target.height(), sh);
  const int x0 = tx.lowest / kTileSize * kTileSize;
  const int stripWidth = tx.highest + 1 - x0;
  const int rows = ty.highest + 1 - ty.lowest;
  // The needed source rows, each already resampled across.
  std::vector<std::uint8_t> across(static_cast<std::size_t>(rows) * outStride);
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripWidth) * kTileSize * 4);
  for (int y0 = ty.lowest / kTileSize * kTileSize; y0 <= ty.highest; y0 += kTileSize) {
    compositeArea(layers, x0, y0, stripWidth, kTileSize, strip.data(), stripWidth * 4);
    for (int r = std::max(y0, ty.lowest); r < std::min(y0 + kTileSize, ty.highest + 1); ++r) {
      const std::uint8_t* src = strip.data() + static_cast<std::size_t>(r - y0) * stripWidth * 4;
      std::uint8_t* dst = across.data() + static_cast<std::size_t>(r - ty.lowest) * outStride;
      for (int x = 0; x < area.width(); ++x) {
        const std::int32_t* w = &tx.weights[static_cast<std::size_t>(tx.offset[static_cast<std::size_t>(x)])];
        const std::uint8_t* s = src + (tx.first[static_cast<std::size_t>(x)] - x0) * 4;
        std::int32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        for (int k = 0; k < tx.count[static_cast<std::size_t>(x)]; ++k, s += 4) {
          a0 += s[0] * w[k];
          a1 += s[1] * w[k];
          a2 += s[2] * w[k];
          a3 += s[3] * w[k];
        }
        dst[x * 4] = weighted(a0);
        dst[x * 4 + 1] = weighted(a1);
        dst[x * 4 + 2] = weighted(a2);
        dst[x * 4 + 3] = weighted(a3);
      }
    }
  }
  std::vector<std::int32_t> acc(static_cast<std::size_t>(area.width()) * 4);
  for (int y = 0; y < area.height(); ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    const std::int32_t* w = &ty.weights[static_cast<std::size_t>(ty.offset[static_cast<std::size_t>(y)])];
    for (int k = 0; k < ty.count[static_cast<std::size_t>(y)]; ++k) {
      const std::uint8_t* src =
          across.data() + static_cast<std::size_t>(ty.first[static_cast<std::size_t>(y)] + k - ty.lowest) * outStride;
      const std::int32_t wk = w[k];
      for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += src[i] * wk;
    }
    std::uint8_t* dst = out + static_cast<std::size_t>(y) * outStride;
    for (std::size_t i = 0; i < acc.size(); ++i) dst[i] = weighted(acc[i]);
  }
}

QImage viewOf(std::uint8_t* pixels, int width, int height, std::size_t stride) {
  return QImage(pixels, width, height, static_cast<qsizetype>(stride), QImage::Format_RGBA8888_Premultiplied);
}

void drawPlaced(const PlacedSheet& placed, const QRect& area, std::uint8_t* out, std::size_t stride) {
  int x0, x1, y0, y1;
  covered(placed.target.left(), placed.target.width(), x0, x1);
  covered(placed.target.top(), placed.target.height(), y0, y1);
  const QRect part = area.intersected(QRect(x0, y0, x1 - x0, y1 - y0));
  if (part.isEmpty()) return;
  const ExportSheet& sheet = *placed.sheet;
  const std::size_t partStride = static_cast<std::size_t>(part.width()) * 4;
  // resampleSheet writes every pixel of the part; an empty sheet leaves it clear.
  const std::size_t partBytes = partStride * static_cast<std::size_t>(part.height());
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[partBytes]);
  if (sheet.layers)
    resampleSheet(placed, part, pixels.get());
  else
    std::memset(pixels.get(), 0, partBytes);

  if (!sheet.overlays.empty()) {
    QImage view = viewOf(pixels.get(), part.width(), part.height(), partStride);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(placed.target.left() - part.left(), placed.target.top() - part.top());
    painter.scale(placed.target.width() / sheet.width, placed.target.height() / sheet.height);
    for (const auto& overlay : sheet.overlays) overlay->paint(painter);
  }

  if (!placed.clip.isEmpty()) {
    QImage mask(part.width(), part.height(), QImage::Format_Alpha8);
    mask.fill(0);
    {
      QPainter painter(&mask);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0, 0, 0, 255));
      painter.drawPolygon(placed.clip.translated(-part.left(), -part.top()));
    }
    for (int y = 0; y < part.height(); ++y) {
      const uchar* m = mask.constScanLine(y);
      std::uint8_t* p = pixels.get() + static_cast<std::size_t>(y) * partStride;
      for (int x = 0; x < part.width(); ++x, p += 4) {
        const unsigned k = m[x];
        if (k == 255) continue;
        for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>((p[c] * k + 127) / 255);
      }
    }
  }

  for (int y = 0; y < part.height(); ++y)
    blendPixels(out + static_cast<std::size_t>(part.top() - area.top() + y) * stride +
                    static_cast<std::size_t>(part.left() - area.left()) * 4,
                pixels.get() + static_cast<std::size_t>(y) * partStride, part.width(), BlendMode::Normal, 1.0f,
                false);
}

}  // namespace

void renderArea(const ExportPicture& picture, const QRect& area, std::uint8_t* out, std::size_t stride,
                const RenderScope& scope) {
  for (int y = 0; y < area.height(); ++y)
    std::memset(out + static_cast<std::size_t>(y) * stride, scope.paper && picture.paper ? 0xFF : 0,
                static_cast<std::size_t>(area.width()) * 4);
  for (int i = 0; i < static_cast<int>(picture.sheets.size()); ++i)
    if (scope.onlySheet < 0 || scope.onlySheet == i)
      drawPlaced(picture.sheets[static_cast<std::size_t>(i)], area, out, stride);
  if (!scope.lines || picture.lines.empty()) return;
  QImage view = viewOf(out, area.width(), area.height(), stride);
  QPainter painter(&view);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(-area.left(), -area.top());
  painter.setBrush(Qt::NoBrush);
  for (const VectorLine& line : picture.lines) {
    painter.setPen(QPen(Qt::black, line.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    if (line.closed)
      painter.drawPolygon(line.points);
    else
      painter.drawPolyline(line.points);
  }
}

void renderRows(const ExportPicture& picture, const QRect& area, int y, int rows, std::uint8_t* out,
                const RenderScope& scope) {
  const std::size_t stride = static_cast<std::size_t>(area.width()) * 4;
  const int chunks = (rows + kChunkRows - 1) / kChunkRows;
  parallelFor(chunks, [&](int c) {
    const int top = y + c * kChunkRows;
    const int n = std::min(kChunkRows, y + rows - top);
    renderArea(picture, QRect(area.left(), top, area.width(), n), out + static_cast<std::size_t>(top - y) * stride,
               stride, scope);
  });
}

int bandRowsFor(int width) {
  const std::size_t rowBytes = static_cast<std::size_t>(std::max(1, width)) * 4;
  const int rows = static_cast<int>(kBandBytes / rowBytes) / kChunkRows * kChunkRows;
  return std::clamp(rows, kChunkRows, 16 * kChunkRows);
}

void forEachBand(const ExportPicture& picture, const QRect& area, const RenderScope& scope, PixelLayout layout,
                 int inkBit, const BandConsumer& consume) {
  if (area.isEmpty()) return;
  const int bandRows = std::min(bandRowsFor(area.width()), area.height());
  const std::size_t rowBytes = rowBytesOf(layout, area.width());
  // Left uncleared: the drawing threads write every byte of a band (and touch its pages first).
  const std::size_t bandBytes = rowBytes * static_cast<std::size_t>(bandRows);
  std::unique_ptr<std::uint8_t[]> buffers[2] = {std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bandBytes]),
                                                std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bandBytes])};
  const int bottom = area.top() + area.height();
  // Each block is drawn and converted by the core that draws it, so the consumer only encodes. A
  // band of few rows is cut across as well, in whole tiles, so that all cores share it.
  auto draw = [&](int buffer, int y, int rows, bool onAllCores) {
    const int rowBlocks = (rows + kChunkRows - 1) / kChunkRows;
    const int tileColumns = (area.width() + kTileSize - 1) / kTileSize;
    const int columnBlocks = onAllCores ? std::clamp(parallelWidth() / rowBlocks, 1, tileColumns) : 1;
    const int blockWidth = (tileColumns + columnBlocks - 1) / columnBlocks * kTileSize;
    const int blocks = (area.width() + blockWidth - 1) / blockWidth;
    const auto block = [&](int c) {
      const int top = y + c / blocks * kChunkRows;
      const int n = std::min(kChunkRows, y + rows - top);
      const int left = c % blocks * blockWidth;
      const int width = std::min(blockWidth, area.width() - left);
      const std::size_t stride = static_cast<std::size_t>(width) * 4;
      // renderArea fills every byte: no need to clear the block first.
      std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[stride * static_cast<std::size_t>(n)]);
      renderArea(picture, QRect(area.left() + left, top, width, n), pixels.get(), stride, scope);
      // Blocks start at whole tiles, so a packed row's block starts at a whole byte.
      std::uint8_t* out = buffers[buffer].get() + static_cast<std::size_t>(top - y) * rowBytes + rowBytesOf(layout, left);
      for (int r = 0; r < n; ++r)
        convertRow(pixels.get() + static_cast<std::size_t>(r) * stride, width, layout,
                   out + static_cast<std::size_t>(r) * rowBytes, inkBit);
    };
    if (onAllCores)
      parallelFor(rowBlocks * blocks, block);
    else
      for (int c = 0; c < rowBlocks * blocks; ++c) block(c);
  };
  // This thread draws a small first band itself while the second is drawn on all cores, so that
  // the consumer starts at once; from then on each band is drawn while the consumer takes the
  // one before. `next` is declared after the buffers: a failing consumer or first band waits, as
  // it leaves, for the band being drawn into them.
  int y = area.top();
  int rows = std::min({bottom - y, bandRows, kFirstBandRows});
  int following = std::min(bandRows, bottom - y - rows);
  std::future<void> next;
  if (following > 0) next = std::async(std::launch::async, draw, 1, y + rows, following, true);
  draw(0, y, rows, false);
  for (int current = 0; rows > 0; current = 1 - current) {
    consume(buffers[current].get(), y, rows, rowBytes);
    y += rows;
    rows = following;
    if (rows <= 0) break;
    next.get();
    following = std::min(bandRows, bottom - y - rows);
    if (following > 0) next = std::async(std::launch::async, draw, current, y + rows, following, true);
  }
}

}  // namespace quvrel::engine
