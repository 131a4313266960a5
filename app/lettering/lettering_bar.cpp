/*
 * Shows the floating lettering controls in one of two forms: a compact bar for choosing and
 * adjusting bubbles, or a text bar with a font chooser. The constructor builds the controls once,
 * hidden and mostly blank, and files them in controls_ under a key. refresh then reads the editor
 * and the lettering controller, fills in labels, states and actions, and gives placeShown the
 * ordered keys to lay out. Taps go to the controller or the editor, whose change notice brings a
 * visible bar back to refresh. The text bar also scales its row to the width of its parent.
 */
#include "lettering/lettering_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/engine_previews.h"
#include "kit/flow_layout.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/panel_texts.h"
#include "kit/popup_menu.h"
#include "kit/pressable_area.h"
#include "kit/text_prompt.h"
#include "kit/text_style.h"
#include "kit/themed_scroll_bar.h"
#include "kit/window_move_handle.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_bar_rules.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

namespace {

// Spacing of the compact bar; sizeHint and heightForWidth count it again, so the layout and those
// sums must keep the same value.
constexpr int kGap = 5;

// Every key of the bar is in the application's tables; the French default is the text that a
// table without the key would leave to the drawing table.
QString textOf(const UiText& texts, const char* key, const char* french = nullptr) {
  // A lookup that gives back the key itself counts as missing. The French default is then tried;
  // without one, the key is what shows.
  const QString k = QString::fromLatin1(key);
  const QString text = texts.text(k);
  return text == k && french ? texts.textOr(k, QString::fromUtf8(french)) : text;
}

// The thin line between two groups: 20 high, 4 of space each side.
class BarSeparator : public QWidget {
 public:
  explicit BarSeparator(QWidget* parent) : QWidget(parent) {
    setScale(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // At scale 1 this is 9 × 28: a line of 1 with 4 on each side. At 0.6 the rounded size is 5 × 17,
  // and the width is held to at least 1.
  void setScale(double k) { setFixedSize(std::max(1, int(std::lround(9 * k))), int(std::lround(28 * k))); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The scale is worked back from the height that setScale fixed, so no separate field has to be
    // kept in step with it.
    const double k = height() / 28.0;
    p.fillRect(QRectF(width() / 2.0 - 0.5, (height() - 20 * k) / 2.0, 1, 20 * k), AppPalette::current().line);
  }
};

// A box with the palette's line round it.
class ListBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppPalette::current().lineStrong, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-wide pen on pixel centres and keeps the whole line inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

// A plain-text label in the interface font; names from outside stay literal.
QLabel* plainLabel(QWidget* parent, double size, int weight = 400, const QString& family = {}) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  TextStyleOptions o;
  o.size = size;
  o.weight = weight;
  if (!family.isEmpty()) o.family = family;
  label->setFont(appTextStyle(o).font());
  // Lets mouse events pass to the widget underneath, so a label does not block the bar.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// Changes one role in a copy of the label's palette. The colour is a fixed value, so it must be
// set again after a theme change, which refresh does.
void setLabelColour(QLabel* label, const QColor& colour) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
}

// A text button 28 high: its label, highlighted when on; it sizes to its label.
class BarTextButton : public PressableArea {
 public:
  BarTextButton(QWidget* parent, double fontSize, int weight) : PressableArea(parent) {
    TextStyleOptions o;
    o.size = fontSize;
    o.weight = weight;
    font_ = appTextStyle(o).font();
    // The painter reads on_, text_ and the palette at each paint, so setFace needs no more than an
    // update to change the look.
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
      const AppPalette& pal = AppPalette::current();
      p.setRenderHint(QPainter::Antialiasing);
      // Being on wins over hovering, and the pressed fill set next replaces both.
      QColor fill = on_ ? pal.accentPale : hovered ? pal.hover : QColor(Qt::transparent);
      if (pressed) fill = pal.hover.darker(105);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
      p.setFont(font_);
      QColor ink = on_ ? pal.accentStrong : pal.ink;
      if (!isActionEnabled()) ink.setAlphaF(0.35);
      p.setPen(ink);
      p.drawText(r, Qt::AlignCenter, text_);
    });
  }
  void setFace(const QString& text, bool on) {
    // Returns early when nothing changed, since refresh calls this for the kind buttons each time
    // and a needless call would lay the row out again.
    if (text == text_ && on == on_) return;
    text_ = text;
    on_ = on;
    setLabel(text);
    updateGeometry();
    update();
  }
  bool isOn() const { return on_; }
  QSize sizeHint() const override {
    // The text's advance plus 10 on each side, and at least square: a label 46 wide gives 66, one
    // 5 wide gives 28.
    return {std::max(28, QFontMetrics(font_).horizontalAdvance(text_) + 20), 28};
  }

 private:
  QFont font_;
  QString text_;
  bool on_ = false;
};

// A bar icon button: its label as its tip, above the bar; no action disables it.
IconButton* setBarIcon(QWidget* widget, const QString& label, const QString& icon, PressableArea::Action act,
                       double size, double iconSize, bool on, std::optional<QColor> colour = std::nullopt) {
  // The cast is unchecked, so the widget must be one made by iconButton. The options start afresh
  // here, so extras such as a custom icon have to be added after this call.
  auto* b = static_cast<IconButton*>(widget);
  IconButton::Options o;
  o.label = label;
  o.icon = icon;
  o.width = size;
  o.iconSize = iconSize;
  o.selected = on;
  o.tipSide = TooltipSide::above;
  o.action = std::move(act);
  o.iconColour = colour;
  b->setOptions(std::move(o));
  return b;
}

}  // namespace

LetteringBar::LetteringBar(LetteringBarEditor& editor, bool textMode, FloatingWindowPlaces* places, QWidget* parent)
    : QWidget(parent), editor_(editor), textMode_(textMode), places_(places) {
  // The matching build must run before the first refresh, which looks up the controls by key and
  // casts them to the type built here.
  if (textMode_) buildText();
  else buildCompact();
  // The text bar follows the width of the view it floats over.
  if (textMode_ && parentWidget()) parentWidget()->installEventFilter(this);
  castPanelShadow(this, textMode_ ? kTextRadius : kRadius);
  // Label and danger colours are handed over as values rather than looked up at paint time, so a
  // theme change needs a full refresh.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  // Changes that arrive while the bar is hidden are skipped; showEvent refreshes and so catches
  // up.
  editor_.onChanged(this, [this] {
    if (isVisible()) refresh();
  });
  refresh();
}

LetteringBar::~LetteringBar() = default;

// Makes a blank button under row_, which must already exist. Its label, icon and action come at
// refresh through setBarIcon, found again by the key.
IconButton* LetteringBar::iconButton(const QString& key) {
  auto* b = new IconButton({}, row_);
  controls_.push_back({key, b});
  return b;
}

