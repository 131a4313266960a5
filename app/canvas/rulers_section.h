#pragma once

#include <QString>
#include <QWidget>

#include "kit/popover_panel.h"

class QVBoxLayout;

namespace quvrel {

class ChipRow;
class GuideEditor;
class PanelText;
class TextView;
class VerticalsSwitch;

// The guide modes as a section of a panel: the rulers (none, straight, ellipse), the perspective's
// point counts, its vertical lines while it is on, and a hint of what a stroke does now. A tap on
// the current ruler turns the guide off.
class RulersSection : public QWidget {
  Q_OBJECT
 public:
  explicit RulersSection(GuideEditor& editor, QWidget* parent = nullptr);

  ChipRow* rulerChips() const { return rulers_; }
  ChipRow* pointChips() const { return points_; }
  VerticalsSwitch* verticalsSwitch() const { return verticals_; }
  PanelText* hint() const { return hint_; }

 private:
  void refresh();

  GuideEditor& editor_;
  QVBoxLayout* column_;
  PanelText* rulersCaption_;
  ChipRow* rulers_;
  PanelText* pointsCaption_;
  ChipRow* points_;
  VerticalsSwitch* verticals_;
  PanelText* hint_;
};

// The side panel of the shapes button while it holds only the guide modes, 300 wide.
class RulersPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 300;
  explicit RulersPanel(GuideEditor& editor, QWidget* parent = nullptr);
  RulersSection* section() const { return section_; }

 Q_SIGNALS:
  void naturalSizeChanged();

 private:
  RulersSection* section_;
};

}  // namespace quvrel
