/*
 * Computes the built-in brush tips as 128 × 128 coverage pictures. Bristle and fan tips are built
 * from small soft spots at random places, the others from a formula evaluated per pixel. The first
 * call of builtInTip draws the whole set; later calls just return a reference into it.
 */
#include "brush/tip_image.h"

#include <array>
#include <cmath>
#include <numbers>

#include "brush/random.h"

namespace quvrel::engine {
namespace {

constexpr int kTipSide = 128;

TipImage blankTip() {
  TipImage t;
  t.width = kTipSide;
  t.height = kTipSide;
  t.coverage.assign(kTipSide * kTipSide, 0);
  return t;
}

void addSpot(TipImage& t, float cx, float cy, float r, float strength) {
  const int x0 = std::max(0, int(cx - r - 1)), x1 = std::min(t.width - 1, int(cx + r + 1));
  const int y0 = std::max(0, int(cy - r - 1)), y1 = std::min(t.height - 1, int(cy + r + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The edge is one pixel wide: with r = 3, coverage is full up to d = 2.5, half at 3 and none
      // from 3.5.
      const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f) * strength;
      std::uint8_t& c = t.coverage[y * t.width + x];
      // The larger value wins, so overlapping spots do not add up.
      c = std::uint8_t(std::max<float>(c, a * 255.0f));
    }
  }
}

// Bristles: many small spots inside the disc; a dry brush leaves gaps between them.
TipImage bristles(float density, float gaps, std::uint32_t seed) {
  TipImage t = blankTip();
  Random rnd(seed);
  const int count = int(420 * density);
  for (int i = 0; i < count; ++i) {
    const float a = rnd.uniform() * 2 * std::numbers::pi_v<float>;
    // For draws from 0 to 1, the square root spreads the spots evenly over the disc's area instead
    // of crowding the centre; 0.92 leaves room at the rim for their own radius of up to 5.
    const float rr = std::sqrt(rnd.uniform()) * 0.92f * kTipSide / 2;
    if (rnd.uniform() < gaps) continue;
    addSpot(t, kTipSide / 2 + rr * std::cos(a), kTipSide / 2 + rr * std::sin(a), 2.0f + 3.0f * rnd.uniform(),
            0.55f + 0.45f * rnd.uniform());
  }
  return t;
}

TipImage fan() {
  TipImage t = blankTip();
  Random rnd(7);
  for (int i = 0; i < 46; ++i) {
    const float x = 4 + (kTipSide - 8) * (i + rnd.uniform() * 0.6f) / 46.0f;
    const float bend = (x / kTipSide - 0.5f);
    // A shallow arc: y runs from 55 in the middle to about 71 at both ends.
    const float y = kTipSide / 2 + 18 * bend * bend * 4 - 9;
    addSpot(t, x, y, 1.6f + rnd.uniform() * 1.4f, 0.6f + 0.4f * rnd.uniform());
  }
  return t;
}

// A radial picture from a function of angle and distance (0 at the centre, 1 at the rim).
template <typename F>
TipImage radial(F f) {
  TipImage t = blankTip();
  for (int y = 0; y < kTipSide; ++y) {
    for (int x = 0; x < kTipSide; ++x) {
      const float dx = (x + 0.5f) / (kTipSide / 2.0f) - 1, dy = (y + 0.5f) / (kTipSide / 2.0f) - 1;
      // The corners lie about 1.4 from the centre, so f also gets distances past the rim; the
      // clamp turns negative results there into 0.
      const float v = std::clamp(f(std::atan2(dy, dx), std::hypot(dx, dy)), 0.0f, 1.0f);
      t.coverage[y * kTipSide + x] = std::uint8_t(std::lround(v * 255));
    }
  }
  return t;
}

TipImage hatch() {
  TipImage t = blankTip();
  for (int y = 0; y < kTipSide; ++y) {
    for (int x = 0; x < kTipSide; ++x) {
      const float dx = (x + 0.5f) / (kTipSide / 2.0f) - 1, dy = (y + 0.5f) / (kTipSide / 2.0f) - 1;
      if (dx * dx + dy * dy > 1) continue;
      const float u = (x + y) / 22.0f;
      // Lines repeat when x + y grows by 22: at 44 coverage is 255, at 46 it is 116, and at 48 it
      // is already 0.
      const float line = 1 - std::abs(u - std::round(u)) * 6;
      t.coverage[y * kTipSide + x] = std::uint8_t(std::lround(std::clamp(line, 0.0f, 1.0f) * 255));
    }
  }
  return t;
}

TipImage makeTip(TipKind kind) {
  switch (kind) {
    case TipKind::bristle: return bristles(1.0f, 0.0f, 11);
    case TipKind::dryBristle: return bristles(0.6f, 0.35f, 23);
    case TipKind::fan: return fan();
    case TipKind::star:
      return radial([](float a, float d) {
        // An arm reaches 1 along the axes and shrinks to 0.25 on the diagonals.
        const float r = 0.25f + 0.75f * std::pow(std::abs(std::cos(2 * a)), 8.0f);
        return (1 - d / r) * 1.4f;
      });
    case TipKind::flare:
      return radial([](float a, float d) {
        const float spikes = std::pow(std::abs(std::cos(2 * a)), 60.0f) * (1 - d);
        const float core = std::exp(-d * d * 18);
        return std::max(spikes, core);
      });
    case TipKind::hatch: return hatch();
    case TipKind::round: break;
  }
  return radial([](float, float d) { return 1 - d; });
}

}  // namespace

const TipImage& builtInTip(TipKind kind) {
  // Indexed by the value of kind, so the order must match TipKind, and a new kind needs an entry
  // here too.
  static const std::array<TipImage, 7> tips = {makeTip(TipKind::round),   makeTip(TipKind::bristle),
                                               makeTip(TipKind::dryBristle), makeTip(TipKind::fan),
                                               makeTip(TipKind::star),    makeTip(TipKind::flare),
                                               makeTip(TipKind::hatch)};
  return tips[static_cast<std::size_t>(kind)];
}

}  // namespace quvrel::engine
