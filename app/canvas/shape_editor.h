#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/tool_options.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

struct EffectPreset;

// What the shapes and effects panels read of the editor and the commands they send. The editor
// controller implements it; tests put a fake in its place.
class ShapeEditor {
 public:
  virtual ~ShapeEditor() = default;

  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual const ShapeOptions& shapes() const = 0;
  // The mode, or freehand when it is the current one (a second tap turns it off). A mode chosen
  // while a tool that is not a brush is current brings back the last brush.
  virtual void setShapeMode(const std::optional<QString>& mode) = 0;
  // The values given; the others stay.
  virtual void setShapeValues(std::optional<int> sides, std::optional<int> lineCount, std::optional<double> spread,
                              std::optional<double> jitter) = 0;
  // The preset's kind and values, the last brush back when needed, and a status that says so.
  virtual void applyEffectPreset(const EffectPreset& preset) = 0;
};

}  // namespace quvrel
