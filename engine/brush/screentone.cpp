/*
 * Works out how much of a sheet pixel a repeating tone inks. The constructor reduces the settings
 * to a cell period, a clamped weight and a rotation; coverage() turns the pixel centre into cell
 * units, finds a signed distance into the inked shape and softens its edge over one pixel. It
 * works from absolute sheet coordinates, so a pattern runs on across tile borders.
 */
#include "brush/screentone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brush/paper_grain.h"

namespace quvrel::engine {
namespace {

constexpr float kBasePeriod = 8.0f;
constexpr float kSqrt3 = 1.7320508f;

// Distance from a hexagon's centre towards its nearest side; 0.5 is the border between cells one
// unit apart.
float hexDistance(float a, float b) { return std::max(std::abs(a), (std::abs(a) + std::abs(b) * kSqrt3) * 0.5f); }

}  // namespace

Screentone::Screentone(std::string_view pattern, float scale, float weight, float angleDegrees) {
  struct Name {
    std::string_view id;
    Kind kind;
  };
  static constexpr Name names[] = {{"points", Kind::dots},       {"hachures", Kind::lines},  {"croisees", Kind::cross},
                                   {"grain", Kind::grain},       {"hexagones", Kind::hexagons},
                                   {"etoiles", Kind::stars},     {"croisillons", Kind::plus}, {"grille", Kind::grid},
                                   {"losanges", Kind::diamonds}, {"vagues", Kind::waves}};
  for (const Name& n : names) {
    if (n.id == pattern) kind_ = n.kind;
  }
  // std::clamp lets a NaN through, so non-finite settings are replaced first. The period ends
  // between 2 and 64 pixels.
  period_ = kBasePeriod * std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 8.0f);
  weight_ = std::clamp(std::isfinite(weight) ? weight : 0.5f, 0.0f, 1.0f);
  const float a = (std::isfinite(angleDegrees) ? angleDegrees : 0.0f) * std::numbers::pi_v<float> / 180.0f;
  cos_ = std::cos(a);
  sin_ = std::sin(a);
}

float Screentone::coverage(int x, int y, float weight) const {
  if (kind_ == Kind::solid) return 1.0f;
  const float w = weight >= 0 ? std::min(weight, 1.0f) : weight_;
  if (w <= 0.0f) return 0.0f;
  const float px = x + 0.5f, py = y + 0.5f;
  const float u = (px * cos_ + py * sin_) / period_;
  const float v = (-px * sin_ + py * cos_) / period_;
  const float fu = u - std::round(u), fv = v - std::round(v);
  const float pixel = 1.0f / period_;  // one sheet pixel in cell units, the antialiasing width
  float inside = 0.0f;                 // signed distance into the inked part, in cell units
  switch (kind_) {
    case Kind::dots: {
      // Past half coverage the dots merge; the paper then shows as shrinking holes between them.
      if (w <= 0.5f) {
        // A dot of radius sqrt(w / pi) has area w in a unit cell; w = 0.5 gives 0.399, still short
        // of the cell edge at 0.5.
        inside = std::sqrt(w / std::numbers::pi_v<float>) - std::hypot(fu, fv);
      } else {
        // Measured from the cell corners, where the holes sit; w = 0.75 leaves holes of radius
        // 0.282, area 0.25.
        const float hu = u - std::floor(u) - 0.5f, hv = v - std::floor(v) - 0.5f;
        inside = std::hypot(hu, hv) - std::sqrt((1 - w) / std::numbers::pi_v<float>);
      }
      break;
    }
    case Kind::lines: inside = w * 0.5f - std::abs(fv); break;
    case Kind::cross: inside = std::max(w * 0.3f - std::abs(fv), w * 0.3f - std::abs(fu)); break;
    case Kind::grain: {
      // Weight is compared with paper height, so the angle has no effect here, and the result is
      // already a coverage that skips the distance step below.
      const float h = PaperGrain::instance().at(x, y, period_ / kBasePeriod) / 255.0f;
      return std::clamp((w - h) / 0.08f + 0.5f, 0.0f, 1.0f);
    }
    case Kind::hexagons: {
      // Two offset lattices hold the honeycomb's centres; the nearer one decides.
      const float ja = std::round(v / kSqrt3);
      const float da = hexDistance(u - std::round(u), v - ja * kSqrt3);
      const float ub = u - 0.5f, vb = v - kSqrt3 * 0.5f;
      const float jb = std::round(vb / kSqrt3);
      const float db = hexDistance(ub - std::round(ub), vb - jb * kSqrt3);
      // Ink lies within w / 4 of a cell border, so the wall two cells share is w / 2 wide: 2
      // pixels at w = 0.5 and period 8.
      inside = w * 0.25f - (0.5f - std::min(da, db));
      break;
    }
    case Kind::stars: {
      const float d = std::hypot(fu, fv);
      const float r = std::sqrt(w) * 0.55f * (0.6f + 0.4f * std::cos(5 * std::atan2(fv, fu)));
      inside = r - d;
      break;
    }
    case Kind::plus: {
      const float t = w * 0.25f, arm = 0.32f;
      inside = std::max(std::min(t - std::abs(fv), arm - std::abs(fu)), std::min(t - std::abs(fu), arm - std::abs(fv)));
      break;
    }
    case Kind::grid: inside = std::max(w * 0.25f - std::abs(fv), w * 0.25f - std::abs(fu)); break;
    // The diamond |fu| + |fv| <= s has area 2s², hence s = sqrt(w / 2); past w = 0.5 neighbours
    // overlap. The factor 0.7071 makes the sum a perpendicular distance.
    case Kind::diamonds: inside = (std::sqrt(w * 0.5f) - (std::abs(fu) + std::abs(fv))) * 0.7071f; break;
    case Kind::waves: {
      const float wv = v - 0.22f * std::sin(2 * std::numbers::pi_v<float> * u);
      inside = w * 0.5f - std::abs(wv - std::round(wv));
      break;
    }
    case Kind::solid: break;
  }
  // A point on the edge gets 0.5; one 0.05 cells inside at period 8 is 0.4 pixels in and gets 0.9.
  return std::clamp(inside / pixel + 0.5f, 0.0f, 1.0f);
}

}  // namespace quvrel::engine
