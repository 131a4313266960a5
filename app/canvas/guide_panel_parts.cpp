/*
 * Shared pieces of the guide panels: text lookup with a fallback, button updates, a watcher that
 * reports height changes, a row of chips and the switch for vertical lines. The setters and
 * refreshes can be called repeatedly: they compare with what is shown, update widgets in place,
 * and rebuild chips or the switch row only when their labels differ.
 */
#include "canvas/guide_panel_parts.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "canvas/guide_editor.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/flow_layout.h"
#include "kit/text_block.h"
#include "kit/themed_switch.h"

namespace quvrel {

QString tableTextOr(const UiText& texts, const QString& key, const QString& otherwise) {
  const QString text = texts.text(key);
  // A key the table lacks comes back as itself.
  return text.isEmpty() || text == key ? otherwise : text;
}

TextStyle guidePanelTitleStyle() { return kitTextStyle(15, 600, AppPalette::current().ink); }

void setButtonContent(SecondaryButton* button, const QString& label, const QString& icon,
                      std::function<void()> action) {
  const SecondaryButton::Options& now = button->options();
  // The actions the panels give do the same each time: the same face needs nothing.
  if (now.label == label && now.icon == icon && button->isActionEnabled() == bool(action)) return;
  // A full copy carries over the options not set here.
  SecondaryButton::Options o = now;
  o.label = label;
  o.icon = icon;
  o.action = std::move(action);
  button->setOptions(std::move(o));
}

// The watched widget is the parent, so the watch ends with it. The height at construction is the
// baseline; only a later difference is reported.
HeightWatch::HeightWatch(QWidget* widget, QWidget* content, std::function<void()> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)), height_(widget->sizeHint().height()) {
  content->installEventFilter(this);
}

bool HeightWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest && !pending_) {
    // Several layout requests in a row lead to one check, run from the event loop after the
    // current event is done. Returning false below lets the content still handle the request.
    pending_ = true;
    QTimer::singleShot(0, this, [this] { check(); });
  }
  return false;
}

void HeightWatch::check() {
  // Cleared before the callback, so a layout request that the callback causes can schedule another
  // check.
  pending_ = false;
  const int h = widget_->sizeHint().height();
  if (h == height_) return;
  // Stored before the call, so a check during the callback does not report the same height twice.
  height_ = h;
  changed_();
}

ChipRow::ChipRow(QWidget* parent) : QWidget(parent), flow_(new FlowLayout(this, 6, 6)) {}

void ChipRow::setChoices(const std::vector<Choice>& choices) {
  QStringList labels;
  for (const Choice& c : choices) labels << c.label;
  if (labels != labels_) {
    for (ToggleChip* chip : chips_) delete chip;
    chips_.clear();
    for (const Choice& c : choices) {
      auto* chip = new ToggleChip(c.label, QString(), c.selected, c.action, std::nullopt, this);
      flow_->addWidget(chip);
      chips_.push_back(chip);
    }
    labels_ = labels;
    updateGeometry();
    return;
  }
  // Equal label lists mean equal counts, so the index is valid in both; only selection and action
  // can differ here.
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    chips_[i]->setSelected(choices[i].selected);
    chips_[i]->setAction(choices[i].action);
  }
}

ToggleChip* ChipRow::chip(int index) const {
  return index >= 0 && index < int(chips_.size()) ? chips_[std::size_t(index)] : nullptr;
}

VerticalsSwitch::VerticalsSwitch(GuideEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  // Needs the layout set above, since the row is added to it.
  refresh();
}

void VerticalsSwitch::refresh() {
  const QString label = editor_.texts().text(QStringLiteral("perspective_verticals"));
  if (!row_ || label != label_) {
    label_ = label;
    // The action keeps the editor's address, so the editor must outlive the row.
    GuideEditor* e = &editor_;
    delete row_;
    row_ = new CheckRow(QStringLiteral("regle"), label, QString(), editor_.perspectiveVerticals(),
                        [e] { e->togglePerspectiveVerticals(); }, this);
    layout()->addWidget(row_);
  }
  // Set on each refresh, because the editor's state can change without a click on this row.
  row_->box()->setOn(editor_.perspectiveVerticals());
}

}  // namespace quvrel
