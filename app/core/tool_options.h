#pragma once

#include <QString>

#include <optional>

namespace quvrel {

// Settings of the fill tool, the screentone and the gradient, read by their gestures.
struct FillOptions {
  double tolerance = 32.0;  // 0..120
  bool allLayers = true;    // false: the current layer only
  double gap = 4.0;         // 0..24 pixels, sent rounded
  QString screentone = QStringLiteral("aucune");
  double toneScale = 1.0;   // 0.5..4
  double toneWeight = 0.55; // 0..1
  double toneAngle = 0.0;   // 0..90 by 5; also sent with the brush
  bool gradientRadial = false;
  bool gradientToTransparent = true;  // false: ends in the previous colour
  bool operator==(const FillOptions&) const = default;
};

// Settings of the shape and effect-line tools, sent with each shape.
struct ShapeOptions {
  std::optional<QString> kind;  // none: freehand
  int polygonCorners = 6;
  int lineCount = 80;
  double firstRatio = 0.18;
  double spread = 0.7;
  double jitter = 0.5;
  int seed = 1;  // raised after each finished shape
  bool constrain = false;
  bool constrainAtStart = false;
  bool operator==(const ShapeOptions&) const = default;
};

}  // namespace quvrel
