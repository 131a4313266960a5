/*
 * Resolves a filter name to either a 4 by 5 colour matrix or a Gaussian blur, and applies such a
 * filter to a QImage in place. The matrix path works pixel by pixel on unpremultiplied colour; the
 * blur path averages premultiplied pixels along rows, then columns. Both convert the caller's
 * image to premultiplied ARGB32 first, because they read scan lines as QRgb.
 */
#include "canvas/view_filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quvrel {

std::optional<ViewFilter> viewFilterNamed(const QString& name) {
  if (name == QLatin1String("gris")) {
    // The weights add up to 1, so a grey pixel keeps its value.
    const double r = 0.2126, g = 0.7152, b = 0.0722;
    return ColourMatrix{r, g, b, 0, 0, r, g, b, 0, 0, r, g, b, 0, 0, 0, 0, 0, 1, 0};
  }
  if (name == QLatin1String("valeurs")) {
    // The weights add up to 2.2, which steepens contrast around mid-grey: grey 128 gives 2.2 * 128
    // - 153 = 128.6, stored as 129, while greys up to 69 end at 0 and from 186 at 255.
    const double r = 0.468, g = 1.573, b = 0.159, o = -153.0;
    return ColourMatrix{r, g, b, 0, o, r, g, b, 0, o, r, g, b, 0, o, 0, 0, 0, 1, 0};
  }
  if (name == QLatin1String("flou")) return GaussianBlur{4.0};
  if (name == QLatin1String("daltonien"))
    return ColourMatrix{0.625, 0.375, 0, 0, 0, 0.7, 0.3, 0, 0, 0, 0, 0.3, 0.7, 0, 0, 0, 0, 0, 1, 0};
  return std::nullopt;
}

void applyColourMatrix(QImage& image, const ColourMatrix& m) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  auto channel = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The matrix expects straight colour; on premultiplied values the constant offset would
      // weigh too much in translucent pixels.
      const QRgb c = qUnpremultiply(line[x]);
      const double in[5] = {double(qRed(c)), double(qGreen(c)), double(qBlue(c)), double(qAlpha(c)), 1.0};
      int out[4];
      for (int row = 0; row < 4; ++row) {
        double v = m[row * 5 + 4];
        for (int col = 0; col < 4; ++col) v += m[row * 5 + col] * in[col];
        out[row] = channel(v);
      }
      line[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
    }
  }
}

namespace {

// One box pass of radius r along rows (or columns) of a premultiplied image, edges clamped.
void boxPass(QImage& image, int r, bool horizontal) {
  const int w = image.width(), h = image.height();
  const int lines = horizontal ? h : w, length = horizontal ? w : h;
  const int span = 2 * r + 1;
  // The line is copied because at(i) overwrites pixels that must still leave the window with their
  // old value.
  std::vector<QRgb> buffer(length);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> QRgb& {
      return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i] : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
    };
    for (int i = 0; i < length; ++i) buffer[i] = at(i);
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](QRgb c, int sign) {
      sum[0] += sign * qAlpha(c);
      sum[1] += sign * qRed(c);
      sum[2] += sign * qGreen(c);
      sum[3] += sign * qBlue(c);
    };
    for (int i = -r; i <= r; ++i) add(buffer[std::clamp(i, 0, length - 1)], 1);
    for (int i = 0; i < length; ++i) {
      // Half the span, added before dividing, rounds to nearest; this h hides the image height
      // above. All four channels round alike, so no colour exceeds its alpha.
      const int h = span / 2;
      at(i) = qRgba((sum[1] + h) / span, (sum[2] + h) / span, (sum[3] + h) / span, (sum[0] + h) / span);
      add(buffer[std::min(i + r + 1, length - 1)], 1);
      add(buffer[std::max(i - r, 0)], -1);
    }
  }
}

}  // namespace

void applyViewFilter(QImage& image, const ViewFilter& filter, double dpr) {
  if (const auto* m = std::get_if<ColourMatrix>(&filter)) {
    applyColourMatrix(image, *m);
    return;
  }
  const double sigma = std::get<GaussianBlur>(filter).sigma * dpr;
  // Written as a negation so that a NaN sigma also returns here.
  if (!(sigma > 0) || image.isNull()) return;
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Three box passes each way approximate the Gaussian.
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
  // Three boxes of width w have variance 3 * (w * w - 1) / 12, solved here for w. Sigma 4 gives w
  // = 8.06 and r = 4; at dpr 2, sigma 8 gives 16.03 and r = 8.
  const int r = std::max(1, int(std::lround((ideal - 1) / 2)));
  for (int i = 0; i < 3; ++i) {
    boxPass(image, r, true);
    boxPass(image, r, false);
  }
}

}  // namespace quvrel
