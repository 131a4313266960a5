/*
 * Lays out ruler chips, perspective chips, a verticals switch and a hint in one column and keeps
 * them in step with a GuideEditor, which holds the guide state. A tap sends setRulerMode or
 * applyPerspectivePreset to the editor and touches no widget itself; the display changes when
 * refresh() reads the editor again from the onChanged callback. The popover panel only wraps this
 * section and passes its body's height changes on as a signal. The editor is held by reference and
 * must outlive both widgets.
 */
#include "canvas/rulers_section.h"

#include <QVBoxLayout>

#include "canvas/guide_editor.h"
#include "canvas/guide_panel_parts.h"
#include "canvas/perspective_panel.h"
#include "kit/choice_rows.h"
#include "kit/panel_texts.h"

namespace quvrel {

RulersSection::RulersSection(GuideEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  rulersCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), this);
  column_->addWidget(rulersCaption_);
  rulers_ = new ChipRow(this);
  column_->addWidget(rulers_);
  column_->addSpacing(4);
  pointsCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), this);
  column_->addWidget(pointsCaption_);
  points_ = new ChipRow(this);
  column_->addWidget(points_);
  verticals_ = new VerticalsSwitch(editor_, this);
  column_->addWidget(verticals_);
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), this);
  column_->addWidget(hint_);
  // Captions, chip rows and hint are created without content, so the direct refresh() that follows
  // fills them for the first display.
  editor_.onChanged(this, [this] { refresh(); });
  refresh();
}

void RulersSection::refresh() {
  const UiText& texts = editor_.texts();
  GuideEditor* e = &editor_;
  const QString mode = editor_.rulerMode();
  // The table of ruler chips has no entry for this mode, so while it is set none of them is
  // selected and the point chips show the state instead.
  const bool perspective = mode == QLatin1String("perspective");
  rulersCaption_->setPanelText(tableTextOr(texts, QStringLiteral("rulers"), QStringLiteral("Règles")));
  const struct {
    const char* mode;
    const char* key;
  } rulerModes[] = {{"aucune", "ruler_none"}, {"droite", "ruler_line"}, {"ellipse", "ruler_ellipse"}};
  std::vector<ChipRow::Choice> rulers;
  for (const auto& r : rulerModes) {
    const QString m = QString::fromLatin1(r.mode);
    rulers.push_back({texts.text(QString::fromLatin1(r.key)), mode == m, [e, m] { e->setRulerMode(m); }});
  }
  rulers_->setChoices(rulers);
  pointsCaption_->setPanelText(texts.text(QStringLiteral("perspective_title")));
  std::vector<ChipRow::Choice> points;
  // A matching point count is not enough to select a chip: in mode "ellipse" none is lit, whatever
  // count the editor still reports.
  for (const int n : PerspectivePanel::kCounts)
    points.push_back({texts.text(QStringLiteral("perspective_points_%1").arg(n)),
                      perspective && editor_.vanishingPointCount() == n, [e, n] { e->applyPerspectivePreset(n); }});
  points_->setChoices(points);
  verticals_->refresh();
  verticals_->setVisible(perspective);
  // Perspective is tested first, so its hint wins even if a ruler is reported as awaiting
  // placement.
  hint_->setPanelText(texts.text(perspective                        ? QStringLiteral("perspective_hint")
                                 : editor_.rulerAwaitingPlacement() ? QStringLiteral("ruler_place")
                                                                    : QStringLiteral("ruler_hint")));
}

RulersPanel::RulersPanel(GuideEditor& editor, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, std::nullopt, Qt::AlignTop | Qt::AlignHCenter}, parent) {
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(10, 10, 10, 8);
  section_ = new RulersSection(editor, body);
  column->addWidget(section_);
  new HeightWatch(this, body, [this] { Q_EMIT naturalSizeChanged(); });
}

}  // namespace quvrel
