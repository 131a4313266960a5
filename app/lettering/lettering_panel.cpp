/*
 * Shows the look of the selected lettering item as picture tiles, colour rows and buttons, and
 * sends each choice to the lettering controller. The widgets are built once and found again by
 * their string keys; refresh() then reads the selected record and sets labels, marks and actions
 * anew whenever the editor reports a change. Tile pictures are made apart from this, a few per
 * timer tick, with the tiles in view first. While hidden the panel does little more than mark
 * itself stale, and it catches up when shown. Closing it drops the pictures and resets the tab.
 */
#include "lettering/lettering_panel.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPointer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/choice_cards.h"
#include "kit/flow_layout.h"
#include "kit/hex_colour.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/panel_texts.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/themed_scroll_bar.h"
#include "lettering/bubble_option_tile.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_panel_rules.h"
#include "lettering/swatch_dot.h"

namespace quvrel {

namespace {

constexpr double kRadius = 16;
constexpr int kTileGap = 6;
// The scroll area reaches nearer the panel's right edge than the header, so that its bar sits in
// the margin and two tiles still fit side by side.
constexpr int kAreaRight = 4;
// The width left for a tab's content after the left margin, the narrow right one and the scroll
// bar. sizeHint() measures with it, so it has to follow the margins set in the constructor.
constexpr int kContentWidth = LetteringPanel::kWidth - LetteringPanel::kMargin - kAreaRight - ThemedScrollBar::kThickness;

// The colour is taken from the palette at the time of the call, so a heading already made needs a
// new style when the theme changes.
TextStyle groupHeadingStyle() {
  TextStyle s = kitTextStyle(11, 600, AppPalette::current().muted);
  s.letterSpacing = 0.6;
  return s;
}

// The box the palette opens in, under the colour rows.
class PaletteBox : public QWidget {
 public:
  explicit PaletteBox(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppPalette::current();
    BoxDecoration d;
    d.fill = pal.sunken;
    d.radius = CornerRadii::all(10);
    d.border = Border::all(pal.line, 1);
    paintBoxDecoration(p, QRectF(rect()), d);
  }
};

// Turns a tile's key into the change its picture shows, leaving the other properties unset. The
// part before the first colon chooses the property and the rest is the value; a key without a
// colon, such as "wobble", has no value and takes a fixed setting.
BubbleStylePatch lookOf(const QString& key) {
  BubbleStylePatch look;
  const QString kind = key.section(QLatin1Char(':'), 0, 0);
  const QString value = key.section(QLatin1Char(':'), 1);
  if (kind == QLatin1String("shape")) look.shape = value;
  else if (kind == QLatin1String("border")) look.border = value;
  else if (kind == QLatin1String("wobble")) look.wobble = LetteringPanelValues::kWobble;
  else if (kind == QLatin1String("text_outline")) look.textOutline = LetteringPanelValues::kTextOutline;
  else if (kind == QLatin1String("path")) look.curve = value;
  else if (kind == QLatin1String("stretch")) look.stretch = true;
  else if (kind == QLatin1String("effect")) look.effect = value;
  return look;  // the gradient's colour follows the text colour: set at each refresh
}

// Building and refreshing both make their keys here, so that a tile stored under a choice is found
// again under it.
QString choiceKey(const char* kind, const LetteringChoice& c) {
  return QString::fromLatin1(kind) + QLatin1Char(':') + QString::fromLatin1(c.id);
}

}  // namespace

LetteringPanel::LetteringPanel(LetteringBarEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  castPanelShadow(this, kRadius);
  // Fires once per start; renderSomePreviews() starts it again as long as tiles are waiting.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(kFrameMs);
  connect(&previewTimer_, &QTimer::timeout, this, [this] { renderSomePreviews(); });

  auto* column = new QVBoxLayout(this);
  // The right margin is the narrow one for the scroll bar. The header, the note and the tabs each
  // add the difference back to line up with the left side.
  column->setContentsMargins(kMargin, kMargin, kAreaRight, kMargin);
  column->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setContentsMargins(0, 0, kMargin - kAreaRight, 0);
  header->setSpacing(0);
  title_ = new TextView(QString(), panelTitleStyle(), this);
  header->addWidget(title_, 1, Qt::AlignVCenter);
  IconButton::Options close;
  close.icon = QStringLiteral("fermer");
  close.width = 34;
  close.iconSize = 16;
  close.action = [this] {
    // Toggling would open a closed panel, so the button acts only while this one is open.
    if (editor_.openPanel() == Panel::bubble) editor_.toggleOpenMenu(Panel::bubble);
  };
  close_ = new IconButton(close, this);
  header->addWidget(close_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  // With nothing selected: the note alone.
  pick_ = new QWidget(this);
  auto* pick = new QVBoxLayout(pick_);
  pick->setContentsMargins(0, 12, kMargin - kAreaRight, 0);
  pickNote_ = new PanelText(PanelText::Kind::panelNote, QString(), pick_);
  pick->addWidget(pickNote_);
  column->addWidget(pick_);

  body_ = new QWidget(this);
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 10, 0, 0);
  body->setSpacing(0);
  auto* tabs = new QHBoxLayout();
  tabs->setContentsMargins(0, 0, kMargin - kAreaRight, 0);
  tabs->setSpacing(4);
  tabs_[shapeTab] = new IconChoiceChip(QString(), QStringLiteral("formes"), true, [this] { setTab(shapeTab); }, body_);
  tabs_[styleTab] = new IconChoiceChip(QString(), QStringLiteral("reglages"), false, [this] { setTab(styleTab); }, body_);
  tabs->addWidget(tabs_[shapeTab], 1);
  tabs->addWidget(tabs_[styleTab], 1);
  body->addLayout(tabs);
  body->addSpacing(10);
  for (int t : {shapeTab, styleTab}) {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    if (t == shapeTab) buildShapeTab(content);
    else buildStyleTab(content);
    areas_[t] = themedScrollArea(content, body_);
    // Scrolling changes which tiles are in view, and those get their pictures first.
    connect(areas_[t]->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedulePreviews(); });
    body->addWidget(areas_[t], 1);
  }
  column->addWidget(body_, 1);

