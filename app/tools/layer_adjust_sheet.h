#pragma once

#include <QString>
#include <QWidget>

#include <array>

#include "bridge/engine_records.h"
#include "core/ui_text.h"

namespace quvrel {

class InkColourRow;
class LayersEditor;
class PressableArea;
class PrimaryButton;
class SecondaryButton;
class SliderRow;
class ThemedCheckBox;

// The values that change nothing: all zero, the outline and shadow opaque black.
LayerAdjustments neutralLayerAdjustments();

// One slider of the adjustments: its label, the field it moves, its range and the unit after the
// rounded value.
struct AdjustSlider {
  const char* key;
  const char* french;
  const char* labelSuffix;  // after the label (" X" for the shadow's horizontal offset)
  double LayerAdjustments::*field;
  double min, max;
  const char* unit;
};
inline constexpr int kAdjustSliderCount = 12;
// In the order they are shown: hue … threshold, outline, shadow X, Y and blur.
const std::array<AdjustSlider, kAdjustSliderCount>& adjustSliders();
QString adjustSliderLabel(const AdjustSlider& slider, const UiText& texts);
double adjustSliderPosition(const AdjustSlider& slider, double value);  // 0..1
double adjustSliderValue(const AdjustSlider& slider, double position);
QString adjustValueText(const AdjustSlider& slider, double value);

// The options tab's last section, "Retoucher le calque": a header that folds it, then sliders,
// the inversion check, the outline and shadow colours, and Cancel / Apply. Each change tries the
// whole record on the current layer (starting an adjustment first); nothing is kept until Apply.
class LayerAdjustSheet : public QWidget {
  Q_OBJECT
 public:
  explicit LayerAdjustSheet(LayersEditor* editor, QWidget* parent = nullptr);

  void refresh();
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);

  PressableArea* header() const { return header_; }
  SliderRow* slider(int index) const { return sliders_[std::size_t(index)]; }
  PressableArea* invertRow() const { return invert_; }
  InkColourRow* outlineColourRow() const { return outlineColour_; }
  InkColourRow* shadowColourRow() const { return shadowColour_; }
  SecondaryButton* cancelButton() const { return cancel_; }
  PrimaryButton* applyButton() const { return apply_; }
  QWidget* body() const { return body_; }

 private:
  LayerAdjustments shown() const;
  void preview(LayerAdjustments values);

  LayersEditor* editor_;
  bool expanded_ = false;
  PressableArea* header_;
  QWidget* body_;
  std::array<SliderRow*, kAdjustSliderCount> sliders_{};
  PressableArea* invert_;
  ThemedCheckBox* invertBox_;
  InkColourRow* outlineColour_;
  InkColourRow* shadowColour_;
  SecondaryButton* cancel_;
  PrimaryButton* apply_;
  QWidget* shadowHeading_;
  QWidget* hint_;
};

}  // namespace quvrel
