/*
 * Computes a layer's pixels with its adjustments applied, for one rectangle at a time and without
 * touching the source tiles. LayerAdjustments are first clamped into AdjustmentSettings, whose
 * reach() says how many pixels around a rectangle can influence it; the filter keeps that margin
 * and a colour table built once. render() copies the rectangle plus margin into a float plane,
 * then runs colour, blur, sharpen, threshold, grain, outline and shadow in that order, each stage
 * working on the result of the one before. Pixels stay premultiplied between stages, so a stage
 * must leave no colour channel above its alpha.
 */
#include "adjust/adjustment_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quvrel::engine {

namespace {

// NaN and infinities become 0 instead of the nearer bound; std::clamp alone would let NaN through.
// Every range passed in this file contains 0.
float finiteIn(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// The standard deviation of the gaussian a blur value stands for: what it spreads shows about
// as far as the value.
float sigmaOf(float blur) { return blur / 2.0f; }
// Three sigmas and a spare pixel: sigma 5 gives 16. This must cover the summed radii of the three
// boxes, here 4 + 4 + 5 = 13, or neighbouring rectangles would disagree along their seam.
int gaussianReach(float sigma) { return sigma > 0 ? static_cast<int>(std::ceil(3.0f * sigma)) + 1 : 0; }

// Read by both reach() and render(), so the margin follows when the sharpening radius changes.
constexpr float kSharpenSigma = 1.0f;

// Premultiplied RGBA as floats, 0–1, one plane per sheet rectangle.
struct Plane {
  // Rows lie one after another without padding: pixel (x, y) starts at float (y * w + x) * 4.
  int w = 0, h = 0;
  std::vector<float> px;  // 4 floats a pixel
  // Unchecked: y must lie in 0 to h − 1.
  float* row(int y) { return px.data() + static_cast<std::size_t>(y) * w * 4; }
};

// Three box blurs in a row come close to a gaussian; each pass costs the same whatever the
// radius. Box widths after the usual rule for n boxes of one standard deviation.
std::vector<int> boxRadiiFor(float sigma) {
  // Example with sigma 5: ideal is about 10.05, lower becomes 9 and upper 11, m is 1.5 and rounds
  // to 2, so the radii are 4, 4 and 5.
  constexpr int n = 3;
  const float ideal = std::sqrt(12.0f * sigma * sigma / n + 1.0f);
  int lower = static_cast<int>(std::floor(ideal));
  // Widths must be odd so that a box has a centre pixel and does not shift the image by half a
  // pixel.
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  // Solves for how many of the n boxes take the smaller width so that their variances add up to
  // about sigma squared.
  const float m = (12.0f * sigma * sigma - n * lower * lower - 4.0f * n * lower - 3.0f * n) / (-4.0f * lower - 4.0f);
  const int lowerCount = static_cast<int>(std::lround(m));
  std::vector<int> radii;
  // A small sigma such as 0.5 gives width 1 three times, hence radius 0, and the box passes return
  // at once.
  for (int i = 0; i < n; ++i) radii.push_back(((i < lowerCount ? lower : upper) - 1) / 2);
  return radii;
}

// One box pass along rows of `channels` interleaved floats; outside the plane counts as zero.
void boxRows(float* data, int w, int h, int channels, int r, std::vector<float>& line) {
  if (r <= 0) return;
  // The divisor stays the full width at the borders too, which is what makes the missing
  // neighbours count as zero.
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  line.resize(static_cast<std::size_t>(w) * channels);
  for (int y = 0; y < h; ++y) {
    float* row = data + static_cast<std::size_t>(y) * w * channels;
    for (int c = 0; c < channels; ++c) {
      float acc = 0;
      // The window of pixel 0 holds only entries 0 to r; the loop below then slides it by adding
      // one entry and dropping one, so the cost does not grow with r.
      for (int k = 0; k <= std::min(r, w - 1); ++k) acc += row[k * channels + c];
      for (int x = 0; x < w; ++x) {
        // Results go to a separate line because the original values are still needed when they
        // leave the window.
        line[static_cast<std::size_t>(x) * channels + c] = acc * inv;
        const int in = x + r + 1, out = x - r;
        if (in < w) acc += row[in * channels + c];
        if (out >= 0) acc -= row[out * channels + c];
      }
    }
    std::memcpy(row, line.data(), line.size() * sizeof(float));
  }
}

// The same down the columns, a whole row of sums at a time (the rows stay in order in memory).
void boxColumns(float* data, int w, int h, int channels, int r, std::vector<float>& sums, std::vector<float>& copy) {
  if (r <= 0) return;
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  const std::size_t stride = static_cast<std::size_t>(w) * channels;
  // The originals are kept whole: rows of data are overwritten from the top while later rows still
  // have to subtract them.
  copy.assign(data, data + stride * h);
  sums.assign(stride, 0.0f);
  for (int k = 0; k <= std::min(r, h - 1); ++k) {
    const float* row = copy.data() + stride * k;
    for (std::size_t i = 0; i < stride; ++i) sums[i] += row[i];
  }
  for (int y = 0; y < h; ++y) {
    float* out = data + stride * y;
    for (std::size_t i = 0; i < stride; ++i) out[i] = sums[i] * inv;
    const int in = y + r + 1, gone = y - r;
    if (in < h) {
      const float* row = copy.data() + stride * in;
      for (std::size_t i = 0; i < stride; ++i) sums[i] += row[i];
    }
    if (gone >= 0) {
      const float* row = copy.data() + stride * gone;
      for (std::size_t i = 0; i < stride; ++i) sums[i] -= row[i];
    }
  }
}

// Buffers lent to the blur passes so they are not allocated again for each one. Each pass sizes
// them itself, and their contents mean nothing between passes.
struct Scratch {
  std::vector<float> a, b;
};

// Blurs in place, rows then columns for each of the three boxes. A sigma of 0 leaves the data as
// it is.
void gaussian(float* data, int w, int h, int channels, float sigma, Scratch& s) {
  if (sigma <= 0) return;
  for (int r : boxRadiiFor(sigma)) {
    boxRows(data, w, h, channels, r, s.a);
    boxColumns(data, w, h, channels, r, s.a, s.b);
  }
}

// Being linear, it also works on premultiplied colour, where it gives the luma already weighted by
// alpha; the threshold stage relies on that.
inline float luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// The hue turned by `sixths` of a full turn (six to a turn), saturation and value kept.
void turnHue(float& r, float& g, float& b, float sixths) {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), chroma = mx - mn;
  // Greys have no hue, and the divisions by chroma below need it above 0.
  if (chroma <= 0) return;
  float h;
  if (mx == r)
    h = (g - b) / chroma;
  else if (mx == g)
    h = (b - r) / chroma + 2.0f;
  else
    h = (r - g) / chroma + 4.0f;
  // fmod keeps the sign of its first operand, so a turn backwards can leave h negative. Red (h =
  // 0) turned by −1 becomes 5, which is magenta.
  h = std::fmod(h + sixths, 6.0f);
  if (h < 0) h += 6.0f;
  const float x = chroma * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
  float r1 = 0, g1 = 0, b1 = 0;
  // The remainder catches a tiny negative h that rounds to exactly 6 when 6 is added; it belongs
  // to sector 0.
  switch (static_cast<int>(h) % 6) {
    case 0: r1 = chroma, g1 = x; break;
    case 1: r1 = x, g1 = chroma; break;
    case 2: g1 = chroma, b1 = x; break;
    case 3: g1 = x, b1 = chroma; break;
    case 4: r1 = x, b1 = chroma; break;
    default: r1 = chroma, b1 = x; break;
  }
  r = r1 + mn, g = g1 + mn, b = b1 + mn;
}

// A grain value in [−1, 1] for a sheet pixel, the same for the same seed and place.
inline float grainAt(std::uint32_t seed, int x, int y) {
  // Negative coordinates, found in the margin, wrap to large unsigned values, which is well
  // defined.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // The low 24 bits are scaled to about 0 to 2, then centred on 0.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
}

// Squared distance along one line to the nearest entry that is 0, in place: the lower envelope
// of the parabolas rooted at each entry. Entries outside the drawing hold kFar.
constexpr double kFar = 1e10;
// Runs in time linear in n, which must be at least 1. Entries are `step` apart, so one function
// serves rows (1) and columns (the plane's width). v holds the roots of the parabolas on the
// envelope, and z[k] to z[k + 1] is the span where parabola k is lowest. Example: {0, kFar, 0}
// becomes {0, 1, 0}; the middle parabola is dropped when q reaches 2.
void distanceLine(double* f, int n, int step, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  d.resize(static_cast<std::size_t>(n));
  v.resize(static_cast<std::size_t>(n));
  z.resize(static_cast<std::size_t>(n) + 1);
  const auto at = [&](int i) { return f[static_cast<std::ptrdiff_t>(i) * step]; };
  // Where the parabolas rooted at q and p cross. kFar has to be finite: with infinities, two far
  // entries would give infinity minus infinity, a NaN.
  const auto meet = [&](int q, int p) {
    return ((at(q) + static_cast<double>(q) * q) - (at(p) + static_cast<double>(p) * p)) / (2.0 * (q - p));
  };
  std::size_t k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  for (int q = 1; q < n; ++q) {
    double s = meet(q, v[k]);
    // Parabola k is hidden once the new one crosses it at or before the start of its span. z[0] is
    // minus infinity, so k does not fall below 0.
    while (s <= z[k]) {
      --k;
      s = meet(q, v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = inf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    const int p = v[k];
    d[static_cast<std::size_t>(q)] = static_cast<double>(q - p) * (q - p) + at(p);
  }
  // Copied back only now, since the lookup above still reads the original entries through at().
  for (int q = 0; q < n; ++q) f[static_cast<std::ptrdiff_t>(q) * step] = d[static_cast<std::size_t>(q)];
}

struct Colour {
  float r, g, b, a;  // premultiplied
};

// Takes alpha from the top byte, then red, green and blue, and scales each colour by alpha.
Colour premultipliedOf(std::uint32_t argb) {
  const float a = static_cast<float>(argb >> 24) / 255.0f;
  return {static_cast<float>((argb >> 16) & 255) / 255.0f * a, static_cast<float>((argb >> 8) & 255) / 255.0f * a,
          static_cast<float>(argb & 255) / 255.0f * a, a};
}

}  // namespace

// The later arithmetic relies on these ranges: a saturation of at least −100 keeps its factor from
// turning negative, and the upper bounds limit the margin that reach() asks for.
AdjustmentSettings AdjustmentSettings::from(const LayerAdjustments& v) {
  AdjustmentSettings s;
  s.hue = finiteIn(v.hue, -180, 180);
  s.brightness = finiteIn(v.brightness, -100, 100);
  s.saturation = finiteIn(v.saturation, -100, 100);
  s.contrast = finiteIn(v.contrast, -100, 100);
  s.invert = v.invert;
  s.blur = finiteIn(v.blur, 0, 30);
  s.threshold = finiteIn(v.threshold, 0, 255);
  s.sharpen = finiteIn(v.sharpen, 0, 100);
  s.noise = finiteIn(v.noise, 0, 100);
  s.outline = finiteIn(v.outline, 0, 30);
  s.outlineColour = static_cast<std::uint32_t>(v.outlineColour);
  s.shadowX = finiteIn(v.shadowX, -50, 50);
  s.shadowY = finiteIn(v.shadowY, -50, 50);
  s.shadowBlur = finiteIn(v.shadowBlur, 0, 30);
  s.shadowColour = static_cast<std::uint32_t>(v.shadowColour);
  return s;
}

bool AdjustmentSettings::colourChanges() const {
  return hue != 0 || brightness != 0 || saturation != 0 || contrast != 0 || invert;
}

// Offsets are rounded as in render(), so a shift of 0.4 px without blur counts as no shadow.
bool AdjustmentSettings::castsShadow() const {
  if ((shadowColour >> 24) == 0) return false;
  return std::lround(shadowX) != 0 || std::lround(shadowY) != 0 || shadowBlur >= 0.05f;
}

bool AdjustmentSettings::neutral() const {
  return !colourChanges() && !blurs() && !sharpens() && !thresholds() && !grains() && !outlines() && !castsShadow();
}

// The reaches add up because each stage reads pixels the previous one has already spread. Blur 10,
// sharpening and an outline of 2 need 16 + 4 + 3 = 23 pixels. A new stage that looks at neighbours
// must add its share here.
int AdjustmentSettings::reach() const {
  int r = 0;
  if (blurs()) r += gaussianReach(sigmaOf(blur));
  if (sharpens()) r += gaussianReach(kSharpenSigma);
  if (outlines()) r += static_cast<int>(std::ceil(outline)) + 1;
  if (castsShadow())
    r += static_cast<int>(std::max(std::abs(std::lround(shadowX)), std::abs(std::lround(shadowY)))) +
         gaussianReach(sigmaOf(shadowBlur));
  return r;
}

// Null means nothing to read, either outside the grid or an empty slot. The pointer is borrowed
// from the tile held in `tiles`.
const std::uint8_t* SourceTiles::tile(int tx, int ty) const {
  if (tx < 0 || ty < 0 || tx >= columns || ty >= rows) return nullptr;
  const TilePtr& t = tiles[static_cast<std::size_t>(ty) * columns + tx];
  return t ? t->px : nullptr;
}

AdjustmentFilter::AdjustmentFilter(const AdjustmentSettings& settings, std::uint32_t seed)
    : s_(settings), seed_(seed), reach_(settings.reach()) {
  // Brightness moves a channel by up to all of its range, contrast spreads it from the middle
  // (flat grey at −100, near black and white at +100), inversion turns it over.
  const float lift = s_.brightness / 100.0f;
  const float k = s_.contrast / 100.0f;
  // At +100 the divisor is 0.01 and the slope 100; at +50 the slope is about 1.98; at −100 it is
  // 0.
  const float spread = k >= 0 ? 1.0f / std::max(0.01f, 1.0f - 0.99f * k) : 1.0f + k;
  for (int i = 0; i < 256; ++i) {
    float c = static_cast<float>(i) / 255.0f + lift;
    // The clamp comes before the contrast, so what brightness pushed past the range is lost. Level
    // 51 (0.2) with brightness 10 and contrast 50 goes to 0.3, then to about 0.104.
    c = (std::clamp(c, 0.0f, 1.0f) - 0.5f) * spread + 0.5f;
    c = std::clamp(c, 0.0f, 1.0f);
    colourTable_[i] = s_.invert ? 1.0f - c : c;
  }
}

// Fills `out` with w × h premultiplied RGBA pixels, rows tightly packed. The source must hold the
// tiles up to reach_ pixels around the rectangle, as a null tile is taken as transparent. Working
// buffers are local to the call.
void AdjustmentFilter::render(const SourceTiles& source, int x, int y, int w, int h, std::uint8_t* out) const {
  std::memset(out, 0, static_cast<std::size_t>(w) * h * 4);
  const int R = reach_;
  Plane p;
  p.w = w + 2 * R;
  p.h = h + 2 * R;
  p.px.assign(static_cast<std::size_t>(p.w) * p.h * 4, 0.0f);
  const int x0 = x - R, y0 = y - R;

  // The layer within reach, premultiplied, 0 past the sheet.
  bool any = false;
  constexpr float k255 = 1.0f / 255.0f;
  // The extra test on y0 + p.h stops a plane lying wholly above the sheet: integer division turns
  // a small negative last row into tile 0. The columns have the same test.
  for (int ty = std::max(0, y0) / kTileSize; ty <= std::min(source.height - 1, y0 + p.h - 1) / kTileSize && y0 + p.h > 0; ++ty)
    for (int tx = std::max(0, x0) / kTileSize; tx <= std::min(source.width - 1, x0 + p.w - 1) / kTileSize && x0 + p.w > 0;
         ++tx) {
      const std::uint8_t* t = source.tile(tx, ty);
      if (!t) continue;
      any = true;
      // Clipped to the plane, the tile and the sheet, so whatever an edge tile stores past the
      // sheet's border is not read.
      const int ya = std::max({y0, ty * kTileSize, 0}), yb = std::min({y0 + p.h, (ty + 1) * kTileSize, source.height});
      const int xa = std::max({x0, tx * kTileSize, 0}), xb = std::min({x0 + p.w, (tx + 1) * kTileSize, source.width});
      for (int yy = ya; yy < yb; ++yy) {
        const std::uint8_t* s = t + ((yy - ty * kTileSize) * kTileSize + (xa - tx * kTileSize)) * 4;
        float* d = p.row(yy - y0) + (xa - x0) * 4;
        for (int xx = xa; xx < xb; ++xx, s += 4, d += 4)
          for (int c = 0; c < 4; ++c) d[c] = s[c] * k255;
      }
    }
  // With no coverage at all, no later stage has anything to colour, spread or shade, and `out` is
  // already cleared.
  if (!any) return;

  Scratch scratch;
  const std::size_t count = static_cast<std::size_t>(p.w) * p.h;

  if (s_.colourChanges()) {
    const float sixths = s_.hue / 60.0f;
    const float sat = 1.0f + s_.saturation / 100.0f;
    const bool table = s_.brightness != 0 || s_.contrast != 0 || s_.invert;
    for (std::size_t i = 0; i < count; ++i) {
      float* q = &p.px[i * 4];
      const float a = q[3];
      if (a <= 0) continue;
      // Colour changes need straight colour; the cap absorbs channels slightly above alpha.
      float r = std::min(1.0f, q[0] / a), g = std::min(1.0f, q[1] / a), b = std::min(1.0f, q[2] / a);
      if (sixths != 0) turnHue(r, g, b, sixths);
      if (sat != 1.0f) {
        const float l = luma(r, g, b);
        // Moves each channel away from or towards its luma: factor 0 leaves grey, factor 2 doubles
        // the distance.
        r = std::clamp(l + (r - l) * sat, 0.0f, 1.0f);
        g = std::clamp(l + (g - l) * sat, 0.0f, 1.0f);
        b = std::clamp(l + (b - l) * sat, 0.0f, 1.0f);
      }
      if (table) {
        // Rounds to the nearest of 256 levels. Hue and saturation alone skip the table and keep
        // float precision.
        const auto look = [&](float v) { return colourTable_[static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)]; };
        r = look(r), g = look(g), b = look(b);
      }
      q[0] = r * a, q[1] = g * a, q[2] = b * a;
    }
  }

  // Blurring premultiplied values keeps the colour of transparent pixels from bleeding into the
  // edges.
  if (s_.blurs()) gaussian(p.px.data(), p.w, p.h, 4, sigmaOf(s_.blur), scratch);

  if (s_.sharpens()) {
    std::vector<float> soft = p.px;
    gaussian(soft.data(), p.w, p.h, 4, kSharpenSigma, scratch);
    // Full sharpening adds twice the difference from the blurred copy. At 50 the amount is 1, so
    // 0.6 against a blurred 0.5 becomes 0.7.
    const float amount = s_.sharpen / 100.0f * 2.0f;
    for (std::size_t i = 0; i < count; ++i) {
      float* q = &p.px[i * 4];
      const float* b = &soft[i * 4];
      // Alpha is sharpened first because it is the upper limit for the colours on the next line.
      const float a = std::clamp(q[3] + amount * (q[3] - b[3]), 0.0f, 1.0f);
      for (int c = 0; c < 3; ++c) q[c] = std::clamp(q[c] + amount * (q[c] - b[c]), 0.0f, a);
      q[3] = a;
    }
  }

  if (s_.thresholds()) {
    // Lighter than the cut over white goes; the rest becomes solid in its own colour.
    const float cut = (255.0f - s_.threshold) / 255.0f;
    for (std::size_t i = 0; i < count; ++i) {
      float* q = &p.px[i * 4];
      const float a = q[3];
      if (a <= 0) continue;
      // Luma as seen on white paper. With threshold 127 the cut is about 0.502: black at alpha 0.5
      // gives 0.5 and turns solid, at alpha 0.4 it gives 0.6 and is erased.
      const float over = luma(q[0], q[1], q[2]) + (1.0f - a);
      if (over >= cut) {
        q[0] = q[1] = q[2] = q[3] = 0;
      } else {
        for (int c = 0; c < 3; ++c) q[c] = std::min(1.0f, q[c] / a);
        q[3] = 1.0f;
      }
    }
  }

  if (s_.grains()) {
    const float amount = s_.noise / 100.0f * 0.5f;
    for (int yy = 0; yy < p.h; ++yy) {
      float* q = p.row(yy);
      for (int xx = 0; xx < p.w; ++xx, q += 4) {
        const float a = q[3];
        if (a <= 0) continue;
        // One value for all three channels makes the grain grey, and the factor a fits it to
        // premultiplied colour. Sheet coordinates, not plane ones, let the pattern continue across
        // rectangles.
        const float n = grainAt(seed_, x0 + xx, y0 + yy) * amount * a;
        for (int c = 0; c < 3; ++c) q[c] = std::clamp(q[c] + n, 0.0f, a);
      }
    }
  }

  if (s_.outlines()) {
    // The distance from each pixel to the drawing (its pixels at least half covered), then a
    // band of that width in the outline's colour under the drawing, soft on its outer rim.
    std::vector<double> dist(count);
    for (std::size_t i = 0; i < count; ++i) dist[i] = p.px[i * 4 + 3] >= 0.5f ? 0.0 : kFar;
    std::vector<double> d, z;
    std::vector<int> v;
    // Rows first, then columns over their results: the two passes together give the squared
    // straight-line distance in the plane.
    for (int yy = 0; yy < p.h; ++yy) distanceLine(dist.data() + static_cast<std::size_t>(yy) * p.w, p.w, 1, d, v, z);
    for (int xx = 0; xx < p.w; ++xx) distanceLine(dist.data() + xx, p.h, p.w, d, v, z);
    const Colour o = premultipliedOf(s_.outlineColour);
    for (std::size_t i = 0; i < count; ++i) {
      // With an outline of 3, cover is 1 up to distance 2.5, 0.5 at 3 and 0 from 3.5 on. If
      // nothing is half covered, the distance is 100000 and no outline appears.
      const float cover = std::clamp(s_.outline + 0.5f - static_cast<float>(std::sqrt(dist[i])), 0.0f, 1.0f);
      if (cover <= 0) continue;
      float* q = &p.px[i * 4];
      // Only the part the drawing leaves uncovered is filled, so solid pixels stay unchanged and
      // soft edges blend into the outline.
      const float under = 1.0f - q[3];
      q[0] += o.r * cover * under, q[1] += o.g * cover * under, q[2] += o.b * cover * under, q[3] += o.a * cover * under;
    }
  }

  if (s_.castsShadow()) {
    const int dx = static_cast<int>(std::lround(s_.shadowX)), dy = static_cast<int>(std::lround(s_.shadowY));
    // Only alpha is needed, so one channel is shifted and blurred. It is taken after the outline
    // stage, so the outline casts a shadow as well.
    std::vector<float> shade(count, 0.0f);
    for (int yy = 0; yy < p.h; ++yy) {
      const int sy = yy - dy;
      if (sy < 0 || sy >= p.h) continue;
      for (int xx = 0; xx < p.w; ++xx) {
        const int sx = xx - dx;
        if (sx >= 0 && sx < p.w) shade[static_cast<std::size_t>(yy) * p.w + xx] = p.px[(static_cast<std::size_t>(sy) * p.w + sx) * 4 + 3];
      }
    }
    gaussian(shade.data(), p.w, p.h, 1, sigmaOf(s_.shadowBlur), scratch);
    const Colour c = premultipliedOf(s_.shadowColour);
    for (std::size_t i = 0; i < count; ++i) {
      const float k = shade[i];
      if (k <= 0) continue;
      float* q = &p.px[i * 4];
      // Running sums can end slightly above 1 or below 0; the cap here and the test on k above
      // deal with both.
      const float under = (1.0f - q[3]) * std::min(k, 1.0f);
      q[0] += c.r * under, q[1] += c.g * under, q[2] += c.b * under, q[3] += c.a * under;
    }
  }

  // The rectangle itself, within the sheet, back to bytes.
  for (int yy = 0; yy < h && y + yy < source.height; ++yy) {
    // Effects may spread past the sheet's border; those pixels keep the 0 from the initial
    // clearing.
    if (y + yy < 0) continue;
    // Skips the margin of R rows and R pixels, which served only as input for the stages.
    const float* q = p.row(yy + R) + R * 4;
    std::uint8_t* o = out + static_cast<std::size_t>(yy) * w * 4;
    for (int xx = 0; xx < w; ++xx, q += 4, o += 4) {
      if (x + xx < 0 || x + xx >= source.width) continue;
      const int a = static_cast<int>(std::clamp(q[3], 0.0f, 1.0f) * 255.0f + 0.5f);
      // Limits each colour byte to the alpha byte, so the stored pixel remains valid premultiplied
      // colour after rounding.
      for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(std::min(a, static_cast<int>(std::clamp(q[c], 0.0f, 1.0f) * 255.0f + 0.5f)));
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
}

}  // namespace quvrel::engine
