/*
 * Keeps a fixed table of line effects, tells whether the current shape settings match one of them,
 * and builds and paints a small picture of each. The painter takes its shapes from the line
 * builder, which seeds a random generator from the preset's id and draws every offset from it. The
 * picture thus depends only on the preset and the tile size, and a repaint does not make the lines
 * jump.
 */
#include "canvas/effect_presets.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace quvrel {

const std::vector<EffectPreset>& effectPresets() {
  // The values are positional, in the field order of EffectPreset: id, kind, lineCount,
  // innerValue, spread, jitter. Reordering the four numeric fields there would shift their meaning
  // here.
  static const std::vector<EffectPreset> presets{
      {QStringLiteral("impact"), QStringLiteral("focus"), 60, 0.2, 0.7, 0.5},
      {QStringLiteral("concentration"), QStringLiteral("focus"), 150, 0.42, 0.7, 0.15},
      {QStringLiteral("shock"), QStringLiteral("focus"), 26, 0.08, 0.7, 0.95},
      {QStringLiteral("speed"), QStringLiteral("vitesse"), 40, 0.18, 0.7, 0.5},
      {QStringLiteral("blur"), QStringLiteral("vitesse"), 110, 0.18, 1.5, 0.25},
      {QStringLiteral("rush"), QStringLiteral("vitesse"), 22, 0.18, 0.45, 0.85},
  };
  return presets;
}

bool isEffectPresetActive(const EffectPreset& preset, const ShapeOptions& shapes) {
  constexpr double kTolerance = 0.005;
  if (shapes.kind != preset.kind || shapes.lineCount != preset.lineCount) return false;
  if (std::abs(shapes.jitter - preset.jitter) >= kTolerance) return false;
  return preset.kind == QLatin1String("focus") || std::abs(shapes.spread - preset.spread) < kTolerance;
}

std::uint64_t stableTextHash(const QString& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the UTF-16 units
  for (const QChar c : text) {
    h ^= c.unicode();
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<QPainterPath> effectPreviewLines(const EffectPreset& preset, QSizeF size) {
  std::mt19937_64 random(stableTextHash(preset.id));
  // The top 53 bits scaled into [0, 1). The standard fixes this engine's output but not that of
  // its distributions, so the division is done by hand.
  const auto fraction = [&random] { return double(random() >> 11) * 0x1.0p-53; };
  const double W = size.width(), H = size.height();
  const double irregularity = preset.jitter;
  // 60 lines preview as 27; 22 would give 9.9 and ends at the minimum of 10.
  const int q = std::clamp(int(std::lround(preset.lineCount * 0.45)), 10, 70);
  std::vector<QPainterPath> lines;
  if (preset.kind == QLatin1String("focus")) {
    const QPointF c(W / 2, H / 2);
    const double S = std::min(W, H), Lg = std::max(W, H);
    constexpr double kTau = 2 * std::numbers::pi;
    for (int j = 0; j < q; ++j) {
      // Separate initialisers run left to right, which fixes which draw feeds which value;
      // reordering them changes every picture.
      const double r1 = fraction(), r2 = fraction(), r3 = fraction();
      const double theta = double(j) / q * kTau + kTau / q * (r1 - 0.5) * irregularity * 1.6;
      // For "impact" this is 0.215 of the shorter side, give or take 17.5 %.
      const double rho = S * 0.5 * (preset.innerValue * 1.4 + 0.15) * ((r2 - 0.5) * 0.7 * irregularity + 1);
      const double w = r3 * 1.2 + 1.6;
      const QPointF d(std::cos(theta), std::sin(theta)), n(-std::sin(theta), std::cos(theta));
      QPainterPath line;
      line.moveTo(c + d * rho);
      // The wide end lies one longer side away from the centre, past the tile's corners, so only
      // the tapering part shows.
      line.lineTo(c + d * Lg + n * w);
      line.lineTo(c + d * Lg - n * w);
      line.closeSubpath();
      lines.push_back(line);
    }
    return lines;
  }
  // Since q is at least 10, count is at least 6 and the divisions below are safe from zero.
  const int count = int(std::lround(q * 0.6));
  for (int j = 0; j < count; ++j) {
    const double r1 = fraction(), r2 = fraction(), r3 = fraction(), r4 = fraction();
    const double y = (j + 0.5) / count * H + (r1 - 0.5) * H / count * irregularity * 2;
    // Half the length: with a spread of 0.7 and a jitter of 0.5, from about 0.11 to 0.34 of the
    // width.
    const double L = (preset.spread * 0.25 + 0.25) * W * (r2 * (irregularity + 0.6) + 0.5) / 2;
    const double x = r3 * W;
    const double T = r4 * 1.1 + 0.6;
    QPainterPath line;
    line.moveTo(x - L, y);
    // A quadratic curve reaches half way to its control point, so the sliver is T thick at its
    // middle.
    line.quadTo(x, y - T, x + L, y);
    line.quadTo(x, y + T, x - L, y);
    line.closeSubpath();
    lines.push_back(line);
  }
  return lines;
}

void EffectPresetPreviewPainter::paint(QPainter& painter, QSizeF size) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0xFF1A1612u));
  for (const QPainterPath& line : effectPreviewLines(preset, size)) painter.drawPath(line);
  painter.restore();
}

}  // namespace quvrel
