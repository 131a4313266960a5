#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "kit/popup_menu.h"

class QLabel;

namespace quvrel {

class AppTextField;
class LayerAdjustSheet;
class LayersEditor;
class OptionTile;
class PillButton;
class SliderRow;
class TextView;

// The tiles of the current layer's actions, in the order they are shown.
enum class LayerTile {
  duplicate,
  mergeDown,
  mergeVisible,
  up,
  down,
  lock,
  lockAlpha,
  sketch,
  lines,
  clip,
  mask,
  group,
  clear,
  remove,
};
inline constexpr int kLayerTileCount = 14;

struct LayerTileState {
  LayerTile tile = LayerTile::duplicate;
  QString label, icon, tip;
  bool on = false;
  bool enabled = true;
  bool danger = false;
};

// The fourteen tiles for the current layer (engine order list, i its index): what each says, and
// whether it is on and enabled.
std::array<LayerTileState, kLayerTileCount> layerOptionTiles(const QList<LayerInfo>& layers, const LayerInfo& current,
                                                            bool canClip, const std::optional<LayerGroup>& groupBelow,
                                                            const UiText& texts);

// The kept lines' width on the slider: clamp((width − 1) / 59, 0, 1); and back, 1 to 60.
double lineWidthSliderValue(double width);
double lineWidthOfSlider(double value);

// The blend mode drop-down: the mode's name and a chevron that turns while its menu is open.
class BlendDropDown;

// The options tab of the current layer: its name, the action tiles, the kept lines, the opacity,
// the blend mode and the adjustments. Built once; each refresh shows the current layer's state in place. A drag
// of the opacity reaches the engine only when it ends; the rename field is applied on Enter or
// when it loses the focus.
class LayerOptionsTab : public QWidget {
  Q_OBJECT
 public:
  explicit LayerOptionsTab(LayersEditor* editor, QWidget* parent = nullptr);

  void refresh();
  // Forgets the rename layer, the drag value and closes the blend menu: the panel went away.
  void release();
  // Applies the rename field's text to the layer it was filled for.
  void commitRename(const QString& text);
  void toggleBlendMenu();
  void closeBlendMenu();
  // The mask menu under the mask tile, for the current layer.
  void toggleMaskMenu();
  void closeMaskMenu();
  bool maskMenuOpen() const { return bool(maskCloser_); }
  LayerAdjustSheet* adjustSheet() const { return adjust_; }

  AppTextField* renameField() const { return rename_; }
  OptionTile* tile(LayerTile tile) const { return tiles_[std::size_t(tile)]; }
  QWidget* linesBlock() const { return lines_; }
  TextView* linesCaption() const { return linesCaption_; }
  SliderRow* lineWidthRow() const { return lineWidth_; }
  PillButton* inkButton() const { return ink_; }
  SliderRow* opacityRow() const { return opacity_; }
  BlendDropDown* blendButton() const { return blend_; }
  bool blendMenuOpen() const { return bool(blendCloser_); }
  const std::optional<double>& opacityDrag() const { return opacityDrag_; }

 private:
  void tapTile(LayerTile tile);
  void flip(bool LayerInfo::*flag);
  void showOpacity(double value);

  LayersEditor* editor_;
  AppTextField* rename_;
  std::array<OptionTile*, kLayerTileCount> tiles_{};
  QWidget* grid_;
  QWidget* lines_;
  TextView* linesCaption_;
  SliderRow* lineWidth_;
  PillButton* ink_;
  SliderRow* opacity_;
  TextView* blendLabel_;
  BlendDropDown* blend_;
  std::optional<quint32> renameLayerId_;
  std::optional<double> opacityDrag_;
  LayerAdjustSheet* adjust_;
  PopupCloser blendCloser_;
  PopupCloser maskCloser_;
  int styledRevision_ = -1;  // the theme the texts were styled in
};

}  // namespace quvrel
