/*
 * Feeds the same random rows to the plain row kernels and to each available instruction set, and
 * demands identical bytes. Coverage comes first, through dabRow, then colour is laid through that
 * kind of coverage with paintRow, over existing pixels or over nothing. A second test checks the
 * two ends of the coverage range against fixed values, which catches an error that all sets share.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "brush/random.h"
#include "brush/row_kernels.h"
#include "core/paint_surface.h"

// Every instruction set's row kernels give the plain code's result to the bit, over every
// alignment of the span within the tile row, and leave the rest of the row alone.
namespace quvrel::engine {
namespace {

using CoverageRow = std::array<std::uint16_t, kTileSize>;
using PixelRow = std::array<std::uint8_t, kTileSize * 4>;

TEST(RowKernels, EverySetMatchesThePlainCodeBitForBit) {
  const std::vector<const RowKernels*> sets = availableRowKernels();
  ASSERT_FALSE(sets.empty());
  EXPECT_STREQ(sets.front()->name, "plain");
  const RowKernels& plain = *sets.front();
  // The fixed seed makes a failing trial repeatable. The generator runs on from set to set, so
  // each set meets different trials, but both kernels in a comparison get the same input.
  Random random(17);
  for (const RowKernels* set : sets) {
    SCOPED_TRACE(set->name);
    for (int trial = 0; trial < 400; ++trial) {
      // A dab somewhere across the row: centre, radius, hardness and strength at random.
      const int x0 = int(random.uniform() * kTileSize), x1 = std::min(kTileSize, x0 + 1 + int(random.uniform() * 70));
      const float radius = 0.75f + random.uniform() * 80, hardness = trial % 5 == 0 ? 1.0f : random.uniform();
      DabRow r;
      r.outer = radius + 0.5f;
      r.hard = r.outer * hardness;
      // The floor of 1e-3 keeps a fully hard tip, where outer equals hard, from dividing by zero.
      r.fade = 1.0f / std::max(1e-3f, r.outer - r.hard);
      r.scale = (trial % 3 == 0 ? 1.0f : random.uniform()) * 65535.0f;
      const float inner = std::min(r.hard, r.outer - 1.0f) * 0.999f;
      // The squared radius of the full core, drawn in slightly by 0.999. Radius 10 at hardness 0.5
      // gives outer 10.5, hard 5.25, inner about 5.245 and inner2 about 27.5. With no core it is
      // -1, which no squared distance can fall below.
      r.inner2 = inner > 0 ? inner * inner : -1.0f;
      r.dx0 = (random.uniform() - 0.5f) * 2 * r.outer;
      const float dy = random.uniform() * r.outer;
      if (trial % 2) {
        r.c = dy * dy;  // round
      } else {
        // An ellipse at an angle, as the renderer sets its rows up.
        const float angle = random.uniform() * 6.3f, ro = 0.05f + random.uniform() * 0.95f;
        const float cs = std::cos(angle), sn = std::sin(angle), k = 1.0f / (ro * ro);
        // Squared distance along the row is a*dx*dx + b*dx + c, from turning (dx, dy) by the angle
        // and dividing the minor axis by ro. At ro = 1, k is 1, so a = 1, b = 0 and c = dy*dy, the
        // round case. At angle 0 and ro = 0.5, k is 4 and c = 4*dy*dy.
        r.a = cs * cs + sn * sn * k;
        r.b = 2 * cs * sn * (1 - k) * dy;
        r.c = dy * dy * (sn * sn + cs * cs * k);
      }
      CoverageRow start;
      for (auto& v : start) v = std::uint16_t(trial % 4 == 0 ? 0 : random.uniform() * 65535);
      for (bool wash : {false, true}) {
        CoverageRow want = start, got = start;
        plain.dabRow(want.data(), x0, x1, r, wash);
        set->dabRow(got.data(), x0, x1, r, wash);
        ASSERT_EQ(got, want) << "trial " << trial << " span " << x0 << "-" << x1 << (wash ? " wash" : "");
        for (int x = 0; x < kTileSize; ++x) {
          if (x < x0 || x >= x1) {
            // Matching the plain row is not enough: if both wrote past the span they would still
            // agree, so the outside is held against the starting row.
            ASSERT_EQ(got[std::size_t(x)], start[std::size_t(x)]) << x;
          }
        }
      }

      // That coverage laid over pixels (or nothing) at full and partial opacity.
      CoverageRow cov;
      for (auto& v : cov) v = std::uint16_t(trial % 7 == 0 ? 65535 : random.uniform() * 65535);
      PixelRow before, out;
      for (std::size_t i = 0; i < before.size(); i += 4) {
        const auto a = std::uint8_t(random.uniform() * 255);
        before[i + 3] = a;
        // Scaling by alpha keeps each colour channel at or below it, as premultiplied pixels
        // require.
        for (std::size_t k = 0; k < 3; ++k) before[i + k] = std::uint8_t(random.uniform() * a);
      }
      // Random bytes in the output show up a stray write outside the span, and a kernel that reads
      // its target instead of `under`.
      for (auto& v : out) v = std::uint8_t(random.uniform() * 255);
      // Ink, or (one trial in three) a translucent or erasing colour, premultiplied.
      const auto alpha = std::uint8_t(trial % 3 ? 255 : random.uniform() * 255);
      const PaintRow paint{std::uint8_t(random.uniform() * alpha), std::uint8_t(random.uniform() * alpha),
                           std::uint8_t(random.uniform() * alpha), alpha,
                           trial % 2 ? 65536u : std::uint32_t(random.uniform() * 65536)};
      for (const std::uint8_t* under : {static_cast<const std::uint8_t*>(before.data()),
                                        static_cast<const std::uint8_t*>(nullptr)}) {
        PixelRow want = out, got = out;
        plain.paintRow(cov.data(), under, want.data(), x0, x1, paint);
        set->paintRow(cov.data(), under, got.data(), x0, x1, paint);
        ASSERT_EQ(got, want) << "trial " << trial << " span " << x0 << "-" << x1 << (under ? "" : " on nothing");
        for (int x = 0; x < kTileSize; ++x) {
          for (int k = 0; k < 4; ++k) {
            if (x < x0 || x >= x1) {
              ASSERT_EQ(got[std::size_t(x * 4 + k)], out[std::size_t(x * 4 + k)]) << x;
            }
          }
        }
      }
    }
  }
}

TEST(RowKernels, FullCoverageReplacesAndNoneKeepsExactly) {
  const PaintRow paint{200, 10, 90, 255, 65536};
  // Zeroed first, so pixels 0 to 31 have no coverage and the rest have full coverage.
  CoverageRow cov{};
  for (int x = 32; x < kTileSize; ++x) cov[std::size_t(x)] = 65535;
  PixelRow before;
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = std::uint8_t(i % 4 == 3 ? 128 : 50 + i % 3);
  for (const RowKernels* set : availableRowKernels()) {
    SCOPED_TRACE(set->name);
    // The output starts at zero, so uncovered pixels match only if the kernel copies them across
    // from `before`.
    PixelRow out{};
    set->paintRow(cov.data(), before.data(), out.data(), 0, kTileSize, paint);
    for (int x = 0; x < kTileSize; ++x) {
      for (int k = 0; k < 4; ++k) {
        // Full coverage must count as exactly one. Taken as 65535/65536 and cut down, 255 would
        // come out as 254.
        const std::uint8_t want = x < 32 ? before[std::size_t(x * 4 + k)] : std::array<std::uint8_t, 4>{200, 10, 90, 255}[std::size_t(k)];
        ASSERT_EQ(out[std::size_t(x * 4 + k)], want) << x << " channel " << k;
      }
    }
  }
}

}  // namespace
}  // namespace quvrel::engine
