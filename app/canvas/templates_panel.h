#pragma once

#include <QString>

#include <vector>

#include "core/ui_text.h"
#include "kit/popover_panel.h"

class QVBoxLayout;

namespace quvrel {

class ChipRow;
class GuideEditor;
class PanelText;
class PressableArea;
class SecondaryButton;
class SliderRow;
class TextView;
struct GuideTemplate;

// The slider of the template's size: its place for a scale (0.2 at the left end, 4 at the
// right), the scale of a place, and the scale's text ("100 %").
double templateSizePosition(double scale);
double templateScaleAt(double position);
QString templateSizeText(double scale);
// A group's label: the table's text of "tpl_" and the group when it has one, else the group's id.
QString templateGroupLabel(const UiText& texts, const QString& group);

// The templates panel of the templates button, 318 wide: the templates by group ("scenes",
// "grids", "figures") as tiles with a preview at the sheet's shape; while one is chosen, its size,
// placing by a drag on the sheet, its reset and its removal. A tap on the chosen tile removes it.
class TemplatesPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 318, kPadding = 14;
  static constexpr int kTileWidth = 90, kPreviewHeight = 58;
  static constexpr const char* kGroups[] = {"scenes", "grids", "figures"};

  explicit TemplatesPanel(GuideEditor& editor, QWidget* parent = nullptr);

  // A section shown between the templates and the placing controls (the pose figures).
  void setExtraSection(QWidget* section);

  const std::vector<PressableArea*>& tiles() const { return tiles_; }
  PressableArea* tile(const QString& key) const;
  PanelText* groupLabel(int group) const { return groupLabels_[std::size_t(group)]; }
  QWidget* placingSection() const { return placing_; }
  SliderRow* sizeRow() const { return size_; }
  SecondaryButton* moveButton() const { return move_; }
  SecondaryButton* resetButton() const { return reset_; }
  SecondaryButton* removeButton() const { return remove_; }
  // The preview box of a tile for a sheet of the given size: 58 high at the sheet's shape, at
  // most as wide as the tile, centred in it.
  static QRectF previewBox(QSize sheet);

 Q_SIGNALS:
  void naturalSizeChanged();

 private:
  void refresh();

  GuideEditor& editor_;
  QVBoxLayout* column_;
  TextView* title_;
  PanelText* gridHint_;
  std::vector<PanelText*> groupLabels_;
  std::vector<PressableArea*> tiles_;
  QWidget* extraSlot_;
  QWidget* placing_;
  PanelText* placingCaption_;
  SliderRow* size_;
  SecondaryButton* move_;
  SecondaryButton* reset_;
  PanelText* placingHint_;
  SecondaryButton* remove_;
};

}  // namespace quvrel