PressableArea* LetteringBar::textButton(const QString& key) {
  auto* b = new BarTextButton(row_, 12, 500);
  controls_.push_back({key, b});
  return b;
}

QWidget* LetteringBar::valueLabel(const QString& key, int width) {
  QLabel* label = plainLabel(row_, 12, 400, QStringLiteral("GeistMono"));
  label->setAlignment(Qt::AlignCenter);
  // A fixed width keeps the neighbouring buttons in place while the number changes; the text bar
  // resizes its own value label with the scale.
  label->setFixedSize(width, 26);
  controls_.push_back({key, label});
  return label;
}

QWidget* LetteringBar::caption(const QString& key) {
  QLabel* label = plainLabel(row_, 11.5);
  controls_.push_back({key, label});
  return label;
}

// Makes the dividers in advance so that placeShown can reuse them instead of creating widgets at
// each refresh. A "|" beyond the pool's size is dropped, so the count must cover the longest row.
void LetteringBar::addSeparatorPool(int count) {
  for (int i = 0; i < count; ++i) {
    auto* s = new BarSeparator(row_);
    s->hide();
    separators_ << s;
  }
}

void LetteringBar::buildCompact() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(8, 8, 5, 8);
  outer->setSpacing(kGap);
  auto* column = new QVBoxLayout;
  column->setSpacing(3);
  // Made before the controls, because the factory methods below use it as their parent.
  row_ = new QWidget(this);
  flow_ = new FlowLayout(row_, kGap, kGap, true);
  flow_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(row_);
  QLabel* hint = plainLabel(this, 12);
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignCenter);
  hint_ = hint;
  column->addWidget(hint_);
  outer->addLayout(column, 1);

  iconButton(QStringLiteral("lettering_release"));
  // The kinds table supplies both the buttons and their keys; refreshCompact walks the same table
  // to find them again.
  for (const BubbleKindEntry& k : bubbleKinds()) textButton(QString::fromLatin1(k.labelKey));
  iconButton(QStringLiteral("bubble_paste"));
  iconButton(QStringLiteral("script_bar"));
  caption(QStringLiteral("bubble_tail"));
  iconButton(QStringLiteral("lettering_remove_tail"));
  valueLabel(QStringLiteral("tail_count"), 14);
  iconButton(QStringLiteral("lettering_add_tail"));
  caption(QStringLiteral("bubble_outline"));
  iconButton(QStringLiteral("outline_minus"));
  valueLabel(QStringLiteral("outline_value"), 34);
  iconButton(QStringLiteral("outline_plus"));
  iconButton(QStringLiteral("lettering_duplicate"));
  iconButton(QStringLiteral("lettering_delete"));
  textButton(QStringLiteral("lettering_more"));
  // Six is the longest case: one after the release button, then one each before paste, script,
  // tail, outline and the closing group.
  addSeparatorPool(6);
  for (const Control& c : controls_) c.widget->hide();

  auto* close = new IconButton({}, this);
  close_ = close;
  // Registered after the loop that hides the controls, and placed in the outer layout: the close
  // button is not part of the flowing row, and refreshCompact decides when it shows.
  controls_.push_back({QStringLiteral("lettering_close_bar"), close});
  outer->addWidget(close_, 0, Qt::AlignVCenter);
  // Without a store of window places the bar has no grip, so later uses of grip_ test for null.
  if (places_) {
    grip_ = new WindowMoveHandle(places_, QStringLiteral("lettrage"), QSizeF(1920, 1080), QSize(26, 26), 14, this);
    outer->addWidget(grip_, 0, Qt::AlignVCenter);
  }
}

void LetteringBar::buildText() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(6);
  row_ = new QWidget(this);
  flow_ = new FlowLayout(row_, 2, 2, false);
  flow_->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(row_);

  // The font button: the family, then the chevron.
  auto* font = new PressableArea(row_);
  font->setFixedSize(150, 30);
  font->setFacePainter([this, font](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    // Read at paint time, so the face follows the scale that fitTextRow settles on.
    const double k = scale_;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hovered || fontListOpen_ ? pal.hover : pal.sunken);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8 * k, 8 * k);
    TextStyleOptions o;
    o.size = 12.5 * k;
    p.setFont(appTextStyle(o).font());
    p.setPen(pal.ink);
    // Leaves 9 on the left and 28 on the right (margin 9, chevron 13, gap 6): at 150 wide and
    // scale 1 the name has 113 before it is elided.
    const QRectF text = r.adjusted(9 * k, 0, -(9 + 13 + 6) * k, 0);
    // The family arrives through a dynamic property that refreshText sets, followed by an update
    // of the button.
    const QString family = font->property("family").toString();
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(family, Qt::ElideRight, int(text.width())));
    // The chevron, up while the list is open.
    const QPointF c(r.right() - (9 + 6.5) * k, r.center().y());
    // The y axis grows downwards: closed, d is 2.5, so the ends lie above the middle point and the
    // chevron points down; open, the sign flips.
    const double d = (fontListOpen_ ? -2.5 : 2.5) * k;
    p.setPen(QPen(pal.inkSoft, 1.6 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{c + QPointF(-4 * k, -d), c + QPointF(0, d), c + QPointF(4 * k, -d)});
  });
  controls_.push_back({QStringLiteral("font"), font});
  iconButton(QStringLiteral("font_size_minus"));
  valueLabel(QStringLiteral("font_size_value"), 34);
  iconButton(QStringLiteral("font_size_plus"));
  iconButton(QStringLiteral("bold"));
  iconButton(QStringLiteral("italic"));
  iconButton(QStringLiteral("lettering_uppercase"));
  iconButton(QStringLiteral("lettering_text_color"));
  for (const char* key : {"align_left", "align_center", "align_right", "lettering_align_justify"})
    iconButton(QString::fromLatin1(key));
  iconButton(QStringLiteral("fit_text"));
  iconButton(QStringLiteral("lettering_hyphenate"));
  iconButton(QStringLiteral("styles_bar"));
  iconButton(QStringLiteral("lettering_done"));
  // Four is the longest case: after the size group, after the colour button, after the alignments,
  // and before the done button.
  addSeparatorPool(4);
  for (const Control& c : controls_) c.widget->hide();
  // Builds chooser_, so it must run before the widget is added to the layout.
  buildChooser();
  outer->addWidget(chooser_);
  chooser_->hide();
}

