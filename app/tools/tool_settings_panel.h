#pragma once

#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <vector>

#include "core/ui_text.h"
#include "kit/popover_panel.h"
#include "kit/pressable_area.h"

class QVBoxLayout;

namespace quvrel {

class BrushTipIcon;
class FlowLayout;
class PanelText;
class SliderRow;
class TextView;
class ToolSettingsEditor;

// The settings panel's slider maps: a slider position 0..1 to the value it sets, and back.
namespace tool_sliders {
inline double brushSize(double p) { return 1 + 119 * p; }  // the lowest position gives 2 once clamped
inline double brushSizePosition(double size) { return (size - 1) / 119; }
inline double stabilizer(double p) { return 100 * p; }
inline double fit(double p) { return 10 * p; }
inline double tolerance(double p) { return 120 * p; }
inline double fillGap(double p) { return 24 * p; }
inline double toneScale(double p) { return 0.5 + 3.5 * p; }
double toneAngle(double p);  // 0..90 in steps of 5
}  // namespace tool_sliders

// The fit's value text: one decimal and " px", or "—" at 0.
QString brushFitText(double fit);
// The label of a screentone: its key's text, else the pattern id itself.
QString screentoneLabel(const UiText& texts, const QString& pattern);

// A stack that measures only the page it shows, so that the panel is as tall as that page.
class CurrentPageStack : public QStackedWidget {
  Q_OBJECT
 public:
  explicit CurrentPageStack(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
};

// One value of a small choice: 34 high, the label centred, the theme's selected colours when chosen.
// Chips of one choice share their row's width equally, 6 apart.
class OptionChip : public PressableArea {
  Q_OBJECT
 public:
  explicit OptionChip(QWidget* parent = nullptr);
  void setChip(const QString& label, bool selected);
  bool isSelected() const { return selected_; }
  const QString& text() const { return text_; }
  QSize sizeHint() const override { return {80, 34}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  bool selected_ = false;
};

// A 46 × 46 screentone swatch over its label, 66 wide; the accent colour when chosen.
class TonePatternTile : public PressableArea {
  Q_OBJECT
 public:
  explicit TonePatternTile(QWidget* parent = nullptr);
  void setTile(const QString& label, const QImage* image, bool selected);
  bool isSelected() const { return selected_; }
  bool hasImage() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  QImage image_;
  bool selected_ = false;
};

// The box of the stroke sample: the image scaled to fit 60 high, empty while there is none.
class StrokeSampleView : public QWidget {
  Q_OBJECT
 public:
  explicit StrokeSampleView(QWidget* parent = nullptr);
  void setImage(const QImage* image);
  const QImage& image() const { return image_; }
  QSize sizeHint() const override { return {300, 60}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

// The `settings` side panel, 330 wide: the current tool's header, then one page of a stack per
// kind of tool (brush sliders with their stroke sample, fill and screentone, gradient, or a hint).
// Every page is built once and updated in place, so a slider never goes from under the pointer.
class ToolSettingsPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 330;
  enum class Page { hint, brush, fill, gradient };

  explicit ToolSettingsPanel(ToolSettingsEditor& editor, QWidget* parent = nullptr);

  Page page() const { return Page(stack_->currentIndex()); }
  QStackedWidget* stack() const { return stack_; }
  TextView* title() const { return title_; }
  PanelText* hint() const { return hint_; }
  StrokeSampleView* sample() const { return sample_; }
  SliderRow* sizeRow() const { return size_; }
  SliderRow* opacityRow() const { return opacity_; }
  SliderRow* stabilizerRow() const { return stabilizer_; }
  SliderRow* fitRow() const { return fit_; }
  OptionChip* sourceChip(int index) const { return source_[index]; }
  SliderRow* toleranceRow() const { return tolerance_; }
  SliderRow* gapRow() const { return gap_; }
  const std::vector<TonePatternTile*>& toneTiles() const { return tones_; }
  SliderRow* toneScaleRow() const { return toneScale_; }
  SliderRow* toneWeightRow() const { return toneWeight_; }
  SliderRow* toneAngleRow() const { return toneAngle_; }
  OptionChip* shapeChip(int index) const { return shape_[index]; }
  OptionChip* endChip(int index) const { return end_[index]; }

 Q_SIGNALS:
  void naturalSizeChanged();

 private:
  QWidget* buildHintPage();
  QWidget* buildBrushPage();
  QWidget* buildFillPage();
  QWidget* buildGradientPage();
  void refresh();
  void refreshBrush();
  void refreshFill();
  void refreshGradient();

  ToolSettingsEditor& editor_;
  BrushTipIcon* tip_;
  TextView* title_;
  PanelText* subtitle_;
  CurrentPageStack* stack_;
  PanelText* hint_;
  StrokeSampleView* sample_;
  SliderRow *size_, *opacity_, *stabilizer_, *fit_;
  PanelText *stabilizerHint_, *fitHint_;
  PanelText *sourceCaption_, *sourceHint_, *gapHint_, *toneCaption_;
  OptionChip* source_[2];
  SliderRow *tolerance_, *gap_, *toneScale_, *toneWeight_, *toneAngle_;
  QWidget* toneBox_;
  FlowLayout* toneFlow_;
  std::vector<TonePatternTile*> tones_;
  PanelText *shapeCaption_, *endCaption_, *gradientHint_;
  OptionChip* shape_[2];
  OptionChip* end_[2];
};

}  // namespace quvrel