  editor_.onChanged(this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    // Text views keep the style they were given, so the title and headings need new ones, while
    // the painted children only need a repaint.
    title_->setStyle(panelTitleStyle());
    for (TextView* heading : headings_) heading->setStyle(groupHeadingStyle());
    // The tiles, rows and swatches paint in the palette of the moment.
    for (QWidget* child : findChildren<QWidget*>()) child->update();
    update();
  });
  // Comes last because it touches the widgets built above. The panel is not visible yet, so this
  // sets the title and the close label and leaves the rest for the first showing.
  refresh();
}

LetteringPanel::~LetteringPanel() = default;

LetteringController& LetteringPanel::lettering() const { return editor_.lettering(); }

// The text key is kept as the object's name, and refreshStyleTab() reads the words to show from
// there. Renaming the object would lose its text.
QWidget* LetteringPanel::groupHeading(QWidget* parent, QVBoxLayout* column, const char* key) {
  column->addSpacing(14);
  auto* heading = new TextView(QString(), groupHeadingStyle(), parent);
  heading->setObjectName(QString::fromLatin1(key));
  headings_.push_back(heading);
  column->addWidget(heading);
  column->addSpacing(7);
  return heading;
}

// Enters the tile in three places: the flow that lays it out, the table that finds it by key, and
// the tab's list, whose order is also the order in which pictures are made.
BubbleOptionTile* LetteringPanel::addTile(FlowLayout* flow, QWidget* parent, const QString& key, int tab) {
  auto* tile = new BubbleOptionTile(lookOf(key), parent);
  tile->setObjectName(key);
  flow->addWidget(tile);
  tiles_.insert(key, tile);
  tabTiles_[tab].push_back(tile);
  return tile;
}

void LetteringPanel::buildShapeTab(QWidget* content) {
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 4);
  auto* box = new QWidget(content);
  auto* flow = new FlowLayout(box, kTileGap, kTileGap);
  for (const LetteringChoice& shape : letteringShapes()) addTile(flow, box, choiceKey("shape", shape), shapeTab);
  column->addWidget(box);
  column->addStretch(1);
}