// Builds the two halves of the font chooser: the scrolling list, whose rows refreshChooser fills
// in, and a card with the font's name and a sample. Their fixed sizes are counted again in
// sizeHint, so a change here must be made there too.
void LetteringBar::buildChooser() {
  chooser_ = new QWidget(this);
  auto* row = new QHBoxLayout(chooser_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // The list in a bordered box, over the bar's own ground in every theme.
  auto* box = new ListBox(chooser_);
  box->setFixedSize(300, 240);
  auto* boxed = new QVBoxLayout(box);
  // One pixel all round keeps the scroll area off the border that ListBox paints.
  boxed->setContentsMargins(1, 1, 1, 1);
  fontRows_ = new QWidget;
  auto* rows = new QVBoxLayout(fontRows_);
  rows->setContentsMargins(0, 4, 0, 4);
  rows->setSpacing(0);
  boxed->addWidget(themedScrollArea(fontRows_, box));
  fontList_ = box;
  row->addWidget(box, 0, Qt::AlignTop);
  auto* card = new QWidget(chooser_);
  card->setFixedSize(260, 240);
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(12, 10, 12, 12);
  cardColumn->setSpacing(8);
  QLabel* name = plainLabel(card, 12);
  name->setWordWrap(true);
  // Room for two lines; refreshChooser elides the name to about the same length.
  name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2);
  sampleName_ = name;
  cardColumn->addWidget(name);
  sample_ = new FontSample(card);
  cardColumn->addWidget(sample_);
  cardColumn->addStretch();
  row->addWidget(card, 0, Qt::AlignTop);
}

// Searches the controls by key, whether or not they are showing, and gives null for an unknown
// key. Callers that use the result without a test rely on the key having been registered by the
// matching build.
QWidget* LetteringBar::widgetOf(const QString& key) const {
  for (const Control& c : controls_)
    if (c.key == key) return c.widget;
  return nullptr;
}

PressableArea* LetteringBar::control(const QString& key) const {
  // A control that is built but not in the present row counts as absent. The close button is let
  // through by name because it is not listed in shown_.
  if (!shown_.contains(key) && key != QLatin1String("lettering_close_bar")) return nullptr;
  // Value labels and captions are not pressable, so their keys give null even while they show.
  return qobject_cast<PressableArea*>(widgetOf(key));
}

// The keys as they were last placed, including the "|" marks between groups.
QStringList LetteringBar::order() const { return shown_; }

QString LetteringBar::valueText(const QString& key) const {
  if (auto* label = qobject_cast<QLabel*>(widgetOf(key))) return label->text();
  return {};
}

QString LetteringBar::hintLine() const {
  auto* label = qobject_cast<QLabel*>(hint_);
  // Asks about visibility relative to the bar, so the line is reported even while the bar itself
  // is hidden.
  return label && label->isVisibleTo(this) ? label->text() : QString();
}

std::vector<MenuItem> LetteringBar::storyLineMenu() const {
  const UiText& texts = editor_.texts();
  // No open script and a script without lines both become an empty list here, and the menu then
  // holds a single row without an action.
  const QList<StoryLine> lines = editor_.storyLines().value_or(QList<StoryLine>{});
  std::vector<MenuItem> items;
  if (lines.isEmpty()) {
    items.push_back(MenuItem{.label = textOf(texts, "script_none")});
    return items;
  }
  const QString placeholder = textOf(texts, "line_placeholder");
  // The rows hold the controller rather than the bar, so they do not depend on the bar still
  // existing; the controller must outlive the menu.
  LetteringController* lettering = &editor_.lettering();
  for (const StoryLine& line : lines) {
    const QString kind = storyLineBubbleKind(line.kind), text = line.text, key = line.text2;
    items.push_back(MenuItem{.label = storyLineLabel(line.text, placeholder),
                             .icon = storyLineIcon(line.kind),
                             .action = [lettering, kind, text, key] { lettering->letterStoryLine(kind, text, key); }});
  }
  return items;
}

// Opens the menu from the button's bottom left corner, turned into window coordinates. An unknown
// key opens nothing.
void LetteringBar::showMenuAtButton(const QString& key, std::vector<MenuItem> items) {
  QWidget* button = widgetOf(key);
  if (!button || !window()) return;
  showContextMenuAt(this, QPointF(button->mapTo(window(), button->rect().bottomLeft())), std::move(items));
}

void LetteringBar::showStoryLineMenu() { showMenuAtButton(QStringLiteral("script_bar"), storyLineMenu()); }

std::vector<MenuItem> LetteringBar::stylesMenu() const {
  const UiText& texts = editor_.texts();
  // Built afresh at each tap from the project's current list.
  const QList<TextStyleEntry> styles = editor_.keptStyles().value_or(QList<TextStyleEntry>{});
  const LetteringController& lettering = editor_.lettering();
  // Mixing the record with nullopt makes the conditional yield a copy, which the reference keeps
  // alive. It is empty when no item is selected.
  const std::optional<LetteringItem>& item = lettering.selectedItem() ? lettering.selectedRecord() : std::nullopt;
  const QString worn = item ? item->styleKey : QString();
  // The menu can stay open after the bar is destroyed, so its actions go through a guarded
  // pointer. The cast is needed because this method is const while the actions change things
  // later.
  QPointer<LetteringBar> self(const_cast<LetteringBar*>(this));
  std::vector<MenuItem> items;
  for (const TextStyleEntry& style : styles) {
    MenuItem row{.label = style.name, .icon = QStringLiteral("texte"), .action = [self, style] {
                   if (self) self->editor_.lettering().applyKeptStyle(style);
                 }};
    // A ticked row shows the tick where the others show their icon.
    if (!worn.isEmpty() && style.text2 == worn) row.checked = true;
    items.push_back(std::move(row));
  }
  if (styles.isEmpty()) items.push_back(MenuItem{.label = textOf(texts, "styles_none")});
  items.push_back(MenuItem::separatorItem());
  // The row is listed in either case; it gets an action if the editor allows keeping a style at
  // the moment the menu is built.
  MenuItem keep{.label = textOf(texts, "styles_keep"), .icon = QStringLiteral("plus")};
  if (editor_.canKeepStyle())
    keep.action = [self] {
      if (self) startDetached(self->keepStyle());
    };
  items.push_back(std::move(keep));
  if (!styles.isEmpty()) {
    MenuItem forget{.label = textOf(texts, "styles_forget"), .icon = QStringLiteral("vider"), .danger = true};
    if (editor_.canForgetStyle())
      forget.action = [self, styles] {
        // The second menu lists the styles as they were when the first one was opened, since the
        // list is captured by value.
        if (self) self->showForgetStyleMenu(styles);
      };
    items.push_back(std::move(forget));
  }
  return items;
}

std::vector<MenuItem> LetteringBar::forgetStyleMenu(const QList<TextStyleEntry>& styles) const {
  QPointer<LetteringBar> self(const_cast<LetteringBar*>(this));
  std::vector<MenuItem> items;
  for (const TextStyleEntry& style : styles) {
    // The id is copied into the action, so it does not depend on the list passed in still being
    // there at the tap.
    const quint64 id = style.id;
    items.push_back(MenuItem{.label = style.name, .icon = QStringLiteral("vider"), .action = [self, id] {
                               // Only while the editor still offers forgetting.
                               if (self && self->editor_.canForgetStyle()) self->editor_.forgetStyle(id);
                             },
                             .danger = true});
  }
  return items;
}

