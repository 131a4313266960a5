#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "brush/brush_engine.h"
#include "test_surface.h"

// The pixels of a stroke against a reference that this test draws itself, dab by dab in double
// precision: the engine may differ from it by rounding only. The cases run slow and fast (up to
// 60 px between two pen events), with and without pressure, hard and soft, over paint and on an
// empty layer; every pen event must report each tile whose pixels it changed.
namespace quvrel::engine {
namespace {

using test::Rgba;
using test::TestSurface;
using test::TileKey;

constexpr int kWidth = 320, kHeight = 240;
constexpr Rgba kPaper{40, 90, 30, 160};  // premultiplied paint under the right half

struct Sample {
  float x, y, pressure;
};

struct Case {
  const char* name;
  float hardness, size, spacing;
  float minSize, minOpacity, flow;
  bool wash;
  float opacity;
  bool pressure;    // pressure varies along the stroke; otherwise it stays at 1
  bool background;  // paint under the right half of the sheet
  bool erase = false;
  float roundness = 1.0f, angle = 0.0f;  // an elliptic nib, its major axis at `angle` degrees
};

// A wave drawn slowly at first and ever faster, with one long jump near its end.
std::vector<Sample> penPath(bool pressure) {
  std::vector<Sample> out;
  constexpr int kSteps = 60;
  for (int i = 0; i <= kSteps; ++i) {
    const float u = std::pow(float(i) / kSteps, 2.2f);
    const float p = pressure ? 0.15f + 0.85f * (0.5f + 0.5f * std::sin(u * 9.0f)) : 1.0f;
    out.push_back({37.3f + 230.0f * u, 121.7f + 62.0f * std::sin(u * 8.2f), p});
    if (i == kSteps - 6) out.push_back({out.back().x + 28.0f, out.back().y + 52.0f, p});
  }
  return out;
}

// What the engine's round tip lays at distance d from a dab's centre (0–1), as a formula.
double tipCoverage(double d, double radius, double hardness) {
  const double outer = radius + 0.5;
  if (d >= outer) return 0;
  double c = std::min(1.0, outer - d);
  const double hard = outer * hardness;
  if (d > hard) {
    const double t = std::min(1.0, (d - hard) / std::max(1e-3, outer - hard));
    c *= (1 - t * t) * (1 - t * t);
  }
  return c;
}

// The reference: dabs placed every `spacing` diameters along the path (the diameter of the dab
// just laid sets the next step), gathered into coverage, laid over the paper as premultiplied RGBA.
std::vector<Rgba> referenceStroke(const Case& c, const std::vector<Sample>& path, Rgba colour) {
  std::vector<double> cov(std::size_t(kWidth) * kHeight, 0.0);
  auto dab = [&](double x, double y, double p) {
    double r = c.size * (c.minSize + (1 - c.minSize) * p) / 2;
    double alpha = c.flow * (c.minOpacity + (1 - c.minOpacity) * p);
    if (r < 0.75) {
      alpha *= r * r / (0.75 * 0.75);
      r = 0.75;
    }
    const double cs = std::cos(c.angle * M_PI / 180), sn = std::sin(c.angle * M_PI / 180);
    for (int py = std::max(0, int(y - r - 2)); py < std::min(kHeight, int(y + r + 3)); ++py) {
      for (int px = std::max(0, int(x - r - 2)); px < std::min(kWidth, int(x + r + 3)); ++px) {
        const double dx = px + 0.5 - x, dy = py + 0.5 - y;
        const double u = dx * cs + dy * sn, v = (dy * cs - dx * sn) / c.roundness;
        const double a = alpha * tipCoverage(std::hypot(u, v), r, c.hardness);
        double& sum = cov[std::size_t(py) * kWidth + px];
        sum = c.wash ? std::max(sum, a) : sum + a * (1 - sum);
      }
    }
    return std::max(0.25, c.spacing * c.size * (c.minSize + (1 - c.minSize) * p));
  };
  double untilNext = dab(path[0].x, path[0].y, path[0].pressure);
  Sample last = path[0];
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Sample& s = path[i];
    const double dx = s.x - last.x, dy = s.y - last.y, len = std::hypot(dx, dy);
    double done = 0;
    while (untilNext <= len - done) {
      done += untilNext;
      const double t = done / len;
      untilNext = dab(last.x + dx * t, last.y + dy * t, last.pressure + (s.pressure - last.pressure) * t);
    }
    untilNext -= len - done;
    last = s;
  }
  std::vector<Rgba> out(cov.size());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double a = cov[std::size_t(y) * kWidth + x] * c.opacity;
      const Rgba under = c.background && x >= kWidth / 2 ? kPaper : Rgba{0, 0, 0, 0};
      Rgba& o = out[std::size_t(y) * kWidth + x];
      for (int k = 0; k < 4; ++k) o[std::size_t(k)] = std::uint8_t(std::lround(colour[std::size_t(k)] * a + under[std::size_t(k)] * (1 - a)));
    }
  }
  return out;
}