void LetteringPanel::buildStyleTab(QWidget* content) {
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 4);
  column->setSpacing(0);
  // Makes an empty box with its own flow layout; the caller fills the flow and adds the box to its
  // column.
  const auto tileGroup = [&](QWidget* parent) {
    auto* box = new QWidget(parent);
    return std::pair{box, new FlowLayout(box, kTileGap, kTileGap)};
  };

  // The border line, for items that have one.
  lineGroup_ = new QWidget(content);
  {
    // The heading and the tiles share one widget, so that refreshStyleTab() can hide them
    // together.
    auto* group = new QVBoxLayout(lineGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    groupHeading(lineGroup_, group, "lettering_group_line");
    auto [box, flow] = tileGroup(lineGroup_);
    for (const LetteringChoice& style : letteringBorderStyles()) addTile(flow, box, choiceKey("border", style), styleTab);
    addTile(flow, box, QStringLiteral("wobble"), styleTab);
    group->addWidget(box);
  }
  column->addWidget(lineGroup_);

  // The colours, and the palette of the open row.
  groupHeading(content, column, "lettering_group_colors");
  auto* rowsBox = new QWidget(content);
  rowFlow_ = new FlowLayout(rowsBox, 14, 8);
  // This order is the one on screen, since placeInFlow() walks the rows as they were stored. A new
  // key here also needs an entry in the labels of refreshColours().
  for (const char* key : {"text", "line", "fill", "edge", "effect", "ramp"}) {
    const QString row = QString::fromLatin1(key);
    auto* button = new SwatchButton({}, [this, row] { toggleColourRow(row); }, rowsBox);
    button->setObjectName(QStringLiteral("colour:") + row);
    rows_.push_back({row, button});
  }
  column->addWidget(rowsBox);
  palette_ = new QWidget(content);
  {
    auto* outer = new QVBoxLayout(palette_);
    outer->setContentsMargins(0, 10, 0, 0);
    auto* box = new PaletteBox(palette_);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(9, 9, 9, 9);
    inner->setSpacing(0);
    auto* swatchBox = new QWidget(box);
    auto* swatchFlow = new FlowLayout(swatchBox, 6, 6);
    for (const quint32 colour : letteringPalette()) {
      // The colour is captured by value, as the loop variable is gone by the time the swatch is
      // pressed.
      auto* swatch = new SwatchButton({colour, QString()}, [this, colour] { applyColour(colour); }, swatchBox);
      swatch->setLabel(colorToHex(QColor::fromRgba(colour)));
      swatches_.push_back(swatch);
      swatchFlow->addWidget(swatch);
    }
    // This swatch has to stay the last one added: refreshColours() reaches it as the back of the
    // list to name it. It applies 0, which stands for no colour.
    auto* none = new SwatchButton({0, QString()}, [this] { applyColour(0); }, swatchBox);
    swatches_.push_back(none);
    swatchFlow->addWidget(none);
    inner->addWidget(swatchBox);
    inner->addSpacing(8);
    // The editor's colour is read when the button is pressed, so it is the current one even if it
    // changed after the panel was built.
    takeInk_ = new SwatchButton({}, [this] { applyColour(editor_.colour()); }, box);
    inner->addWidget(takeInk_, 0, Qt::AlignLeft);
    outer->addWidget(box);
  }
  palette_->hide();
  column->addWidget(palette_);

  // The letters.
  groupHeading(content, column, "lettering_group_letters");
  {
    auto [box, flow] = tileGroup(content);
    addTile(flow, box, QStringLiteral("text_outline"), styleTab);
    for (const LetteringChoice& path : letteringTextPaths()) addTile(flow, box, choiceKey("path", path), styleTab);
    addTile(flow, box, QStringLiteral("stretch"), styleTab);
    column->addWidget(box);
  }

  // The effects.
  groupHeading(content, column, "lettering_group_effects");
  {
    auto [box, flow] = tileGroup(content);
    for (const LetteringChoice& effect : letteringTextEffects()) addTile(flow, box, choiceKey("effect", effect), styleTab);
    addTile(flow, box, QStringLiteral("gradient"), styleTab);
    column->addWidget(box);
  }

  // The reading order and the links.
  groupHeading(content, column, "lettering_group_order");
  auto* buttonsBox = new QWidget(content);
  buttonFlow_ = new FlowLayout(buttonsBox, kTileGap, kTileGap);
  // The key serves both to find the button and to fetch its label. The order here is the order on
  // screen.
  const struct {
    const char* key;
    const char* icon;
  } buttons[] = {{"read_earlier", "monter"}, {"read_later", "descendre"}, {"bubble_continue", "lien"},
                 {"bubble_unlink", "epingleOff"}, {"bubble_copy", "ciseaux"}, {"lettering_vertical", "texte"}};
  for (const auto& b : buttons) {
    IconButton::Options o;
    o.icon = QString::fromLatin1(b.icon);
    o.width = 30;
    o.iconSize = 16;
    auto* button = new IconButton(o, buttonsBox);
    button->setObjectName(QString::fromLatin1(b.key));
    buttons_.push_back({QString::fromLatin1(b.key), button});
  }
  column->addWidget(buttonsBox);
  column->addSpacing(4);
  column->addStretch(1);
}

