#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quvrel {

class ChipRow;
class GuideEditor;
class PanelText;
class SecondaryButton;
class SliderRow;
class VerticalsSwitch;

// The perspective panel of the guide window: the point counts (1, 2, 3, 5) and, while the guide
// is a perspective, the horizon's height on the sheet, the vertical lines, levelling the horizon,
// a hint and the way to turn the perspective off. Built once, refreshed in place.
class PerspectivePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCounts[] = {1, 2, 3, 5};

  explicit PerspectivePanel(GuideEditor& editor, QWidget* parent = nullptr);

  ChipRow* countChips() const { return counts_; }
  SliderRow* horizonRow() const { return horizon_; }
  VerticalsSwitch* verticalsSwitch() const { return verticals_; }
  SecondaryButton* levelButton() const { return level_; }
  PanelText* hint() const { return hint_; }
  SecondaryButton* offButton() const { return off_; }

  // The slider's place for a horizon at `height` on a sheet `sheetHeight` high, and its text
  // (the share of the height in percent, not kept within 0..100).
  static double horizonPosition(double height, double sheetHeight);
  static QString horizonText(double height, double sheetHeight);

 private:
  void refresh();

  GuideEditor& editor_;
  QVBoxLayout* column_;
  ChipRow* counts_;
  SliderRow* horizon_;
  VerticalsSwitch* verticals_;
  SecondaryButton* level_;
  PanelText* hint_;
  SecondaryButton* off_;
};

}  // namespace quvrel
