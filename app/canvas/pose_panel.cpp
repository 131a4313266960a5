/*
 * Two widgets present the same mannequin controls on a GuideEditor and keep no pose state of their
 * own. Each constructor creates its children without texts, subscribes to the editor and calls
 * refresh, which fills them in; user actions go to the editor as commands, and its change
 * notification leads back to refresh. The editor has to outlive both widgets, as their callbacks
 * hold plain pointers to it.
 */
#include "canvas/pose_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/bounded.h"
#include "canvas/guide_editor.h"
#include "canvas/pose_mannequin.h"
#include "kit/buttons.h"
#include "kit/flow_layout.h"
#include "kit/guide_toggle_row.h"
#include "kit/number_text.h"
#include "kit/panel_texts.h"
#include "kit/slider_row.h"

namespace quvrel {

namespace {

// 3.0 - 0.25 = 2.75, the factor range covered by the whole slider.
constexpr double kScaleSpan = PoseGuide::kMaxScale - PoseGuide::kMinScale;

// The actions read the editor when they run: a button keeps the action it was first given while
// its face stays the same.
void setMirrorButton(SecondaryButton* button, GuideEditor& editor) {
  GuideEditor* e = &editor;
  setButtonContent(button, editor.texts().text(QStringLiteral("pose_mirror")), QStringLiteral("miroir"),
                   [e] { e->mirrorPose(); });
}

void setOffButton(SecondaryButton* button, GuideEditor& editor, const QString& icon) {
  GuideEditor* e = &editor;
  // Toggling the pose already shown removes it. The id is read at the click, not here, because the
  // button may keep this action while the pose changes.
  setButtonContent(button, editor.texts().text(QStringLiteral("pose_off_button")), icon,
                   [e] { e->togglePose(e->poseId()); });
}

}  // namespace

// A factor of 1 sits at 0.75 / 2.75, about 0.27 of the way along. Factors outside the range rest
// at an end.
double poseSizePosition(double factor) { return bounded((factor - PoseGuide::kMinScale) / kScaleSpan, 0.0, 1.0); }
// The inverse of poseSizePosition within the range: the middle, 0.5, gives 0.5 * 2.75 + 0.25 =
// 1.625.
double poseScaleAt(double position) { return bounded(position, 0.0, 1.0) * kScaleSpan + PoseGuide::kMinScale; }
QString poseSizeText(double factor) { return percentText(factor); }

std::vector<ChipRow::Choice> poseChoices(GuideEditor& editor) {
  const UiText& texts = editor.texts();
  GuideEditor* e = &editor;
  const bool shown = editor.poseShown();
  std::vector<ChipRow::Choice> choices;
  // The id is captured by value so that each chip keeps its own pose. A chip is selected only if a
  // figure is shown as well, so a matching id alone is not enough.
  for (const QString& id : standardPoseIds())
    choices.push_back({texts.text(QStringLiteral("pose_") + id), shown && editor.poseId() == id,
                       [e, id] { e->togglePose(id); }});
  return choices;
}

PosePanel::PosePanel(GuideEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  chips_ = new ChipRow(this);
  column->addWidget(chips_);

  GuideEditor* e = &editor_;
  SliderRow::Options o;
  o.labelWidth = 70;
  // The slider works in positions from 0 to 1; the conversion to a factor happens here, and
  // refresh converts back.
  o.onChange = [e](double v) { e->setPoseScale(poseScaleAt(v)); };
  size_ = new SliderRow(o, this);
  column->addWidget(size_);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  move_ = new GuideToggleRow(QStringLiteral("deplacer"), this);
  // The stretch of 1 hands the row's spare width to the toggle, leaving the mirror button at its
  // own size.
  row->addWidget(move_, 1);
  mirror_ = new SecondaryButton({}, this);
  row->addWidget(mirror_);
  column->addLayout(row);

  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), this);
  column->addWidget(hint_);
  off_ = new SecondaryButton({}, this);
  column->addWidget(off_, 0, Qt::AlignLeft);

  // Subscribing and the first refresh come after all children exist, because refresh uses every
  // one of them.
  editor_.onChanged(this, [this] { refresh(); });
  refresh();
}

void PosePanel::refresh() {
  const UiText& texts = editor_.texts();
  GuideEditor* e = &editor_;
  chips_->setChoices(poseChoices(editor_));
  const double factor = editor_.poseSizeFactor();
  size_->setLabel(texts.text(QStringLiteral("pose_size")));
  size_->setValue(poseSizePosition(factor), poseSizeText(factor));
  // Read once, so the toggle and the hint below cannot disagree within one refresh.
  const bool moving = editor_.poseMoveMode();
  move_->setRow(texts.text(QStringLiteral("pose_move")), moving, [e] { e->togglePoseMove(); });
  setMirrorButton(mirror_, editor_);
  hint_->setPanelText(texts.text(moving ? QStringLiteral("pose_move_hint") : QStringLiteral("pose_hint")));
  setOffButton(off_, editor_, QStringLiteral("vider"));
}

PoseSection::PoseSection(GuideEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  caption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), this);
  column->addWidget(caption_);
  column->addSpacing(6);
  chips_ = new ChipRow(this);
  column->addWidget(chips_);

  // Groups mirroring, removal and the hint so that one visibility switch covers them. The gap of 8
  // above is this widget's own margin, so it disappears with the group.
  actions_ = new QWidget(this);
  auto* actions = new QVBoxLayout(actions_);
  actions->setContentsMargins(0, 8, 0, 0);
  actions->setSpacing(6);
  auto* buttons = new QWidget(actions_);
  auto* buttonRow = new FlowLayout(buttons, 6, 6);
  mirror_ = new SecondaryButton({}, buttons);
  off_ = new SecondaryButton({}, buttons);
  buttonRow->addWidget(mirror_);
  buttonRow->addWidget(off_);
  actions->addWidget(buttons);
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), actions_);
  actions->addWidget(hint_);
  column->addWidget(actions_);

  editor_.onChanged(this, [this] { refresh(); });
  refresh();
}

void PoseSection::refresh() {
  const UiText& texts = editor_.texts();
  caption_->setPanelText(texts.text(QStringLiteral("pose_title")));
  chips_->setChoices(poseChoices(editor_));
  // The buttons and hint below are refreshed even while hidden, so they are current when the group
  // appears.
  actions_->setVisible(editor_.poseShown());
  setMirrorButton(mirror_, editor_);
  setOffButton(off_, editor_, QStringLiteral("fermer"));
  // This section has no move toggle, so its hint does not depend on the move mode as the panel's
  // does.
  hint_->setPanelText(texts.text(QStringLiteral("pose_hint")));
}

}  // namespace quvrel