// Empties the flow and fills it again in the order of the full list, whatever the order of the
// shown keys: with text, line and fill stored, showing fill and text gives text, then fill.
// Deleting a layout item leaves its widget alive, so the widget can be put back.
void LetteringPanel::placeInFlow(FlowLayout* flow, const std::vector<Keyed>& all, const QStringList& shown) {
  // A hidden widget would still take a gap: only the shown ones are in the flow.
  while (QLayoutItem* item = flow->takeAt(0)) delete item;
  for (const Keyed& k : all) {
    const bool on = shown.contains(k.key);
    k.widget->setVisible(on);
    if (on) flow->addWidget(k.widget);
  }
}

// An unknown tab number is ignored, which keeps tab_ usable as an index into the areas and the
// tile lists.
void LetteringPanel::setTab(int tab) {
  if (tab_ == tab || (tab != shapeTab && tab != styleTab)) return;
  tab_ = tab;
  refresh();
}

// The title and the close label are brought up to date even while hidden; the rest waits until the
// panel is visible. With an item selected, the steps go from the tiles' source to their choices,
// then to the pictures and the size, as the last two depend on what came before.
void LetteringPanel::refresh() {
  const UiText& texts = editor_.texts();
  title_->setText(letteringText(texts, "lettering_panel_title"));
  IconButton::Options close = close_->options();
  // The options are set again only when the label differs, since refreshes are frequent.
  if (close.label != texts.text(QStringLiteral("close"))) {
    close.label = texts.text(QStringLiteral("close"));
    close_->setOptions(close);
  }
  // The editor notifies often while the artist draws; a hidden panel catches up when shown.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  stale_ = false;
  const std::optional<LetteringItem>& item = lettering().selectedRecord();
  pick_->setVisible(!item);
  body_->setVisible(item.has_value());
  if (!item) {
    pickNote_->setPanelText(letteringText(texts, "lettering_pick_bubble"));
    // Without an item there is no colour to change, so the open row is forgotten and the next
    // selection starts with the palette closed.
    openTarget_.reset();
    // Takes the former item away from the tiles, and the timer is stopped below because nothing is
    // left to picture.
    for (BubbleOptionTile* tile : tiles_) tile->setSource(std::nullopt);
    previewTimer_.stop();
    noteNaturalSize();
    return;
  }
  tabs_[shapeTab]->setContent(letteringText(texts, "lettering_tab_shape"), tab_ == shapeTab);
  tabs_[styleTab]->setContent(letteringText(texts, "lettering_tab_style"), tab_ == styleTab);
  areas_[shapeTab]->setVisible(tab_ == shapeTab);
  areas_[styleTab]->setVisible(tab_ == styleTab);

  const BubbleOptionTile::Source source{lettering().session(), item->id, lettering().hintText(), optionTileLookKey(*item)};
  // Tiles of both tabs get the source, so the hidden tab is ready when it is chosen. This has to
  // come before schedulePreviews(), which asks the tiles whether they want a picture.
  for (BubbleOptionTile* tile : tiles_) tile->setSource(source);
  refreshShapeTab();
  refreshStyleTab();
  schedulePreviews();
  // Measured last, once the groups and rows for this item have been shown or hidden.
  noteNaturalSize();
}