TEST(StrokeQuality, StrokesMatchAReferenceDrawnDabByDab) {
  const Case cases[] = {
      {"hard pen, even pressure", 1.0f, 9.0f, 0.08f, 1.0f, 1.0f, 1.0f, false, 1.0f, false, false},
      {"hard pen, pressure, over paint", 1.0f, 16.0f, 0.08f, 0.2f, 0.5f, 1.0f, false, 1.0f, true, true},
      {"soft airbrush, even pressure", 0.0f, 40.0f, 0.1f, 1.0f, 1.0f, 0.35f, false, 1.0f, false, false},
      {"soft brush, pressure, over paint", 0.5f, 60.0f, 0.1f, 0.3f, 0.3f, 1.0f, false, 0.8f, true, true},
      {"marker, pressure", 0.75f, 24.0f, 0.1f, 0.8f, 0.6f, 1.0f, true, 0.9f, true, true},
      {"finest pen", 0.98f, 1.2f, 0.08f, 1.0f, 1.0f, 1.0f, false, 1.0f, false, false},
      {"soft eraser, pressure, over paint", 0.2f, 30.0f, 0.1f, 1.0f, 0.3f, 0.5f, false, 1.0f, true, true, true},
      {"chisel nib, pressure", 0.9f, 28.0f, 0.08f, 0.7f, 0.8f, 1.0f, false, 1.0f, true, true, false, 0.3f, 35.0f},
  };
  const Rgba ink{0x33, 0x66, 0xCC, 0xFF};  // straight; opaque, so premultiplied alike
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurface layer(kWidth, kHeight);
    if (c.background) layer.fillRect(kWidth / 2, 0, kWidth, kHeight, kPaper);
    BrushEngine engine;
    engine.setExternalBrushes([&](std::string_view) -> std::optional<ExternalBrush> {
      ExternalBrush b;
      b.style.size = c.size;
      b.style.hardness = c.hardness;
      b.style.spacing = c.spacing;
      b.style.minSize = c.minSize;
      b.style.minOpacity = c.minOpacity;
      b.style.flow = c.flow;
      b.style.wash = c.wash;
      if (c.erase) b.style.blend = DabBlend::erase;
      b.style.roundness = c.roundness;
      b.style.angle = c.angle;
      return b;
    });
    BrushSettings s = defaultBrushSettings();
    s.brush = "imp:case";
    s.size = c.size;
    s.opacity = c.opacity;
    s.colour = std::int32_t(0xFF3366CCu);
    engine.setBrush(s);

    // Every pen event reports each tile whose pixels it changed.
    const std::vector<Sample> path = penPath(c.pressure);
    auto step = [&](auto&& event) {
      const test::Tiles before = layer.snapshot();
      std::set<TileKey> reported;
      for (const TileIndex& t : event()) reported.insert({t.tx, t.ty});
      for (const TileKey& k : layer.changedSince(before)) {
        EXPECT_TRUE(reported.count(k)) << "tile " << k.first << "," << k.second << " changed unreported";
      }
    };
    const test::Tiles start = layer.snapshot();
    ASSERT_TRUE(engine.beginStroke(layer, false, path[0].x, path[0].y, path[0].pressure));
    for (const TileKey& k : layer.changedSince(start)) EXPECT_TRUE(layer.dirty.count(k));
    for (std::size_t i = 1; i < path.size(); ++i) {
      step([&] { return engine.strokeTo(path[i].x, path[i].y, path[i].pressure); });
    }
    step([&] { return engine.endStroke(); });

    const std::vector<Rgba> want = referenceStroke(c, path, c.erase ? Rgba{0, 0, 0, 0} : ink);
    int worst = 0, painted = 0;
    double sum = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgba got = layer.pixel(x, y), ref = want[std::size_t(y) * kWidth + x];
        painted += ref != (c.background && x >= kWidth / 2 ? kPaper : Rgba{0, 0, 0, 0});
        for (int k = 0; k < 4; ++k) {
          const int d = std::abs(int(got[std::size_t(k)]) - int(ref[std::size_t(k)]));
          sum += d;
          if (d > worst) {
            worst = d;
            if (d > 2) ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << int(got[std::size_t(k)]) << " against " << int(ref[std::size_t(k)]);
          }
        }
      }
    }
    EXPECT_GT(painted, 200);
    EXPECT_LE(worst, 2);
    // No drift either way: on average the stroke is the reference to a small part of one level.
    EXPECT_LT(sum / (4.0 * painted), 0.15) << "worst " << worst;
  }
}

}  // namespace
}  // namespace quvrel::engine
