/*
 * Builds the studio's two help panels, one with drawing tips and buttons, one with the card of
 * shortcuts. Both constructors create their widgets without texts and end with refresh, which
 * fetches the texts through a callback and fills them in; a theme change runs the same refresh.
 * The rows paint themselves and derive their height from the width they get, so heightForWidth and
 * paintEvent have to measure with the same styles, gaps and room. Each panel pairs its data with
 * its row widgets by index.
 */
#include "settings/studio_help_popover.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/flow_layout.h"
#include "kit/pill_button.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "settings/help_blocks.h"
#include "settings/help_topics.h"

namespace quvrel {

namespace {

// The workspace bounds the popovers' height; within whatever it gives, the content scrolls.
constexpr double kUnbounded = 1e6;
// Shared by the measuring and the painting of the rows, so a change here moves both together.
constexpr double kTipIcon = 17, kTipGap = 10, kRowPad = 4;

// Not fixed: a fixed height would be capped at the size hint's, taken at another width.
QSizePolicy heightForWidthPolicy() {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  return policy;
}

// The palette is read at each call. A style stored in a TextView keeps the colours it was made
// with, which is why refresh sets the styles again.
TextStyle titleStyle() {
  TextStyle s = letteringFontStyle();
  s.colour = AppPalette::current().ink;
  return s;
}
TextStyle introStyle() { return kitTextStyle(12.5, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.45); }
TextStyle tipTitleStyle() { return kitTextStyle(13, 600, AppPalette::current().ink); }
TextStyle tipTextStyle() { return kitTextStyle(12.5, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.45); }
TextStyle cardKeyStyle() { return kitTextStyle(11.5, 400, AppPalette::current().inkSoft, QStringLiteral("GeistMono")); }
TextStyle cardLabelStyle() { return kitTextStyle(13, 400, AppPalette::current().inkSoft, QStringLiteral("Geist"), 1.4); }

// The layout has no margins or spacing of its own: the panel is given its inset separately, and
// the gaps are added one by one by the callers.
QVBoxLayout* columnOf(QWidget* content) {
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  return v;
}

}  // namespace

StudioHelpTipRow::StudioHelpTipRow(QString icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) {
  setSizePolicy(heightForWidthPolicy());
}

void StudioHelpTipRow::setTexts(const QString& title, const QString& text) {
  // Unchanged texts stop here, so repeated refreshes cause no new layout or repaint.
  if (title == title_ && text == text_) return;
  title_ = title;
  text_ = text;
  setAccessibleName(title_);
  setAccessibleDescription(text_);
  // The height depends on both texts, so the layout has to ask for it again; update alone would
  // repaint at the old height.
  updateGeometry();
  update();
}

int StudioHelpTipRow::heightForWidth(int width) const {
  // At the width of 312 from the size hint the texts get 312 - 17 - 10 = 285. The floor of 1 keeps
  // a very narrow row from measuring with zero or negative room.
  const double room = std::max(1.0, width - kTipIcon - kTipGap);
  const double text = measureText(title_, tipTitleStyle(), room).height() + 2 + measureText(text_, tipTextStyle(), room).height();
  // The icon is painted from 1 down and is 17 high, so a row is at least 18 high even with short
  // texts. Rounding up keeps the last line whole: 40.2 gives 41.
  return int(std::ceil(std::max(text, kTipIcon + 1)));
}

void StudioHelpTipRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintIcon(p, QRectF(0, 1, kTipIcon, kTipIcon), icon_, kTipIcon, AppPalette::current().accentStrong);
  const double x = kTipIcon + kTipGap, room = std::max(1.0, width() - x);
  const TextStyle title = tipTitleStyle();
  drawText(p, QPointF(x, 0), title_, title, room);
  // The text starts 2 below the measured title, so a title that wraps pushes it down;
  // heightForWidth counts the same 2.
  drawText(p, QPointF(x, measureText(title_, title, room).height() + 2), text_, tipTextStyle(), room);
}

StudioHelpPopover::StudioHelpPopover(StudioHelpHooks hooks, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, kInset, kUnbounded, Qt::AlignTop | Qt::AlignHCenter}, parent),
      hooks_(std::move(hooks)) {
  QVBoxLayout* v = columnOf(content());
  title_ = new TextView({}, titleStyle(), content());
  v->addWidget(title_);
  v->addSpacing(4);
  intro_ = new TextView({}, introStyle(), content());
  v->addWidget(intro_);
  v->addSpacing(12);
  // The widgets are made in the order of studioHelpTips, and refresh relies on that order to give
  // each one its texts.
  for (const StudioHelpTip& tip : studioHelpTips()) {
    auto* row = new StudioHelpTipRow(tip.icon, content());
    row->setObjectName(tip.key);
    tips_.push_back(row);
    v->addWidget(row);
    v->addSpacing(11);
  }
  auto* buttons = new QWidget(content());
  buttons->setAttribute(Qt::WA_TranslucentBackground);
  // The pills keep no room around their faces: the gaps are the faces'.
  auto* flow = new FlowLayout(buttons, 8, 8);
  // This button exists even without its hook, and a press then does nothing.
  shortcuts_ = new PillButton({}, QStringLiteral("texte"), [this] {
    if (hooks_.toggleShortcuts) hooks_.toggleShortcuts();
  });
  flow->addWidget(shortcuts_);
  // Decided once, at construction: without the hook fullHelp_ stays null for the panel's life, so
  // users of fullHelpButton have to expect null.
  if (hooks_.openFullHelp) {
    fullHelp_ = new PillButton({}, QStringLiteral("aide"), [this] {
      // The menus close first, so the help dialog does not open beneath or beside an open popover.
      if (hooks_.closeMenus) hooks_.closeMenus();
      hooks_.openFullHelp();
    });
    flow->addWidget(fullHelp_);
  }
  v->addWidget(buttons);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  refresh();
}