// Needs a selected item, which refresh() has checked before calling. The table gives null for an
// unknown key and the result is used at once, so each shape listed here must have got its tile in
// buildShapeTab().
void LetteringPanel::refreshShapeTab() {
  const UiText& texts = editor_.texts();
  const LetteringItem& item = *lettering().selectedRecord();
  for (const LetteringChoice& shape : letteringShapes()) {
    const QString id = QString::fromLatin1(shape.id);
    tiles_.value(choiceKey("shape", shape))->setChoice(choiceLabel(texts, shape), item.shape == id, [this, id] {
      lettering().updateSelected([id](LetteringItem& i) { i.shape = id; });
    });
  }
}

// Needs a selected item too. The actions set here change the record handed to them at the press,
// not the item read now, so a toggle works from the value of that moment.
void LetteringPanel::refreshStyleTab() {
  const UiText& texts = editor_.texts();
  const LetteringItem& item = *lettering().selectedRecord();
  for (TextView* heading : headings_) heading->setText(texts.text(heading->objectName()));

  // The namespace is needed: inside the class the plain name means the member showsLineGroup(),
  // which takes no argument.
  lineGroup_->setVisible(quvrel::showsLineGroup(item));
  for (const LetteringChoice& style : letteringBorderStyles()) {
    const QString id = QString::fromLatin1(style.id);
    tiles_.value(choiceKey("border", style))->setChoice(choiceLabel(texts, style), item.border == id, [this, id] {
      lettering().updateSelected([id](LetteringItem& i) { i.border = id; });
    });
  }
  tiles_.value(QStringLiteral("wobble"))
      ->setChoice(letteringText(texts, "lettering_wobble"), item.wobble > 0, [this] {
        // Any wobble above 0 is switched off, and switching it on again gives the fixed amount,
        // not the earlier one. The text outline below works the same way.
        lettering().updateSelected([](LetteringItem& i) { i.wobble = i.wobble > 0 ? 0 : LetteringPanelValues::kWobble; });
      });

  refreshColours();

  tiles_.value(QStringLiteral("text_outline"))
      ->setChoice(letteringText(texts, "lettering_text_outline"), item.textOutline > 0, [this] {
        lettering().updateSelected(
            [](LetteringItem& i) { i.textOutline = i.textOutline > 0 ? 0 : LetteringPanelValues::kTextOutline; });
      });
  for (const LetteringChoice& path : letteringTextPaths()) {
    const QString id = QString::fromLatin1(path.id);
    tiles_.value(choiceKey("path", path))->setChoice(choiceLabel(texts, path), item.curve == id, [this, id] {
      lettering().updateSelected([id](LetteringItem& i) { i.curve = id; });
    });
  }
  tiles_.value(QStringLiteral("stretch"))->setChoice(letteringText(texts, "lettering_stretch"), item.stretch, [this] {
    lettering().updateSelected([](LetteringItem& i) { i.stretch = !i.stretch; });
  });

  for (const LetteringChoice& effect : letteringTextEffects()) {
    const QString id = QString::fromLatin1(effect.id);
    tiles_.value(choiceKey("effect", effect))->setChoice(choiceLabel(texts, effect), item.effect == id, [this, id] {
      // Pressing the effect already in use takes it off; the shape, border and path tiles just set
      // their own value again.
      lettering().updateSelected([id](LetteringItem& i) { i.effect = i.effect == id ? QStringLiteral("none") : id; });
    });
  }
  BubbleOptionTile* gradient = tiles_.value(QStringLiteral("gradient"));
  BubbleStylePatch ramp;
  // The picture shows the gradient that a press would give, so its colour is worked out again from
  // the text colour at each refresh.
  ramp.gradientColour = qint32(darkenForGradient(quint32(item.textColour)));
  gradient->setLook(ramp);
  // A gradient colour of 0 means no gradient. The test is for not zero rather than above zero,
  // because an opaque colour is negative once stored in a signed number: 0xFF000000 becomes
  // -16777216.
  gradient->setChoice(letteringText(texts, "lettering_gradient"), item.gradientColour != 0, [this] {
    lettering().updateSelected([](LetteringItem& i) {
      i.gradientColour = i.gradientColour != 0 ? 0 : qint32(darkenForGradient(quint32(i.textColour)));
    });
  });

  // The order buttons, their label as their tip.
  const QStringList shown = orderButtonsFor(item);
  // The buttons are laid out again only when the set for this item differs from the last one, not
  // at each refresh.
  if (shown != shownButtons_) {
    shownButtons_ = shown;
    placeInFlow(buttonFlow_, buttons_, shown);
  }
  const auto setButton = [&](const char* key, const char* french, PressableArea::Action action, bool on = false) {
    // The cast holds because the list behind orderButton() is filled with IconButton objects
    // alone. A hidden button is found as well, so they can all be set up here.
    auto* button = static_cast<IconButton*>(orderButton(QString::fromLatin1(key)));
    // Starting from the button's present options keeps the icon and the sizes given when it was
    // built.
    IconButton::Options o = button->options();
    o.label = letteringText(texts, key, french);
    o.selected = on;
    o.action = std::move(action);
    if (QLatin1String(key) == QLatin1String("lettering_vertical")) {
      // The text icon turned a quarter turn about its centre.
      o.customIcon = [](QPainter& p, const QRectF& box, const QColor& colour) {
        p.save();
        p.translate(box.center());
        p.rotate(90);
        p.translate(-box.center());
        paintIcon(p, box, QStringLiteral("texte"), box.width(), colour);
        p.restore();
      };
    }
    button->setOptions(std::move(o));
  };
  // The step is relative: -1 moves the item one place earlier in the reading order, 1 one place
  // later.
  setButton("read_earlier", "Lire plus t\u00f4t", [this] { lettering().moveInReadingOrder(-1); });
  setButton("read_later", "Lire plus tard", [this] { lettering().moveInReadingOrder(1); });
  setButton("bubble_continue", "Ajouter une bulle reli\u00e9e", [this] { lettering().continueBubble(); });
  setButton("bubble_unlink", "D\u00e9tacher de la bulle d\u2019avant",
            [this] { lettering().updateSelected([](LetteringItem& i) { i.linked = false; }); });
  setButton("bubble_copy", "Copier pour une autre case", [this] { lettering().copyBubble(); });
  setButton("lettering_vertical", nullptr,
            [this] { lettering().updateSelected([](LetteringItem& i) { i.vertical = !i.vertical; }); }, item.vertical);
}

