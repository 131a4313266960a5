/*
 * Paints small pictures that show what a brush or a screentone looks like. A brush's settings come
 * from the built-in defaults or else from the caller's external lookup, are then overridden and
 * clamped, and drive a BrushEngine over a temporary MemorySurface. Backing paint, where the blend
 * needs it, goes onto that surface before the stroke or stamp begins. A tone swatch uses no
 * engine: it asks the pattern for its coverage pixel by pixel.
 */
#include "brush/brush_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brush/brush_engine.h"
#include "brush/memory_surface.h"
#include "brush/screentone.h"

namespace quvrel::engine {

std::optional<RgbaImage> renderBrushSample(std::string_view brushId, int width, int height, std::uint32_t argb,
                                           float size, float opacity, float stabilizer,
                                           const ExternalBrushSource& external) {
  std::optional<BrushSettings> settings = brushDefaults(brushId);
  std::optional<ExternalBrush> outside;
  // Built-in defaults win over an external brush of the same id, since the lookup runs only when
  // they are missing.
  if (!settings && external) outside = external(brushId);
  if (!settings && !outside) return std::nullopt;
  if (!settings) {
    settings = BrushSettings{};
    settings->brush = std::string(brushId);
    settings->size = outside->style.size;
    settings->opacity = outside->style.opacity;
  }
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  // Only negative values keep the brush's own; zero is a real override.
  if (size >= 0) settings->size = size;
  if (opacity >= 0) settings->opacity = opacity;
  if (stabilizer >= 0) settings->stabilizer = stabilizer;
  // A brush wider than the box would only fill it: keep the sample readable.
  settings->size = std::clamp(settings->size, 1.0f, height * 0.55f);
  settings->colour = std::int32_t(argb);
  settings->stabilizer = 0;  // the sample path is already smooth; a lagging line would come out short

  MemorySurface surface(width, height);
  BrushEngine engine;
  engine.setExternalBrushes(external);
  engine.setBrush(*settings);
  // For size 40 in a height of 100 the margin is 28, mid 50 and amp 22, so the wave swings 13.2
  // pixels either way. In low boxes amp stops at 0 and the line is flat.
  const float margin = settings->size * 0.6f + 4, mid = height * 0.5f, amp = std::max(0.0f, mid - margin);
  const BrushStyle* style = findBrushStyle(brushId);
  if (style && style->blend != DabBlend::normal && style->blend != DabBlend::screen) {
    // Erasers and blenders need paint to work on: a band fading from the colour to clear.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* t = surface.tileForWriting(x / kTileSize, y / kTileSize);
        std::uint8_t* p = t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
        const bool stripe = (x / 12) % 2 == 0;
        const std::uint32_t a = std::uint32_t(std::abs(y - height / 2) < height / 3 ? (stripe ? 230 : 120) : 0);
        // The surface takes premultiplied colour: a channel of 200 under alpha 120 is stored as
        // 94.
        p[0] = std::uint8_t(((argb >> 16) & 255) * a / 255);
        p[1] = std::uint8_t(((argb >> 8) & 255) * a / 255);
        p[2] = std::uint8_t((argb & 255) * a / 255);
        p[3] = std::uint8_t(a);
      }
    }
  }
  if (engine.isStampBrush()) {
    engine.beginStamp(surface, false);
    engine.stampDrag(margin, margin * 0.5f, width - margin, height - margin * 0.5f);
    engine.endStamp();
  } else {
    constexpr int kSteps = 90;
    // One full sine across the width, with pressure 0.15 at both ends and 1 at step 45.
    auto at = [&](int i) {
      const float t = float(i) / kSteps;
      return std::array<float, 3>{margin + (width - 2 * margin) * t,
                                  mid - amp * 0.6f * std::sin(t * 2 * std::numbers::pi_v<float>),
                                  0.15f + 0.85f * std::sin(t * std::numbers::pi_v<float>)};
    };
    // Point 0 opens the stroke, so the loop starts at 1 and does not send it twice.
    const auto first = at(0);
    engine.beginStroke(surface, false, first[0], first[1], first[2]);
    for (int i = 1; i <= kSteps; ++i) {
      const auto p = at(i);
      engine.strokeTo(p[0], p[1], p[2]);
    }
    engine.endStroke();
  }
  return RgbaImage{std::uint32_t(width), std::uint32_t(height), surface.straightPixels()};
}

RgbaImage renderTonePreview(std::string_view pattern, int side, std::uint32_t argb, float scale, float weight,
                            float angleDegrees) {
  side = std::clamp(side, 1, 1024);
  const Screentone tone(pattern, scale, weight, angleDegrees);
  RgbaImage image{std::uint32_t(side), std::uint32_t(side), std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
  const float alpha = float(argb >> 24);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = &image.pixels[(std::size_t(y) * side + x) * 4];
      // Colour is straight, so it is written even where coverage is 0; the narrowing cast keeps
      // just the low byte.
      p[0] = std::uint8_t(argb >> 16);
      p[1] = std::uint8_t(argb >> 8);
      p[2] = std::uint8_t(argb);
      p[3] = std::uint8_t(std::lround(alpha * tone.coverage(x, y)));
    }
  }
  return image;
}

}  // namespace quvrel::engine