void LetteringBar::showStylesMenu() { showMenuAtButton(QStringLiteral("styles_bar"), stylesMenu()); }

void LetteringBar::showForgetStyleMenu(const QList<TextStyleEntry>& styles) {
  showMenuAtButton(QStringLiteral("styles_bar"), forgetStyleMenu(styles));
}

// Asks for a name, then keeps the selected item's text style under it. Cancelling, an empty
// cleaned name, no style to take, or an editor that no longer allows keeping each end it quietly.
QCoro::Task<> LetteringBar::keepStyle() {
  QPointer<LetteringBar> self(this);
  const UiText& texts = editor_.texts();
  const QString cancel = textOf(texts, "cancel", "Annuler"), confirm = textOf(texts, "save", "Enregistrer");
  const QString hint = textOf(texts, "styles_name_hint"), title = textOf(texts, "styles_keep");
  auto asking = showTextPrompt(this, cancel, confirm, hint, title);
  const std::optional<QString> typed = co_await std::move(asking);
  // The bar may have been destroyed while the prompt was open, so self is tested before a member
  // is touched.
  if (!self || !typed) co_return;
  const QString name = keptStyleName(*typed);
  if (name.isEmpty()) co_return;
  const std::optional<TextStyleEntry> style = editor_.lettering().styleFromSelected(name);
  // The selection and the editor's permission can both have changed during the prompt, so they are
  // asked for now and not relied on from the menu.
  if (!style || !editor_.canKeepStyle()) co_return;
  editor_.keepStyle(*style);
}

// Lays out the given keys in order. Emptying the flow deletes the layout items but not their
// widgets, which are hidden and then used again; shown_ afterwards records the keys for control,
// order and the size methods.
void LetteringBar::placeShown(const QStringList& keys) {
  while (QLayoutItem* item = flow_->takeAt(0)) delete item;
  for (const Control& c : controls_)
    if (c.widget != close_) c.widget->hide();
  for (QWidget* s : separators_) s->hide();
  int separator = 0;
  for (const QString& key : keys) {
    QWidget* w = nullptr;
    if (key == QLatin1String("|")) {
      // Dividers are taken from the pool in order, so the first "|" gets the first one at each
      // placing.
      if (separator < separators_.size()) w = separators_[separator++];
    } else {
      w = widgetOf(key);
    }
    // A key without a widget, or a divider beyond the pool, is passed over without disturbing the
    // rest.
    if (!w) continue;
    flow_->addWidget(w);
    w->show();
  }
  shown_ = keys;
  flow_->invalidate();
}

void LetteringBar::refresh() {
  if (textMode_) {
    refreshText();
    // Runs after refreshText because it measures the row just placed; it may call refreshText
    // again at another scale.
    fitTextRow();
  } else {
    refreshCompact();
  }
  updateGeometry();
  if (sizeHint() != lastHint_) {
    // Stored before the signal goes out, so a refresh set off by a listener finds the same size
    // and does not emit again.
    lastHint_ = sizeHint();
    emit naturalSizeChanged();
  }
  update();
}

// With an item selected, the tap changes that item's kind. Otherwise it sets the kind of the next
// item and switches tool where needed: "text" under another tool selects "texte", another kind
// under "texte" selects "bulle". When the tool already fits, the bar refreshes itself to move the
// highlight.
void LetteringBar::tapKind(const QString& kind) {
  LetteringController& lettering = editor_.lettering();
  if (lettering.selectedItem()) {
    lettering.updateSelected([kind](LetteringItem& item) { item.kind = kind; });
    return;
  }
  lettering.setNewItemKind(kind);
  const bool text = kind == QLatin1String("text");
  const bool onText = editor_.currentTool() == QLatin1String("texte");
  if (text && !onText) editor_.selectTool(QStringLiteral("texte"));
  else if (!text && onText) editor_.selectTool(QStringLiteral("bulle"));
  else refresh();
}

