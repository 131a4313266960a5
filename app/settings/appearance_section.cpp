/*
 * Builds the appearance page and marks the controls that match the stored values. The callbacks do
 * not mark anything themselves: they pass one change to setAppearance() or updatePreferences(),
 * and refresh() reads the stored values back. The constructor calls refresh() last, because it
 * touches controls of every group and needs them all to exist.
 */
#include "settings/appearance_section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "core/app_preferences.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_cards.h"
#include "kit/choice_rows.h"
#include "kit/labelled_field.h"
#include "kit/pressable_area.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_check_box.h"

namespace quvrel {

namespace {

// The hover tips switch: the check box, and 12 to its right the label over its help; the whole
// row flips the preference.
class TooltipsRow : public HoverArea {
 public:
  // box is an out-parameter: the row creates the check box and owns it as its Qt parent, while the
  // section gets the pointer with which refresh() ticks it.
  TooltipsRow(QString label, QString help, ThemedCheckBox*& box, Action action)
      : label_(std::move(label)), help_(std::move(help)) {
    setLabel(label_);
    setAction(std::move(action));
    box = new ThemedCheckBox(true, this);
    box_ = box;
    // sizeHint() returns this minimum and the vertical policy is Fixed, so the row is two text
    // lines plus 12 tall, about 6 above and 6 below.
    setMinimumHeight(int(std::ceil(textHeight())) + 12);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    // The 12 to spare is more than the 6 that paintEvent() keeps free at the right, so neither
    // line is elided at this width. For a wider line of 200, the painter has 206 to offer.
    return {int(std::ceil(kTextLeft + std::max(measureText(label_, labelStyle(false)).width(), measureText(help_, helpStyle()).width()))) + 12,
            minimumHeight()};
  }

 protected:
  void resizeEvent(QResizeEvent*) override { box_->move(6, (height() - box_->height()) / 2); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (faceHovered()) {
      BoxDecoration d;
      d.fill = AppPalette::current().hover;
      d.radius = CornerRadii::all(themeCornerRadius());
      paintBoxDecoration(p, QRectF(rect()), d);
    }
    const TextStyle ls = labelStyle(faceHovered()), hs = helpStyle();
    double y = (height() - textHeight()) / 2;
    drawText(p, QPointF(kTextLeft, y), elidedLine(label_, ls, width() - kTextLeft - 6), ls);
    y += measureText(label_, ls).height();
    drawText(p, QPointF(kTextLeft, y), elidedLine(help_, hs, width() - kTextLeft - 6), hs);
  }

 private:
  // The box starts at x = 6, where resizeEvent() puts it; then come its side and the gap of 12.
  static constexpr double kTextLeft = 6 + ThemedCheckBox::kSide + 12;
  static TextStyle labelStyle(bool hovered) {
    const AppPalette& pal = AppPalette::current();
    return kitTextStyle(13.5, 400, hovered ? pal.ink : pal.inkSoft);
  }
  static TextStyle helpStyle() { return kitTextStyle(11.5, 400, AppPalette::current().muted); }
  // Measured with the unhovered style, which holds for both states because hovering changes only
  // the colour.
  double textHeight() const {
    return measureText(label_, labelStyle(false)).height() + measureText(help_, helpStyle()).height();
  }
  QString label_, help_;
  ThemedCheckBox* box_;
};

// The try button sits 10 after the last chip, in a row that wraps with gaps of 8.
QWidget* afterGap(QWidget* w, int extra) {
  auto* box = new QWidget;
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(extra, 0, 0, 0);
  h->addWidget(w);
  return box;
}

}  // namespace

AppearanceSection::AppearanceSection(UiText t, QWidget* parent) : SettingsPage(std::move(t), parent) {
  QVBoxLayout* v = column();
  const UiText& tx = texts();

  std::vector<QWidget*> cards;
  for (WindowStyle style : enumValues<WindowStyle>()) {
    auto* card = new StyleCard(style, tx.text(windowStyleNameKey(style)), tx.text(windowStyleHintKey(style)), false,
                               [style] { setAppearance({.style = style}); });
    styles_.push_back(card);
    cards.push_back(card);
  }
  v->addWidget(new LabelledField(text("appearance_style"), text("appearance_style_help"), cards, {14, 14}));

  std::vector<QWidget*> swatches;
  for (const AccentEntry& accent : accentEntries()) {
    // The callback needs its own copy, as it runs long after this loop.
    const QString id = accent.id;
    auto* swatch = new AccentSwatch(accent, tx.text(accentNameKey(id)), false, [id] { setAppearance({.accent = id}); });
    accents_.push_back(swatch);
    swatches.push_back(swatch);
  }
  accentField_ = new LabelledField(text("appearance_color"), {}, swatches, {10, 10});
  v->addWidget(accentField_);

  for (HoverEffect effect : enumValues<HoverEffect>()) {
    auto* c = new ToggleChip(tx.text(hoverEffectKey(effect)), {}, false, [effect] { setAppearance({.hover = effect}); });
    hover_.chips.emplace_back(effect, c);
  }
  // Its action does nothing: it is there to feel the chosen effect on.
  try_ = new PrimaryButton({text("appearance_try"), {}, [] {}, false, false});
  std::vector<QWidget*> hoverRow = hover_.widgets();
  // The row's gap of 8 and this margin of 2 make up the 10.
  hoverRow.push_back(afterGap(try_, 2));
  v->addWidget(new LabelledField(text("appearance_hover"), text("appearance_hover_help"), hoverRow, {8, 8, true}));

  tooltips_ = new TooltipsRow(text("appearance_tooltips"), text("appearance_tooltips_help"), tooltipsBox_, [] {
    // Flips the stored preference as it is at the click, not the tick on show, so the two cannot
    // drift apart.
    updatePreferences({.showTooltips = !AppPreferences::instance().values().showTooltips});
  });
  v->addWidget(new LabelledField(text("appearance_help"), {}, tooltips_));

  for (bool dark : {false, true}) {
    auto* c = new ToggleChip(text(dark ? "theme_dark" : "theme_light"), {}, false, [dark] { setAppearance({.dark = dark}); });
    theme_.chips.emplace_back(dark, c);
  }
  v->addWidget(new LabelledField(text("appearance_theme"), {}, theme_.widgets(), {}));
  v->addStretch();
  refresh();
}

void AppearanceSection::refresh() {
  const Appearance& a = currentAppearance();
  // An accent that is not one of the list shows, and counts, as the first one.
  const QString accent = accentEntry(a.accent).id;
  for (StyleCard* card : styles_) card->setSelected(card->kind() == a.style);
  for (AccentSwatch* swatch : accents_) swatch->setSelected(swatch->accentId() == accent);
  // The field's help line names the accent in use, so it has to change along with the selected
  // swatch.
  accentField_->setHelp(texts().text(accentNameKey(accent)));
  hover_.select(a.hover);
  theme_.select(a.dark);
  tooltipsBox_->setChecked(AppPreferences::instance().values().showTooltips);
}

}  // namespace quvrel
