#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "kit/popover_panel.h"
#include "kit/pressable_area.h"

namespace quvrel {

class EffectPresetTile;
class FlowLayout;
class GuideEditor;
class PanelText;
class RulersSection;
class ShapeEditor;
class SliderRow;
class TextView;

// The slider maps of the shape and effect values: a position 0..1 to the value it sets.
namespace shape_sliders {
int sides(double p);       // 3..24
int lineCount(double p);   // 4..200
inline double spread(double p) { return 2 * p; }
}  // namespace shape_sliders

// A shape mode's tile: a 42 high box with the icon over its label, 88 wide.
class ShapeTile : public PressableArea {
  Q_OBJECT
 public:
  ShapeTile(QString icon, QWidget* parent = nullptr);
  void setTile(const QString& label, bool selected);
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_, label_;
  bool selected_ = false;
};

// The `shapes` side panel, 300 wide: freehand or a shape mode (with the polygon's sides), then
// the rulers and the perspective.
class ShapesPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 300;
  ShapesPanel(ShapeEditor& shapes, GuideEditor& guides, QWidget* parent = nullptr);

  // The freehand tile first, then one per shape mode.
  const std::vector<ShapeTile*>& tiles() const { return tiles_; }
  SliderRow* sidesRow() const { return sides_; }
  PanelText* hint() const { return hint_; }
  RulersSection* rulers() const { return rulers_; }

 Q_SIGNALS:
  void naturalSizeChanged();

 private:
  void refresh();
  ShapeEditor& editor_;
  TextView* title_;
  std::vector<ShapeTile*> tiles_;
  std::vector<std::optional<QString>> modes_;
  PanelText* hint_;
  SliderRow* sides_;
  RulersSection* rulers_;
};

// The `effects` side panel, 318 wide: the focus and speed presets as pictures of their lines,
// then, while an effect is set, its line count, spread (speed lines) and jitter.
class EffectsPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 318;
  explicit EffectsPanel(ShapeEditor& editor, QWidget* parent = nullptr);

  // In the order of effectPresets().
  const std::vector<EffectPresetTile*>& tiles() const { return tiles_; }
  PressableArea* freehandButton() const { return freehand_; }
  SliderRow* linesRow() const { return lines_; }
  SliderRow* spreadRow() const { return spread_; }
  SliderRow* jitterRow() const { return jitter_; }

 Q_SIGNALS:
  void naturalSizeChanged();

 private:
  void refresh();
  ShapeEditor& editor_;
  TextView* title_;
  PressableArea* freehand_;
  PanelText *how_, *focusCaption_, *speedCaption_, *hint_;
  std::vector<EffectPresetTile*> tiles_;
  QWidget* values_;
  SliderRow *lines_, *spread_, *jitter_;
};

}  // namespace quvrel