void LetteringBar::refreshCompact() {
  const UiText& texts = editor_.texts();
  LetteringController& lettering = editor_.lettering();
  const AppPalette& pal = AppPalette::current();
  const std::optional<LetteringItem>& item = lettering.selectedItem() ? lettering.selectedRecord() : std::nullopt;
  QStringList keys;
  // A closed bar comes back while an item is selected and folds away again when the selection
  // ends.
  collapsed_ = editor_.letteringBarClosed() && !item;
  // A collapsed bar lets clicks through to what lies under it.
  setAttribute(Qt::WA_TransparentForMouseEvents, collapsed_);
  close_->setVisible(!collapsed_);
  if (grip_) grip_->setVisible(!collapsed_);
  if (collapsed_) {
    placeShown({});
    hint_->hide();
    return;
  }

  const auto setIcon = [&](const QString& key, const QString& label, const QString& icon, PressableArea::Action act,
                           double size = 28, double iconSize = 15, bool danger = false) {
    setBarIcon(widgetOf(key), label, icon, std::move(act), size, iconSize, false,
               danger ? std::optional<QColor>(pal.danger) : std::nullopt);
  };

  setIcon(QStringLiteral("lettering_release"), textOf(texts, "lettering_release"), QStringLiteral("curseur"),
          [this] { editor_.selectTool(QStringLiteral("curseur")); });
  keys << QStringLiteral("lettering_release") << QStringLiteral("|");

  // One kind is highlighted, settled from the selected item's kind if there is one, the current
  // tool and the kind set for new items.
  const QString kind = shownKind(item ? &item->kind : nullptr, editor_.currentTool(), lettering.newItemKind());
  for (const BubbleKindEntry& k : bubbleKinds()) {
    const QString key = QString::fromLatin1(k.labelKey);
    const QString id = QString::fromLatin1(k.id);
    auto* b = static_cast<BarTextButton*>(widgetOf(key));
    b->setFace(textOf(texts, k.labelKey, k.french), id == kind);
    b->setAction([this, id] { tapKind(id); });
    keys << key;
  }
  if (lettering.clipboard()) {
    // Capturing the local reference by reference binds the controller itself, so the action stays
    // valid after this method returns, as long as the controller lives.
    setIcon(QStringLiteral("bubble_paste"), textOf(texts, "bubble_paste", "Coller la bulle copi\u00e9e"),
            QStringLiteral("coller"), [&lettering] { lettering.pasteBubble(); });
    keys << QStringLiteral("|") << QStringLiteral("bubble_paste");
  }
  // The script menu, while a panel of an album page is open; a page without lines leaves it off.
  if (const std::optional<QList<StoryLine>> lines = editor_.storyLines()) {
    setIcon(QStringLiteral("script_bar"), textOf(texts, "script_bar"), QStringLiteral("texte"),
            lines->isEmpty() ? nullptr : PressableArea::Action([this] { showStoryLineMenu(); }));
    keys << QStringLiteral("|") << QStringLiteral("script_bar");
  }

  if (item) {
    const QString shape = item->shape;
    // The tail group is left out for "none" and "box"; the outline group further down is left out
    // for "none" alone.
    if (shape != QLatin1String("none") && shape != QLatin1String("box")) {
      static_cast<QLabel*>(widgetOf(QStringLiteral("bubble_tail")))->setText(textOf(texts, "bubble_tail", "Queue"));
      const int tails = int(item->tail.size());
      // A null action disables the button: removing stops at zero tails, and adding stops at
      // kMaxTails.
      setIcon(QStringLiteral("lettering_remove_tail"), textOf(texts, "lettering_remove_tail"), QStringLiteral("moins"),
              tails > 0 ? PressableArea::Action([&lettering] { lettering.removeLastTail(); }) : nullptr, 26, 13);
      static_cast<QLabel*>(widgetOf(QStringLiteral("tail_count")))->setText(QString::number(tails));
      setIcon(QStringLiteral("lettering_add_tail"), textOf(texts, "lettering_add_tail"), QStringLiteral("plus"),
              tails < LetteringBarLimits::kMaxTails ? PressableArea::Action([&lettering] { lettering.addTail(); })
                                                    : nullptr,
              26, 13);
      keys << QStringLiteral("|") << QStringLiteral("bubble_tail") << QStringLiteral("lettering_remove_tail")
           << QStringLiteral("tail_count") << QStringLiteral("lettering_add_tail");
    }
    if (shape != QLatin1String("none")) {
      const double outline = item->outline, unit = item->unit;
      static_cast<QLabel*>(widgetOf(QStringLiteral("bubble_outline")))
          ->setText(textOf(texts, "bubble_outline", "Contour"));
      // Steps from the item's outline at the moment of the tap, not from the value read during
      // this refresh, so quick taps add up.
      const auto step = [&lettering](bool up) {
        lettering.updateSelected(
            [up](LetteringItem& i) { i.outline = float(steppedBorder(i.outline, i.unit, up)); });
      };
      // Minus is disabled at an outline of zero; plus has no upper limit here.
      setIcon(QStringLiteral("outline_minus"), QStringLiteral("\u2212"), QStringLiteral("moins"),
              outline > 0 ? PressableArea::Action([step] { step(false); }) : nullptr, 26, 13);
      static_cast<QLabel*>(widgetOf(QStringLiteral("outline_value")))->setText(borderText(outline, unit));
      setIcon(QStringLiteral("outline_plus"), QStringLiteral("+"), QStringLiteral("plus"), [step] { step(true); }, 26,
              13);
      keys << QStringLiteral("|") << QStringLiteral("bubble_outline") << QStringLiteral("outline_minus")
           << QStringLiteral("outline_value") << QStringLiteral("outline_plus");
    }
    setIcon(QStringLiteral("lettering_duplicate"), textOf(texts, "lettering_duplicate"), QStringLiteral("copier"),
            [&lettering] { lettering.duplicateBubble(); });
    setIcon(QStringLiteral("lettering_delete"), textOf(texts, "lettering_delete"), QStringLiteral("vider"),
            [&lettering] { lettering.deleteBubble(); }, 28, 15, true);
    auto* more = static_cast<BarTextButton*>(widgetOf(QStringLiteral("lettering_more")));
    more->setFace(textOf(texts, "lettering_more"), editor_.openPanel() == Panel::bubble);
    more->setAction([this] { editor_.toggleOpenMenu(Panel::bubble); });
    keys << QStringLiteral("|") << QStringLiteral("lettering_duplicate") << QStringLiteral("lettering_delete")
         << QStringLiteral("lettering_more");
  }
  // Comes after the labels and faces are set, so the flow measures the widgets with their present
  // texts.
  placeShown(keys);

  auto* hint = static_cast<QLabel*>(hint_);
  QString line;
  // Without an item the line explains how to draw and edit a bubble; with an item whose text does
  // not fit it warns; otherwise it stays empty and is hidden.
  if (!item) {
    line = textOf(texts, "bubble_hint",
                  "Trace un cadre sur la case\u00a0: la bulle s\u2019y pose, et le texte s\u2019\u00e9crit dedans.") +
           QLatin1Char(' ') + textOf(texts, "lettering_edit_hint");
    TextStyleOptions o;
    o.size = 12;
    hint->setFont(appTextStyle(o).font());
    setLabelColour(hint, pal.muted);
  } else if (!item->textFits) {
    line = textOf(texts, "lettering_overflow");
    TextStyleOptions o;
    o.size = 11.5;
    hint->setFont(appTextStyle(o).font());
    setLabelColour(hint, pal.warning.darker(130));
  }
  hint->setText(line);
  hint->setVisible(!line.isEmpty());
  // Recolours the captions and values in the row. The hint is not in controls_, so it keeps the
  // muted or warning colour given above.
  for (const Control& c : controls_)
    if (auto* label = qobject_cast<QLabel*>(c.widget)) setLabelColour(label, pal.ink);

  IconButton::Options o;
  o.label = textOf(texts, "lettering_close_bar");
  o.icon = QStringLiteral("fermer");
  o.width = 26;
  o.iconSize = 13;
  o.tipSide = TooltipSide::above;
  o.action = [this] { editor_.hideLetteringBar(); };
  static_cast<IconButton*>(close_)->setOptions(std::move(o));
  // The grip's work area follows the parent's present size, brought up to date at each refresh.
  if (grip_ && parentWidget()) grip_->setWorkArea(QSizeF(parentWidget()->size()));
}

void LetteringBar::stepSize(bool up) {
  LetteringController& lettering = editor_.lettering();
  const std::optional<LetteringItem>& item = lettering.selectedRecord();
  if (!item) return;
  const std::optional<LetteringParams> style = lettering.currentTextStyle();
  // The size comes from the current text style when that gives one, otherwise from the item;
  // refreshText shows the same value, so the step starts from the number on the bar.
  const double size = style && style->size ? *style->size : item->fontSize;
  // Only the size is filled in, so the change carries no other attribute.
  TextStyleChange change;
  change.size = steppedFontSize(size, up);
  lettering.applyTextStyle(change);
}