// Needs a selected item. Decides which rows are shown before painting their faces, since the open
// row may have to close first.
void LetteringPanel::refreshColours() {
  const UiText& texts = editor_.texts();
  const LetteringItem& item = *lettering().selectedRecord();
  const QStringList shown = colourRowsFor(item);
  // A row that went (its effect turned off) takes its palette with it.
  if (openTarget_ && !shown.contains(*openTarget_)) openTarget_.reset();
  if (shown != shownRows_) {
    shownRows_ = shown;
    placeInFlow(rowFlow_, rows_, shown);
  }
  static const QHash<QString, std::pair<const char*, const char*>> labels = {
      {QStringLiteral("text"), {"lettering_text_color", nullptr}},
      {QStringLiteral("line"), {"lettering_line_color", nullptr}},
      {QStringLiteral("fill"), {"bubble_fill", "Fond"}},
      {QStringLiteral("edge"), {"lettering_outline_color", nullptr}},
      {QStringLiteral("effect"), {"lettering_effect_color", nullptr}},
      {QStringLiteral("ramp"), {"lettering_gradient_color", nullptr}},
  };
  const QString pickText = letteringText(texts, "lettering_pick_color");
  for (const Keyed& row : rows_) {
    const auto [key, french] = labels.value(row.key);
    auto* button = static_cast<SwatchButton*>(row.widget);
    const QString label = letteringText(texts, key, french);
    // The row whose palette is open is marked as selected; with no palette open the comparison is
    // false for each row.
    button->setFace({colourOfRow(item, row.key), label, openTarget_ == row.key});
    button->setTip(label + QStringLiteral(" \u2014 ") + pickText);
  }
  palette_->setVisible(openTarget_.has_value());
  // The swatches below are seen only with the palette open, so their words and the editor's colour
  // are not kept up to date while it is closed.
  if (!openTarget_) return;
  const QString none = letteringText(texts, "lettering_no_color");
  swatches_.back()->setFace({0, none});
  takeInk_->setFace({editor_.colour(), letteringText(texts, "lettering_take_ink"), false, true});
}

