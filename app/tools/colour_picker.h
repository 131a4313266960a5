#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

#include "kit/popover_panel.h"
#include "tools/colour_math.h"

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace quvrel {

class ColourEditor;
class ColourWheel;
class FieldBox;
class GradientSlider;
class HoverArea;
class IconSegmentedControl;
class KeptColours;
class PaintBox;
class SwatchGrid;
class SwatchRow;
class TextTabSelector;
class TextView;

// The colour panel, 316 wide: a wheel page (preview, harmonies, hue ring and saturation/value
// square, hex field, HSL or RGB sliders) and a swatches page (the fixed palette and the kept
// colours). Every choice ends in the editor's setColour; drags and slider moves set the colour
// without remembering it, and their end remembers it once. It follows the editor's colour while
// shown and keeps its own hue through greys, which have none. Built once; refreshed in place; it
// opens as the studio's popovers do.
class ColorPicker : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 316;
  static constexpr int kPadding = 14;

  ColorPicker(ColourEditor* editor, KeptColours* kept, QWidget* parent = nullptr);
  ~ColorPicker() override;

  // ---- the picker's own state ----
  bool swatchesPage() const { return swatchesPage_; }
  void showSwatchesPage(bool on);
  bool rgbSliders() const { return rgbSliders_; }
  void setRgbSliders(bool on);
  const HsvColor& hsv() const { return hsv_; }

  // ---- setting the colour ----
  // The colour as the picker's HSV: with the given hue, else its own hue unless it is a grey or
  // black, else the picker's previous hue.
  void applyColour(const QColor& colour, std::optional<double> hue = std::nullopt, bool remember = false);
  void setHsv(const HsvColor& hsv, bool remember = false);
  // The end of a drag: the editor's colour again, remembered.
  void reapplyColour();
  // Enter in the hex field, or its loss of focus: six hex digits set a different colour
  // (remembered); anything else puts the current colour's hex back.
  void submitHex(const QString& text);
  void syncFromController();

  // ---- parts, for the screen's tests ----
  IconSegmentedControl* pageTabs() const { return tabs_; }
  QWidget* wheelPage() const { return wheelPage_; }
  QWidget* swatchesPageWidget() const { return swatchesPageWidget_; }
  ColourWheel* wheel() const { return wheel_; }
  PaintBox* preview() const { return preview_; }
  SwatchRow* analogousStrip() const { return analogous_; }
  SwatchRow* shadesStrip() const { return shades_; }
  TextTabSelector* sliderModeToggle() const { return mode_; }
  QLineEdit* hexField() const { return hexEdit_; }
  GradientSlider* slider(int index) const { return sliders_.at(size_t(index)); }
  SwatchGrid* paletteGrid() const { return palette_; }
  SwatchGrid* keptGrid() const { return keptGrid_; }
  HoverArea* keepButton() const { return keep_; }
  TextView* keptHint() const { return keptHint_; }

 Q_SIGNALS:
  // The panel's natural height changed (another page, more kept colours): whoever places it
  // should measure it again.
  void naturalSizeChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QColor currentColour() const;
  // The HSV of a colour with the hue kept as applyColour keeps it.
  HsvColor hsvKeepingHue(const QColor& colour, std::optional<double> hue) const;
  void setHexText(const QString& text);
  // The state shown in place: texts and tabs; the page shown; everything that shows the colour.
  void refreshTexts();
  void refreshPage();
  void refreshColour();
  void refreshSliders();
  void refreshKept();
  void onEditorChanged();

  ColourEditor* editor_;
  QPointer<KeptColours> kept_;
  bool swatchesPage_ = false;
  bool rgbSliders_ = false;
  HsvColor hsv_;
  qint64 lastColour_ = -1;
  bool settingColour_ = false;
  QStringList tabTexts_, modeTexts_;
  QList<quint32> keptColours_;

  QWidget* column_;
  QHBoxLayout* tabsHost_;
  IconSegmentedControl* tabs_ = nullptr;
  QWidget* wheelPage_;
  QWidget* swatchesPageWidget_;
  PaintBox* preview_;
  TextView* analogousCaption_;
  TextView* shadesCaption_;
  SwatchRow* analogous_;
  SwatchRow* shades_;
  ColourWheel* wheel_;
  QHBoxLayout* modeHost_;
  TextTabSelector* mode_ = nullptr;
  TextView* hexLabel_;
  FieldBox* hexBox_;
  QLineEdit* hexEdit_;
  std::array<GradientSlider*, 3> sliders_{};
  TextView* paletteCaption_;
  SwatchGrid* palette_;
  TextView* keptCaption_;
  HoverArea* keep_;
  QVBoxLayout* keptHost_;
  SwatchGrid* keptGrid_ = nullptr;
  TextView* keptHint_;
};

}  // namespace quvrel