// Fills the text bar from the selected item. It applies scale_ as it stands and does not choose
// it, which lets fitTextRow call it again after changing the scale.
void LetteringBar::refreshText() {
  const UiText& texts = editor_.texts();
  LetteringController& lettering = editor_.lettering();
  const AppPalette& pal = AppPalette::current();
  const std::optional<LetteringItem>& item = lettering.selectedItem() ? lettering.selectedRecord() : std::nullopt;
  // Without an item the row is emptied and the chooser closed with its hover forgotten, so a later
  // selection starts with the list shut. An empty shown_ also makes sizeHint zero and stops
  // painting.
  if (!item) {
    placeShown({});
    fontListOpen_ = false;
    hoveredFont_.reset();
    chooser_->hide();
    return;
  }
  // Values of the current text style come first, and the item's own fill in those it leaves unset.
  const LetteringParams style = lettering.currentTextStyle().value_or(LetteringParams{});
  const QString family = style.font.value_or(item->font);
  const double size = style.size.value_or(item->fontSize);
  const bool bold = style.bold.value_or(item->bold);
  const bool italic = style.italic.value_or(item->italic);
  const quint32 colour = style.colour.value_or(quint32(item->textColour));

  const auto setIcon = [&](const QString& key, const QString& label, const QString& icon, PressableArea::Action act,
                           bool on = false, double size = 30, double iconSize = 16) {
    return setBarIcon(widgetOf(key), label, icon, std::move(act), size * scale_, iconSize * scale_, on);
  };
  // The whole row shrinks together when it is wider than the room it has.
  const double k = scale_;
  // Rounded the same way as in sizeHint and fitTextRow, so the measured width matches the layout:
  // 5 at scale 1, 4 at 0.8.
  if (auto* outer = layout()) outer->setContentsMargins(QMargins() + int(std::lround(5 * k)));
  for (QWidget* separator : separators_) static_cast<BarSeparator*>(separator)->setScale(k);
  QStringList keys;

  auto* font = static_cast<PressableArea*>(widgetOf(QStringLiteral("font")));
  font->setFixedSize(int(std::lround(150 * k)), int(std::lround(30 * k)));
  font->setProperty("family", family);
  font->setLabel(textOf(texts, "font", "Police"));
  font->setTip(textOf(texts, "font", "Police"));
  font->setAction([this, &lettering] {
    // The loading is started and not waited for. The list opens at once with the fonts known so
    // far, and refreshChooser makes new rows when a later refresh finds a different list.
    startDetached(lettering.ensureFontsLoaded());
    setFontListOpen(!fontListOpen_);
  });
  font->update();
  keys << QStringLiteral("font");

  const QString sizeLabel = textOf(texts, "font_size", "Taille");
  // Disabled once the size is at the minimum or below it.
  setIcon(QStringLiteral("font_size_minus"), sizeLabel, QStringLiteral("moins"),
          size > LetteringBarLimits::kMinFontSize ? PressableArea::Action([this] { stepSize(false); }) : nullptr,
          false, 28, 13);
  {
    auto* value = static_cast<QLabel*>(widgetOf(QStringLiteral("font_size_value")));
    value->setFixedSize(int(std::lround(34 * k)), int(std::lround(26 * k)));
    TextStyleOptions o;
    o.size = 12 * k;
    o.family = QStringLiteral("GeistMono");
    value->setFont(appTextStyle(o).font());
    value->setText(fontSizeText(size));
  }
  setIcon(QStringLiteral("font_size_plus"), sizeLabel, QStringLiteral("plus"), [this] { stepSize(true); }, false, 28,
          13);
  keys << QStringLiteral("font_size_minus") << QStringLiteral("font_size_value") << QStringLiteral("font_size_plus")
       << QStringLiteral("|");

  setIcon(QStringLiteral("bold"), textOf(texts, "bold", "Gras"), QStringLiteral("gras"),
          [&lettering, bold] {
            TextStyleChange c;
            // Sets the opposite of the state this refresh showed, which may come from the text
            // style and not the item; the capitals toggle, in contrast, flips the item's own field
            // at the tap.
            c.bold = !bold;
            lettering.applyTextStyle(c);
          },
          bold);
  setIcon(QStringLiteral("italic"), textOf(texts, "italic", "Italique"), QStringLiteral("italique"),
          [&lettering, italic] {
            TextStyleChange c;
            c.italic = !italic;
            lettering.applyTextStyle(c);
          },
          italic);
  // The capitals toggle's face is "AA".
  IconButton* caps = setIcon(QStringLiteral("lettering_uppercase"), textOf(texts, "lettering_uppercase"), {},
                             [&lettering] { lettering.updateSelected([](LetteringItem& i) { i.uppercase = !i.uppercase; }); },
                             item->uppercase);
  {
    // setBarIcon has just replaced the options, so they are read back and the drawn face is added
    // on top.
    IconButton::Options o = caps->options();
    const bool on = item->uppercase;
    o.customIcon = [on, k](QPainter& p, const QRectF& r, const QColor& ink) {
      TextStyleOptions t;
      t.size = 12.5 * k;
      t.weight = 600;
      p.setFont(appTextStyle(t).font());
      p.setPen(on ? AppPalette::current().accentStrong : ink);
      // The box is widened by 8 on each side because the letters can be wider than the icon's
      // square.
      p.drawText(r.adjusted(-8, -8, 8, 8), Qt::AlignCenter, QStringLiteral("AA"));
    };
    caps->setOptions(std::move(o));
  }
  // The text colour takes the current ink.
  IconButton* ink = setIcon(QStringLiteral("lettering_text_color"),
                            textOf(texts, "lettering_text_color") + QStringLiteral(" \u2014 ") +
                                textOf(texts, "lettering_take_ink"),
                            {}, [this, &lettering] {
                              TextStyleChange c;
                              // The ink is read at the tap, so the editor's latest colour is used
                              // even if the bar was refreshed before it changed.
                              c.colour = editor_.colour();
                              lettering.applyTextStyle(c);
                            });
  {
    IconButton::Options o = ink->options();
    const QColor shown = QColor::fromRgba(colour);
    // The painter holds a pointer to the button it is given to, to ask about hovering while it
    // paints; the ring thickens from 1.2 to 2.
    o.customIcon = [shown, ink, k](QPainter& p, const QRectF& r, const QColor&) {
      const QPointF c = r.center();
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(shown);
      p.setPen(QPen(AppPalette::current().lineStrong, ink->isHovered() ? 2 : 1.2));
      p.drawEllipse(c, 9 * k, 9 * k);
    };
    ink->setOptions(std::move(o));
  }
  keys << QStringLiteral("bold") << QStringLiteral("italic") << QStringLiteral("lettering_uppercase")
       << QStringLiteral("lettering_text_color") << QStringLiteral("|");

  // One row per alignment: the value stored in the item, the text key that also names the control,
  // the French default and the icon. A null default leaves textOf with the table's answer alone.
  struct Align {
    const char* id;
    const char* key;
    const char* french;
    const char* icon;
  };
  static const Align aligns[] = {{"left", "align_left", "Aligner \u00e0 gauche", "alignG"},
                                 {"center", "align_center", "Centrer", "alignC"},
                                 {"right", "align_right", "Aligner \u00e0 droite", "alignD"},
                                 {"justify", "lettering_align_justify", nullptr, "menu"}};
  for (const Align& a : aligns) {
    const QString id = QString::fromLatin1(a.id);
    setIcon(QString::fromLatin1(a.key), textOf(texts, a.key, a.french), QString::fromLatin1(a.icon),
            [&lettering, id] { lettering.updateSelected([id](LetteringItem& i) { i.align = id; }); },
            item->align == id);
    keys << QString::fromLatin1(a.key);
  }
  keys << QStringLiteral("|");
  setIcon(QStringLiteral("fit_text"), textOf(texts, "fit_text", "Ajuster le texte"), QStringLiteral("ajuste"),
          [&lettering] { lettering.fitText(); }, item->fitText);
  setIcon(QStringLiteral("lettering_hyphenate"), textOf(texts, "lettering_hyphenate"), QStringLiteral("moins"),
          [&lettering] { lettering.updateSelected([](LetteringItem& i) { i.hyphenate = !i.hyphenate; }); },
          item->hyphenate);
  keys << QStringLiteral("fit_text") << QStringLiteral("lettering_hyphenate");
  if (editor_.offersKeptStyles()) {
    // Highlighted while the item carries a style key; stylesMenu ticks the row whose key matches
    // it.
    setIcon(QStringLiteral("styles_bar"), textOf(texts, "styles_bar"), QStringLiteral("gras"),
            [this] { showStylesMenu(); }, !item->styleKey.isEmpty());
    keys << QStringLiteral("styles_bar");
  }
  // The done button, with its divider, is there only during text editing.
  if (lettering.isEditing()) {
    setIcon(QStringLiteral("lettering_done"), textOf(texts, "lettering_done"), QStringLiteral("valider"),
            [&lettering] { lettering.endTextEditIfEditing(); });
    keys << QStringLiteral("|") << QStringLiteral("lettering_done");
  }
  placeShown(keys);
  for (const Control& c : controls_)
    if (auto* label = qobject_cast<QLabel*>(c.widget)) setLabelColour(label, pal.ink);
  // Comes last and does nothing more than hide the chooser when the list is closed.
  refreshChooser();
}

