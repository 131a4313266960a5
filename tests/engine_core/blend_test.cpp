/*
 * Checks how premultiplied RGBA pixels blend onto a backdrop, then how blending rules show through
 * whole layers. The pixel tests call blendPixels, directly or through blendOne, and it writes its
 * result over the backdrop buffer. The layer tests paint through currentSurface, change a copied
 * layer record and hand it back with engineSelectLayer before they read the composite; changing
 * the copy alone would leave the session as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "core/compositor.h"
#include "core/session_functions.h"
#include "session_fixture.h"

namespace quvrel::engine {
namespace {

using test::fillRect;
using test::rgba;

using Px = std::array<int, 4>;

// Narrows the channels to bytes without a check, so arguments must lie in 0 to 255 with colours
// already multiplied by alpha. The answer is read from the backdrop buffer, which blendPixels
// overwrites.
Px blendOne(Px backdrop, Px source, BlendMode mode, float opacity = 1.0f, bool atop = false) {
  std::uint8_t d[4], s[4];
  for (int c = 0; c < 4; ++c) {
    d[c] = static_cast<std::uint8_t>(backdrop[static_cast<std::size_t>(c)]);
    s[c] = static_cast<std::uint8_t>(source[static_cast<std::size_t>(c)]);
  }
  blendPixels(d, s, 1, mode, opacity, atop);
  return {d[0], d[1], d[2], d[3]};
}

TEST(Blend, KnownResultsOfEveryMode) {
  struct Case {
    const char* mode;
    Px backdrop;
    Px source;
    Px expected;
  };
  // In the third channel orange has 0 and lilac 255, where the usual dodge formula would divide by
  // zero; the table expects 0 there.
  constexpr Px orange{255, 128, 0, 255};
  constexpr Px lilac{128, 128, 255, 255};
  // Grey has no saturation, so the saturation mode turns orange into a grey of equal luminosity:
  // 0.30 × 255 + 0.59 × 128 ≈ 152.
  constexpr Px grey{128, 128, 128, 255};
  const Case cases[] = {
      {"normal", orange, lilac, {128, 128, 255, 255}},
      {"multiply", orange, lilac, {128, 64, 0, 255}},
      {"screen", orange, lilac, {255, 192, 255, 255}},
      {"overlay", orange, lilac, {255, 128, 0, 255}},
      {"darken", orange, lilac, {128, 128, 0, 255}},
      {"lighten", orange, lilac, {255, 128, 255, 255}},
      {"color-dodge", orange, lilac, {255, 255, 0, 255}},
      {"color-burn", orange, lilac, {255, 2, 0, 255}},
      {"hard-light", orange, lilac, {255, 128, 255, 255}},
      {"soft-light", orange, lilac, {255, 128, 0, 255}},
      {"difference", orange, lilac, {127, 0, 255, 255}},
      {"exclusion", orange, lilac, {127, 128, 255, 255}},
      {"add", orange, lilac, {255, 255, 255, 255}},
      {"hue", grey, {255, 0, 0, 255}, {128, 128, 128, 255}},
      {"saturation", orange, grey, {152, 152, 152, 255}},
      {"color", grey, {0, 0, 255, 255}, {112, 112, 255, 255}},
      {"luminosity", {0, 0, 255, 255}, grey, {112, 112, 255, 255}},
      // Over nothing every mode shows the source; a transparent source changes nothing.
      {"multiply", {0, 0, 0, 0}, {200, 0, 0, 200}, {200, 0, 0, 200}},
      {"difference", lilac, {0, 0, 0, 0}, lilac},
  };
  for (const auto& c : cases) {
    const auto mode = blendModeFromName(c.mode);
    ASSERT_TRUE(mode) << c.mode;
    const Px got = blendOne(c.backdrop, c.source, *mode);
    // A difference of 1 is tolerated, so the table fixes the formulas but leaves their rounding
    // free.
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_LE(std::abs(got[static_cast<std::size_t>(ch)] - c.expected[static_cast<std::size_t>(ch)]), 1)
          << c.mode << " channel " << ch << ": " << got[static_cast<std::size_t>(ch)];
  }
}

TEST(Blend, OpacityAndAlphaOfTheNormalMode) {
  // Opacity scales premultiplied colour and alpha together: 100 and 200 at 0.5 become 50 and 100.
  EXPECT_EQ(blendOne({0, 0, 0, 0}, {100, 0, 0, 200}, BlendMode::Normal, 0.5f), (Px{50, 0, 0, 100}));
  // A source alpha of 128 leaves the blue 255 × (255 − 128) / 255 = 127.
  EXPECT_EQ(blendOne({0, 0, 255, 255}, {128, 0, 0, 128}, BlendMode::Normal), (Px{128, 0, 127, 255}));
  EXPECT_EQ(blendOne({0, 0, 255, 255}, {255, 0, 0, 255}, BlendMode::Normal, 0.0f), (Px{0, 0, 255, 255}));
  // Painting atop keeps the backdrop's coverage.
  EXPECT_EQ(blendOne({0, 0, 128, 128}, {255, 0, 0, 255}, BlendMode::Normal, 1.0f, true), (Px{128, 0, 0, 128}));
  EXPECT_EQ(blendOne({0, 0, 0, 0}, {255, 0, 0, 255}, BlendMode::Normal, 1.0f, true), (Px{0, 0, 0, 0}));
}

TEST(Blend, RunsOfPixelsMatchOnePixelAtATime) {
  // Long runs take the four-at-a-time path; single pixels the plain one: both must agree.
  std::uint32_t seed = 12345;
  // The fixed seed gives the same pixels on each run, so a mismatch can be reproduced.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  // 67 pixels are sixteen groups of four plus three left over, so the tail after the last full
  // group is covered too.
  std::vector<std::uint8_t> src(4 * 67), dst(4 * 67);
  for (std::size_t i = 0; i < src.size(); i += 4) {
    // i advances by 4, so i % 24 == 0 forces a transparent source on every sixth pixel.
    const auto a = static_cast<std::uint8_t>(i % 24 == 0 ? 0 : next() >> 24);
    src[i + 3] = a;
    // The remainder by a + 1 keeps the colour at or below its alpha, as premultiplied pixels
    // require.
    for (int c = 0; c < 3; ++c) src[i + c] = static_cast<std::uint8_t>(a ? (next() >> 24) % (a + 1) : 0);
    dst[i + 3] = static_cast<std::uint8_t>(next() >> 24);
    for (int c = 0; c < 3; ++c) dst[i + c] = static_cast<std::uint8_t>((next() >> 24) % (dst[i + 3] + 1));
  }
  for (float opacity : {1.0f, 0.37f}) {
    auto run = dst;
    blendPixels(run.data(), src.data(), 67, BlendMode::Normal, opacity, false);
    auto single = dst;
    for (int i = 0; i < 67; ++i) blendPixels(&single[i * 4], &src[i * 4], 1, BlendMode::Normal, opacity, false);
    EXPECT_EQ(run, single) << "opacity " << opacity;
  }
}

TEST(Blend, EveryNamedModeIsKnownBothWays) {
  const auto& names = engineBlendModes();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "normal");
  for (const auto& n : names) {
    const auto m = blendModeFromName(n);
    ASSERT_TRUE(m) << n;
    EXPECT_EQ(blendModeName(*m), n);
  }
}

TEST(Blend, ClippingLayersPaintOnlyOverTheirBase) {
  auto s = std::make_unique<DrawingSession>(128, 64, "Base");
  fillRect(*s->currentSurface(), 0, 0, 64, 64, rgba(0, 0, 255, 255));
  engineAddLayer(*s, "Ombre");
  fillRect(*s->currentSurface(), 0, 0, 128, 64, rgba(255, 0, 0, 255));
  // Index 1 is the upper layer, since the list runs from bottom to top.
  LayerInfo info = s->layerList()[1];
  info.clipping = true;
  engineSelectLayer(*s, info);
  EXPECT_EQ(s->compositePixel(10, 10), rgba(255, 0, 0, 255));
  EXPECT_EQ(s->compositePixel(100, 10), 0u) << "no base pixels, nothing shows";

  LayerInfo base = s->layerList()[0];
  base.visible = false;
  engineSelectLayer(*s, base);
  EXPECT_EQ(s->compositePixel(10, 10), 0u) << "a hidden base hides what it clips";
}

TEST(Blend, SketchLayersAreLeftOutOfTheExportedPicture) {
  auto s = std::make_unique<DrawingSession>(64, 64, "Crayonné");
  fillRect(*s->currentSurface(), 0, 0, 64, 64, rgba(0, 0, 255, 255));
  LayerInfo info = s->layerList()[0];
  info.sketch = true;
  engineSelectLayer(*s, info);
  // Index 3 is the alpha of the first pixel; passing true leaves sketch layers out.
  EXPECT_EQ(s->compositeSheet(false)[3], 255);
  EXPECT_EQ(s->compositeSheet(true)[3], 0);
}

}  // namespace
}  // namespace quvrel::engine
