/*
 * Builds the perspective controls once and then copies the editor's state into them whenever it
 * changes. The controls act on the editor alone, and refresh is where their texts, values and
 * visibility are set. The horizon is a height on the sheet for the editor but a share from 0 to 1
 * for the slider, so it is converted in both directions.
 */
#include "canvas/perspective_panel.h"

#include <QVBoxLayout>

#include <cmath>

#include "base/bounded.h"
#include "canvas/guide_editor.h"
#include "canvas/guide_panel_parts.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/number_text.h"
#include "kit/panel_texts.h"
#include "kit/slider_row.h"

namespace quvrel {

namespace {

SecondaryButton* newButton(QWidget* parent) { return new SecondaryButton({}, parent); }

}  // namespace

double PerspectivePanel::horizonPosition(double height, double sheetHeight) {
  // A horizon at 900 on a sheet 600 high is 1.5, which puts the slider at 1.0, while horizonText
  // passes on the full 1.5.
  return sheetHeight > 0 ? bounded(height / sheetHeight, 0.0, 1.0) : 0.0;
}

QString PerspectivePanel::horizonText(double height, double sheetHeight) {
  return percentText(sheetHeight > 0 ? height / sheetHeight : 0.0);
}

PerspectivePanel::PerspectivePanel(GuideEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
  counts_ = new ChipRow(this);
  column_->addWidget(counts_);

  GuideEditor* e = &editor_;
  SliderRow::Options o;
  o.labelWidth = 80;
  // The reverse of horizonPosition: 0.25 on a sheet 800 high moves the horizon to 200. The height
  // is read at each change, so a resized sheet is followed.
  o.onChange = [e](double v) { e->moveHorizon(v * std::max(1, e->canvasSize().height())); };
  horizon_ = new SliderRow(o, this);
  column_->addWidget(horizon_);
  verticals_ = new VerticalsSwitch(editor_, this);
  column_->addWidget(verticals_);
  level_ = newButton(this);
  column_->addWidget(level_, 0, Qt::AlignLeft);
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), this);
  column_->addWidget(hint_);
  off_ = newButton(this);
  column_->addWidget(off_, 0, Qt::AlignLeft);

  editor_.onChanged(this, [this] { refresh(); });
  refresh();
}

void PerspectivePanel::refresh() {
  const UiText& texts = editor_.texts();
  GuideEditor* e = &editor_;
  const bool perspective = editor_.rulerMode() == QLatin1String("perspective");
  std::vector<ChipRow::Choice> choices;
  // A chip is marked only while the mode is perspective, so in other modes none is. Each action
  // keeps its own copy of n.
  for (const int n : kCounts)
    choices.push_back({texts.text(QStringLiteral("perspective_points_%1").arg(n)),
                       perspective && editor_.vanishingPointCount() == n, [e, n] { e->applyPerspectivePreset(n); }});
  counts_->setChoices(choices);

  const double horizon = editor_.horizonHeight();
  const double sheetHeight = editor_.canvasSize().height();
  // A negative height hides the row even in a perspective; horizonPosition then yields 0 for the
  // hidden slider.
  horizon_->setVisible(perspective && horizon >= 0);
  horizon_->setLabel(texts.text(QStringLiteral("perspective_horizon")));
  horizon_->setValue(horizonPosition(horizon, sheetHeight), horizonText(horizon, sheetHeight));

  verticals_->refresh();
  verticals_->setVisible(perspective);
  // Texts are renewed for hidden controls too, so they are current when shown again.
  setButtonContent(level_, texts.text(QStringLiteral("perspective_level")), QStringLiteral("alignC"),
                   [e] { e->levelHorizon(); });
  level_->setVisible(perspective);
  hint_->setPanelText(texts.text(QStringLiteral("perspective_hint")));
  hint_->setVisible(perspective);
  // Leaving the perspective mode hides everything below the chips at the next refresh; the chips
  // stay as the way back in.
  setButtonContent(off_, texts.text(QStringLiteral("perspective_off")), QStringLiteral("vider"),
                   [e] { e->setRulerMode(QStringLiteral("aucune")); });
  off_->setVisible(perspective);
}

}  // namespace quvrel