std::optional<double> LetteringBar::maximumBarWidth() const {
  if (!parentWidget()) return std::nullopt;
  // Leaves 24 of the parent's width free and does not go below zero; without a parent there is no
  // limit.
  return std::max(parentWidget()->width() - 24.0, 0.0);
}

// Picks the scale at which the row fits its room. With a parent 624 wide the room is 600, so a row
// of natural width 800 gets 0.75, unless kMinTextScale is higher. It calls refreshText and not
// refresh, which would come back here.
void LetteringBar::fitTextRow() {
  if (shown_.isEmpty()) return;
  const auto width = [this] { return flow_->sizeHint().width() + 2 * std::lround(5 * scale_); };
  // The row's sizes go with the scale, so its width at scale 1 follows from the present one.
  const double natural = width() / scale_;
  const std::optional<double> room = maximumBarWidth();
  const double wanted = room && natural > *room ? std::max(*room / natural, kMinTextScale) : 1.0;
  // Differences under 0.005 are ignored, so rounding in the measured width does not make the row
  // change size at each refresh.
  if (std::abs(wanted - scale_) >= 0.005) {
    scale_ = wanted;
    refreshText();
  }
  // Gaps and rounding do not shrink with it: a little more until the row fits.
  for (int i = 0; i < 4 && room && width() > *room && scale_ > kMinTextScale; ++i) {
    // Shrinks by the ratio still missing and a little more: at 0.75 with 612 measured for 600 of
    // room, the next scale is about 0.730. It stops after four tries or at the smallest scale,
    // even if the row is still too wide.
    scale_ = std::max(scale_ * *room / width() - 0.005, kMinTextScale);
    refreshText();
  }
}

bool LetteringBar::eventFilter(QObject* watched, QEvent* event) {
  // A resize of the parent changes the room, so the scale is worked out again; the event itself is
  // passed on untouched.
  if (textMode_ && watched == parentWidget() && event->type() == QEvent::Resize) refresh();
  return QWidget::eventFilter(watched, event);
}

// Moves the resize watch when the bar changes parent. The filter comes off while the old parent is
// still the parent, and goes onto the new one once the change is done, followed by a refresh for
// the new width.
bool LetteringBar::event(QEvent* event) {
  if (textMode_ && event->type() == QEvent::ParentAboutToChange && parentWidget())
    parentWidget()->removeEventFilter(this);
  if (textMode_ && event->type() == QEvent::ParentChange && parentWidget()) {
    parentWidget()->installEventFilter(this);
    refresh();
  }
  return QWidget::event(event);
}

void LetteringBar::setFontListOpen(bool open) {
  fontListOpen_ = open;
  // Forgetting the hover on closing makes the next opening start with a sample of the current
  // font.
  if (!open) hoveredFont_.reset();
  refresh();
}

void LetteringBar::setHoveredFont(std::optional<QString> font) {
  if (font == hoveredFont_) return;
  hoveredFont_ = std::move(font);
  // Hovering touches the chooser alone; the row of controls stays as it is.
  refreshChooser();
}

// The family for the sample: the hovered font first, then the one in the current text style, then
// the item's own, and an empty string without an item.
QString LetteringBar::sampleFamily() const {
  if (hoveredFont_) return *hoveredFont_;
  const LetteringController& lettering = editor_.lettering();
  const std::optional<LetteringItem>& item = lettering.selectedRecord();
  if (!item) return {};
  const std::optional<LetteringParams> style = lettering.currentTextStyle();
  return style && style->font ? *style->font : item->font;
}

// Headings appear as their text keys among the font names, in the order shown; a closed list gives
// nothing.
QStringList LetteringBar::fontListRows() const { return fontListOpen_ ? listedRows_ : QStringList(); }

