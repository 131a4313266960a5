#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "brush/brush_catalogue.h"

namespace quvrel::engine {

// A brush tip as a coverage picture (0–255, rows of `width` bytes). A dab stretches it over its
// ellipse, so one picture serves every size and angle.
struct TipImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;

  bool valid() const { return width > 0 && height > 0 && coverage.size() == std::size_t(width) * height; }
};

// A brush the engine does not carry itself (imported from a brush file): its character and its tip.
// The brush import fills this in; the dab code treats it like any built-in brush.
struct ExternalBrush {
  BrushStyle style;                    // style.id is ignored; style.tip is ignored when `tip` is set
  std::shared_ptr<const TipImage> tip;
  bool stamp = false;                  // places its tip into the dragged rectangle instead of stroking
};

// Looks an external brush up by its id ("imp:..."); none when there is no such brush.
using ExternalBrushSource = std::function<std::optional<ExternalBrush>(std::string_view id)>;

// The built-in tip pictures (bristles, fan, sparkle star, flare, hatching), made once.
const TipImage& builtInTip(TipKind kind);

}  // namespace quvrel::engine