// Pressing the open row closes its palette, and pressing another moves the palette to it, so at
// most one row is open.
void LetteringPanel::toggleColourRow(const QString& row) {
  if (openTarget_ == row) openTarget_.reset();
  else openTarget_ = row;
  refresh();
}

void LetteringPanel::applyColour(quint32 argb) {
  if (!openTarget_) return;
  // A copy, because the reset below destroys the string it comes from while the row is still
  // needed.
  const QString row = *openTarget_;
  // The palette closes whatever the change does.
  openTarget_.reset();
  // The text colour goes through the controller's text style change, the other rows straight into
  // the item's record.
  if (row == QLatin1String("text")) {
    TextStyleChange change;
    change.colour = argb;
    lettering().applyTextStyle(change);
  } else {
    lettering().updateSelected([row, argb](LetteringItem& i) { setColourOfRow(i, row, argb); });
  }
  refresh();
}

// Calls from refreshing, scrolling and showing can come close together; while the timer is running
// they add nothing, so they share one tick.
void LetteringPanel::schedulePreviews() {
  if (!isVisible() || previewTimer_.isActive() || pendingPreviews() == 0) return;
  previewTimer_.start();
}

int LetteringPanel::pendingPreviews() const {
  if (!lettering().selectedRecord()) return 0;
  return int(std::count_if(tabTiles_[tab_].begin(), tabTiles_[tab_].end(), [this](BubbleOptionTile* t) {
    // Visibility is asked relative to the tab's content: a tile in a hidden line group does not
    // count, while one merely scrolled out of view does.
    return t->isVisibleTo(areas_[tab_]->widget()) && t->wantsPreview();
  }));
}

// Runs on a timer tick, by which time the panel may have been hidden or the item deselected, so
// both are checked again.
void LetteringPanel::renderSomePreviews() {
  if (!isVisible() || !lettering().selectedRecord()) return;
  std::vector<BubbleOptionTile*> due;
  for (BubbleOptionTile* t : tabTiles_[tab_])
    if (t->isVisibleTo(areas_[tab_]->widget()) && t->wantsPreview()) due.push_back(t);
  // The tiles in view first, then the others in their order.
  std::stable_partition(due.begin(), due.end(), [](BubbleOptionTile* t) { return !t->visibleRegion().isEmpty(); });
  // If the panel is destroyed during renderPreview(), this pointer becomes null and the loop
  // leaves before touching a member.
  QPointer<LetteringPanel> self(this);
  int done = 0;
  for (BubbleOptionTile* t : due) {
    // The limit keeps one tick short, so the interface can answer between two batches.
    if (done == kPreviewsPerFrame) break;
    t->renderPreview();
    ++done;
    if (!self) return;
  }
  // With ten tiles due and four done, another tick is started for the remaining six; when the
  // batch covered them all, the timer rests.
  if (due.size() > size_t(done)) previewTimer_.start();
}

// Tells the layout and the listeners only when the wanted size has really changed. A listener that
// resizes the panel in answer therefore does not set off another round by itself.
void LetteringPanel::noteNaturalSize() {
  const QSize hint = sizeHint();
  if (hint == lastHint_) return;
  lastHint_ = hint;
  updateGeometry();
  Q_EMIT naturalSizeChanged();
}