void LetteringBar::refreshChooser() {
  if (!textMode_) return;
  chooser_->setVisible(fontListOpen_);
  // Nothing is rebuilt while the list is closed; the comparison below catches up at the next
  // opening.
  if (!fontListOpen_) return;
  const UiText& texts = editor_.texts();
  LetteringController& lettering = editor_.lettering();
  const AppPalette& pal = AppPalette::current();
  const QString current = [&] {
    const std::optional<LetteringItem>& item = lettering.selectedRecord();
    if (!item) return QString();
    const std::optional<LetteringParams> style = lettering.currentTextStyle();
    return style && style->font ? *style->font : item->font;
  }();

  // The rows are made again whenever the list changed: a font built during the run shows at once.
  QStringList names;
  // The prefix records the group, so a font that keeps its name but changes group still causes new
  // rows.
  for (const FontInfo& f : lettering.fonts())
    names << (f.handMade ? QStringLiteral("h:") : f.system ? QStringLiteral("s:") : QStringLiteral("b:")) + f.name;
  // The current font is part of the comparison because the rows hold their highlight as a fixed
  // flag, and the caption because the headings hold their text.
  names << current << texts.text(QStringLiteral("handfont_fonts_own"));
  // When nothing differs the rows are kept, so a change of hover costs no more than a new sample.
  if (names != listedFonts_) {
    listedFonts_ = names;
    listedRows_.clear();
    auto* rows = static_cast<QVBoxLayout*>(fontRows_->layout());
    // A row's own tap can bring the list in again: the old rows go once the event is over.
    while (QLayoutItem* item = rows->takeAt(0)) {
      if (QWidget* w = item->widget()) {
        // Hidden at once, so the old row does not show among the new ones while its deletion
        // waits.
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
    const FontGroups groups = groupFonts(lettering.fonts());
    if (lettering.fonts().isEmpty()) {
      auto* empty = new QWidget(fontRows_);
      empty->setFixedHeight(40);
      rows->addWidget(empty);
    }
    const auto heading = [&](const char* key, int top) {
      auto* caption = new PanelText(PanelText::Kind::sectionCaption, texts.text(QString::fromLatin1(key)), fontRows_);
      caption->setContentsMargins(10, top, 10, 4);
      rows->addWidget(caption);
      listedRows_ << QString::fromLatin1(key);
    };
    const auto fontRow = [&](const FontInfo& f) {
      auto* row = new PressableArea(fontRows_);
      row->setFixedHeight(28);
      row->setLabel(f.name);
      row->setTip(f.name.toHtmlEscaped());
      const QString name = f.name;
      const bool isCurrent = name == current;
      row->setFacePainter([name, isCurrent](QPainter& p, const QRectF& r, bool hovered, bool) {
        const AppPalette& pal = AppPalette::current();
        if (isCurrent) p.fillRect(r, pal.accentPale);
        else if (hovered) p.fillRect(r, pal.hover);
        TextStyleOptions o;
        o.size = 12.5;
        p.setFont(appTextStyle(o).font());
        p.setPen(pal.ink);
        const QRectF text = r.adjusted(10, 0, -10, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(name, Qt::ElideRight, int(text.width())));
      });
      row->setHoverCallback([this, name](bool over) {
        // Leaving a row is ignored, so the sample keeps the last hovered font until another row is
        // entered or the list closes.
        if (over) setHoveredFont(name);
      });
      row->setAction([this, &lettering, name] {
        TextStyleChange c;
        c.family = name;
        lettering.applyTextStyle(c);
        // Applying the style may already have replaced the rows; this one is still alive because
        // its deletion is deferred, so closing the list from here works.
        setFontListOpen(false);
      });
      rows->addWidget(row);
      listedRows_ << name;
    };
    if (!groups.own.isEmpty()) {
      heading("handfont_fonts_own", 4);
      for (const FontInfo& f : groups.own) fontRow(f);
    }
    if (!lettering.fonts().isEmpty()) {
      // This heading appears as soon as there is a font, even with no bundled one. It has 4 above
      // it when it comes first and 8 after the hand-made group.
      heading("lettering_fonts_bundled", groups.own.isEmpty() ? 4 : 8);
      for (const FontInfo& f : groups.bundled) fontRow(f);
    }
    if (!groups.system.isEmpty()) {
      heading("lettering_fonts_system", 8);
      for (const FontInfo& f : groups.system) fontRow(f);
    }
    rows->addStretch();
  }
  const QString family = sampleFamily();
  auto* name = static_cast<QLabel*>(sampleName_);
  // 236 is the card's 260 less its side margins of 12; twice that fills the two lines the label
  // allows.
  name->setText(name->fontMetrics().elidedText(family, Qt::ElideRight, 236 * 2));
  setLabelColour(name, pal.ink);
  sample_->setInputs(family, texts.text(QStringLiteral("lettering_font_sample")), QString());
}

QSize LetteringBar::sizeHint() const {
  if (textMode_) {
    if (shown_.isEmpty()) return {0, 0};
    const QSize row = flow_->sizeHint();
    const int margin = 2 * int(std::lround(5 * scale_));
    int w = row.width() + margin, h = row.height() + margin;
    if (fontListOpen_) {
      // An open chooser needs 578: the list 300, the gap 8, the card 260 and the margins 10. A
      // wider row keeps its own width.
      w = std::max(w, 300 + 8 + 260 + 10);
      // The layout's spacing of 6 and the chooser's height of 240.
      h += 6 + 240;
    }
    return {w, h};
  }
  if (collapsed_) return {0, 0};
  const QSize row = flow_->sizeHint();
  const int hint = hint_->isVisibleTo(this) ? hint_->sizeHint().height() + 3 : 0;
  // The width adds the outer margins 8 and 5 and room for the close button and the grip, 31 each:
  // a row of 400 gives 475. The height adds 8 above and below, so a row of 28 with a hint 15 high
  // gives 28 + 18 + 16 = 62.
  return {row.width() + 8 + 5 + 2 * (26 + kGap), std::max(row.height(), 26) + hint + 16};
}

// Tells the compact bar's height once its row and hint wrap at the given width. With a grip, 500
// leaves 500 - 13 - 31 - 31 = 425 for the column. The text bar is fitted by its scale, so it gives
// the height of its size hint.
int LetteringBar::heightForWidth(int width) const {
  if (textMode_) return sizeHint().height();
  if (collapsed_) return 0;
  // The margins, then the close button and the grip beside the column.
  const int column = width - 8 - 5 - (26 + kGap) - (grip_ ? 26 + kGap : 0);
  // Held to at least 1, so a bar narrower than its margins and buttons still asks the flow about a
  // positive width.
  int height = flow_->heightForWidth(std::max(column, 1));
  if (hint_->isVisibleTo(this)) height += 3 + hint_->heightForWidth(std::max(column, 1));
  return std::max(height, 26) + 16;
}

QSize LetteringBar::minimumSizeHint() const {
  // Zero while there is nothing to show, so an empty or collapsed bar takes no room.
  return (textMode_ && shown_.isEmpty()) || collapsed_ ? QSize(0, 0) : QSize(100, 30);
}

// Brings in the changes that were skipped while the bar was hidden.
void LetteringBar::showEvent(QShowEvent*) { refresh(); }

void LetteringBar::paintEvent(QPaintEvent*) {
  // An empty text bar or a collapsed compact bar draws no panel.
  if ((textMode_ && shown_.isEmpty()) || collapsed_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The text bar's corners shrink with its row, while the compact bar keeps a fixed radius.
  paintBoxDecoration(p, QRectF(rect()), panelFace(textMode_ ? kTextRadius * scale_ : kRadius));
}

}  // namespace quvrel
