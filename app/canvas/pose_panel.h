#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "canvas/guide_panel_parts.h"

namespace quvrel {

class GuideEditor;
class GuideToggleRow;
class PanelText;
class SecondaryButton;
class SliderRow;

// The size slider of the mannequin: its place for a factor (0.25 at the left end, 3 at the right),
// the factor of a place, and the factor's text ("100 %").
double poseSizePosition(double factor);
double poseScaleAt(double position);
QString poseSizeText(double factor);
// The six pose chips, labelled by "pose_" and the id; the one of the figure shown is selected and
// a tap places its pose, or removes the figure when it is the one shown.
std::vector<ChipRow::Choice> poseChoices(GuideEditor& editor);

// The pose panel of the guide window: the six poses, the figure's size, the whole-figure move
// mode, mirroring, a hint that follows the move mode, and the way to remove the figure. Built
// once, refreshed in place.
class PosePanel : public QWidget {
  Q_OBJECT
 public:
  explicit PosePanel(GuideEditor& editor, QWidget* parent = nullptr);

  ChipRow* poseChips() const { return chips_; }
  SliderRow* sizeRow() const { return size_; }
  GuideToggleRow* moveRow() const { return move_; }
  SecondaryButton* mirrorButton() const { return mirror_; }
  PanelText* hint() const { return hint_; }
  SecondaryButton* offButton() const { return off_; }

 private:
  void refresh();

  GuideEditor& editor_;
  ChipRow* chips_;
  SliderRow* size_;
  GuideToggleRow* move_;
  SecondaryButton* mirror_;
  PanelText* hint_;
  SecondaryButton* off_;
};

// The mannequin's section of the templates panel: its caption, the six pose chips and, while a
// figure is shown, mirroring, its removal and the hint.
class PoseSection : public QWidget {
  Q_OBJECT
 public:
  explicit PoseSection(GuideEditor& editor, QWidget* parent = nullptr);

  PanelText* caption() const { return caption_; }
  ChipRow* poseChips() const { return chips_; }
  QWidget* figureActions() const { return actions_; }
  SecondaryButton* mirrorButton() const { return mirror_; }
  SecondaryButton* offButton() const { return off_; }
  PanelText* hint() const { return hint_; }

 private:
  void refresh();

  GuideEditor& editor_;
  PanelText* caption_;
  ChipRow* chips_;
  QWidget* actions_;
  SecondaryButton* mirror_;
  SecondaryButton* off_;
  PanelText* hint_;
};

}  // namespace quvrel