// Adds up the heights that the constructor lays out, so its figures must follow the margins there:
// 34 is the close button's side, 12 the space above the note, and the two 10s the space above and
// below the tabs. The content counts at full height, even where the panel will have to scroll.
QSize LetteringPanel::sizeHint() const {
  const int inner = kWidth - 2 * kMargin;
  int height = kMargin + std::max(title_->heightForWidth(inner - 34), 34);
  if (!lettering().selectedRecord()) {
    height += 12 + pickNote_->heightForWidth(inner);
  } else {
    QWidget* content = areas_[tab_]->widget();
    // Groups and rows may have been shown or hidden since the last measurement, and the layout
    // could otherwise answer with a height it had kept.
    content->layout()->invalidate();
    height += 10 + tabs_[shapeTab]->minimumHeight() + 10 + content->layout()->totalHeightForWidth(kContentWidth);
  }
  return {kWidth, height + kMargin};
}

// With no minimum height, the panel can be made shorter than its content and its areas scroll.
QSize LetteringPanel::minimumSizeHint() const { return {kWidth, 0}; }

// Asks whether the note itself was hidden, which gives the right answer even while the whole panel
// is not on screen. showsLineGroup() and paletteShown() ask in the same way.
bool LetteringPanel::showsPickNote() const { return !pick_->isHidden(); }

// A number other than the style tab's gives the shape tab, so the result is never null.
IconChoiceChip* LetteringPanel::tabChip(int tab) const { return tab == styleTab ? tabs_[styleTab] : tabs_[shapeTab]; }

std::vector<BubbleOptionTile*> LetteringPanel::tilesOf(int tab) const {
  return tab == styleTab ? tabTiles_[styleTab] : tabTiles_[shapeTab];
}

// Null when no tile has this key.
BubbleOptionTile* LetteringPanel::tile(const QString& key) const { return tiles_.value(key); }

bool LetteringPanel::showsLineGroup() const { return !lineGroup_->isHidden(); }

// A row that does not apply to the item is hidden and counts as missing, so the answer is null.
// orderButton() differs: it returns hidden buttons as well.
PressableArea* LetteringPanel::colourRow(const QString& key) const {
  for (const Keyed& k : rows_)
    if (k.key == key && !k.widget->isHidden()) return static_cast<PressableArea*>(k.widget);
  return nullptr;
}

PressableArea* LetteringPanel::orderButton(const QString& key) const {
  for (const Keyed& k : buttons_)
    if (k.key == key) return static_cast<PressableArea*>(k.widget);
  return nullptr;
}

bool LetteringPanel::paletteShown() const { return !palette_->isHidden(); }

// The palette's colours come first, in their order, and the swatch for no colour is last. An index
// out of range gives null.
PressableArea* LetteringPanel::paletteSwatch(int index) const {
  return index >= 0 && size_t(index) < swatches_.size() ? swatches_[size_t(index)] : nullptr;
}

PressableArea* LetteringPanel::takeInkRow() const { return takeInk_; }

void LetteringPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The face is asked for at each painting, so a plain repaint is enough after a theme change.
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

void LetteringPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The widget already counts as visible during this event, so refresh() does its full work here.
  if (stale_) refresh();
  // Once the shell has placed the panel, so that the tiles in view are known.
  schedulePreviews();
}

void LetteringPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // the window was minimised: the panel is still open
  // Closed, the panel opens again on the shape tab with no palette, and its pictures go.
  previewTimer_.stop();
  // Set directly rather than through setTab(), which would start a refresh of a panel that is
  // closing.
  tab_ = shapeTab;
  openTarget_.reset();
  for (BubbleOptionTile* tile : tiles_) tile->dropPreview();
  for (QScrollArea* area : areas_) area->verticalScrollBar()->setValue(0);
  // Forces a full refresh at the next showing even if the item has not changed, because the tab,
  // the open row and the pictures have been reset here.
  stale_ = true;
}

}  // namespace quvrel
