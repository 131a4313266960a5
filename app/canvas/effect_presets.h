#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/tool_options.h"

class QPainter;

namespace quvrel {

// A preset of comic effect lines: focus lines ("focus", radial) or speed lines ("vitesse",
// parallel). The inner value is the empty centre of focus lines; the preview also reads the
// spread as the length of speed lines and the jitter as how irregular both kinds are.
struct EffectPreset {
  QString id;
  QString kind;
  int lineCount = 0;
  double innerValue = 0;
  double spread = 0;
  double jitter = 0;
  bool operator==(const EffectPreset&) const = default;
};

// The six presets, focus ones first.
const std::vector<EffectPreset>& effectPresets();

// Whether the shape settings still match the preset: its kind, its line count, its jitter within
// 0.005 and, for speed lines only, its spread within 0.005.
bool isEffectPresetActive(const EffectPreset& preset, const ShapeOptions& shapes);

// A hash of the id's characters only, the same in every run, that seeds the preview's jitter.
std::uint64_t stableTextHash(const QString& text);

// The preview lines of a preset as filled paths, for a tile of the given size: q = clamp(round(0.45 ×
// lineCount), 10, 70) focus lines, or round(0.6 × q) speed lines.
std::vector<QPainterPath> effectPreviewLines(const EffectPreset& preset, QSizeF size);

// The picture of a preset's tile, always the same for the same preset.
struct EffectPresetPreviewPainter {
  EffectPreset preset;
  bool operator==(const EffectPresetPreviewPainter&) const = default;
  static EffectPresetPreviewPainter of(const EffectPreset& preset) { return {preset}; }
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