// Can be called at any time after construction. The styles are set along with the texts because
// the palette may have changed as well as the language; without a texts hook an empty UiText is
// used and the fallbacks given here apply.
void StudioHelpPopover::refresh() {
  const UiText t = hooks_.texts ? hooks_.texts() : UiText();
  title_->setStyle(titleStyle());
  intro_->setStyle(introStyle());
  title_->setText(t.textOr(QStringLiteral("help"), QStringLiteral("Aide")));
  intro_->setText(t.text(QStringLiteral("help_intro")));
  const std::vector<StudioHelpTip>& list = studioHelpTips();
  // Missing or empty tips show empty, never as their keys.
  for (size_t i = 0; i < list.size(); ++i)
    tips_[i]->setTexts(t.textOr(list[i].key + QStringLiteral("_t"), {}), t.textOr(list[i].key, {}));
  shortcuts_->setText(t.textOr(QStringLiteral("shortcuts"), QStringLiteral("Raccourcis clavier")));
  if (fullHelp_) fullHelp_->setText(t.text(QStringLiteral("help_full")));
  updateGeometry();
}

ShortcutCardRowView::ShortcutCardRowView(QWidget* parent) : QWidget(parent) { setSizePolicy(heightForWidthPolicy()); }

void ShortcutCardRowView::setTexts(const QString& keys, const QString& label) {
  if (keys == keys_ && label == label_) return;
  keys_ = keys;
  label_ = label;
  setAccessibleName(keys_ + QStringLiteral(" ") + label_);
  updateGeometry();
  update();
}

double ShortcutCardRowView::labelLeft() const {
  // Keys longer than their column push this row's label along rather than being cut.
  return std::max(kKeyColumn, keyBoxSize(keys_, cardKeyStyle()).width() + 8);
}

int ShortcutCardRowView::heightForWidth(int width) const {
  // With the label at 112, a row 292 wide leaves it 180 to wrap in; a wider key box leaves less
  // and can make the row taller.
  const double room = std::max(1.0, width - labelLeft());
  const double content = std::max(keyBoxSize(keys_, cardKeyStyle()).height(), measureText(label_, cardLabelStyle(), room).height());
  // The taller of key box and label counts, with 4 above and 4 below: a content height of 20 gives
  // 28.
  return int(std::ceil(kRowPad + content + kRowPad));
}

void ShortcutCardRowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TextStyle key = cardKeyStyle();
  // Box and label both start at the top padding, so the keys stay beside the first line when the
  // label wraps.
  paintKeyBox(p, QRectF(QPointF(0, kRowPad), keyBoxSize(keys_, key)), keys_, key, themeScaledSize(6));
  const double left = labelLeft();
  drawText(p, QPointF(left, kRowPad), label_, cardLabelStyle(), std::max(1.0, width() - left));
}

ShortcutCheatSheet::ShortcutCheatSheet(std::function<UiText()> texts, std::vector<ShortcutCardRow> rows, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, kInset, kUnbounded, Qt::AlignTop | Qt::AlignHCenter}, parent),
      texts_(std::move(texts)),
      rows_(std::move(rows)) {
  QVBoxLayout* v = columnOf(content());
  title_ = new TextView({}, titleStyle(), content());
  v->addWidget(title_);
  v->addSpacing(10);
  // One view for each row in the same order; rows_ is not changed afterwards, so refresh can index
  // both with i.
  for (size_t i = 0; i < rows_.size(); ++i) {
    auto* view = new ShortcutCardRowView(content());
    views_.push_back(view);
    v->addWidget(view);
  }
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  refresh();
}

void ShortcutCheatSheet::refresh() {
  const UiText t = texts_ ? texts_() : UiText();
  title_->setStyle(titleStyle());
  title_->setText(t.textOr(QStringLiteral("shortcuts"), QStringLiteral("Raccourcis clavier")));
  // The rows keep their English key names and the label's text key; both are turned into the
  // current language here, so a language change needs a refresh and no new widgets.
  for (size_t i = 0; i < rows_.size(); ++i)
    views_[i]->setTexts(shortcutLabel(rows_[i].keys, t), shortcutLabelText(t, rows_[i].label));
  updateGeometry();
}

}  // namespace quvrel
