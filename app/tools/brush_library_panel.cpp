/*
 * Shows the brush library as cards: the built-in brushes and tools grouped by family, then the
 * imported sets, then a slot for an import tile. The built-in cards are made once in the panel's
 * constructor, while the imported section matches its blocks and cards to BrushLibrary on each
 * change. Editor notifications lead to refresh(), which a hidden panel puts off until it is shown.
 * Stroke samples take a separate path: the panel asks LibrarySamples for them, cards in view
 * first, and each arrival is signalled by key, upon which the cards holding that key fetch their
 * image.
 */
#include "tools/brush_library_panel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/brush_tip_icon.h"
#include "kit/flow_layout.h"
#include "kit/icon_button.h"
#include "kit/panel_texts.h"
#include "kit/popup_menu.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/tween.h"
#include "tools/brush_library.h"
#include "tools/brush_library_editor.h"
#include "tools/library_samples.h"
#include "tools/tool_rail.h"

namespace quvrel {

namespace {

// The workspace bounds the panel's height; within what it is given, the content scrolls.
constexpr double kUnbounded = 1e6;
// Two cards to a row also beside the scroll bar, which takes its width from the right padding.
constexpr int kRightPadding = 4;

QColor mixed(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t),
                          float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// These styles are functions rather than constants because they read the current palette at each
// call, so the next paint after a theme change gets the new colours.
TextStyle cardLabelStyle() { return kitTextStyle(12.5, 500, AppPalette::current().ink); }
TextStyle setNameStyle() { return kitTextStyle(12.5, 600, AppPalette::current().ink); }
TextStyle setSourceStyle() { return kitTextStyle(12, 400, AppPalette::current().muted); }

}  // namespace

const std::vector<LibraryFamily>& brushFamilyOrder() {
  // Each row holds the family id that catalogue entries are matched against, then the text key of
  // its heading. The order of the rows is the order of the sections in the panel.
  static const std::vector<LibraryFamily> families = [] {
    std::vector<LibraryFamily> f;
    const char* rows[][2] = {{"encre", "fam_ink"},          {"crayon", "fam_pencil"},    {"gradues", "fam_graded"},
                             {"alcool", "fam_alcohol"},     {"projection", "fam_splatter"}, {"estompe", "fam_blend"},
                             {"trame", "fam_tones"},        {"tampon", "fam_stamps"},    {"lueur", "fam_glow"},
                             {"pastel", "fam_pastel"},      {"texture", "fam_texture"},  {"concepteur", "fam_designer"},
                             {"artiste", "fam_artist"},     {"peinture", "fam_paint"},   {"outils", "fam_tools"}};
    for (const auto& row : rows) f.push_back({QString::fromLatin1(row[0]), QString::fromLatin1(row[1])});
    return f;
  }();
  return families;
}

QString libraryFamilyHeading(const UiText& texts, const LibraryFamily& family) {
  return tableTextOr(texts, family.headingKey, family.id);
}

// The last test looks in the shared library, so the answer for an imported brush's id can change
// as sets come and go.
bool isLibraryEntryShown(const QString& id, const QStringList& engineBrushIds) {
  return engineBrushIds.contains(id) || nonBrushToolIds().contains(id) || BrushLibrary::instance().findBrush(id);
}

// Families without an entry to show are left out, so no heading stands over an empty box. The
// sections keep pointers to the catalogue's entries, not copies, so the catalogue must outlive
// them.
std::vector<LibrarySection> librarySections(const QStringList& engineBrushIds) {
  std::vector<LibrarySection> sections;
  for (const LibraryFamily& family : brushFamilyOrder()) {
    LibrarySection section{family, {}};
    for (const ToolCatalogueEntry& entry : toolCatalogue())
      if (entry.family == family.id && isLibraryEntryShown(entry.id, engineBrushIds)) section.entries.push_back(&entry);
    if (!section.entries.empty()) sections.push_back(std::move(section));
  }
  return sections;
}

QString importedSourceText(const UiText& texts, const QString& source) {
  if (source == QLatin1String("photoshop")) return texts.text(QStringLiteral("brush_import_photoshop"));
  if (source == QLatin1String("clip_studio")) return texts.text(QStringLiteral("brush_import_clip_studio"));
  // A source with no text of its own is shown by its raw code, so a new kind of source still gets
  // a readable heading.
  return source;
}

// ---- BrushCard ----

BrushCard::BrushCard(BrushLibraryEditor& editor, QString id, QWidget* parent)
    : PressableArea(parent), editor_(editor), id_(std::move(id)), showsSample_(!isNonBrushTool(id_)) {
  // Both tweens only repaint the card as they run; paintFace() reads their values.
  setFixedSize(kWidth, kHeight);
  hover_ = new Tween(kStateMs, 0.0, [this] { update(); }, this);
  selection_ = new Tween(kStateMs, 0.0, [this] { update(); }, this);
  setFacePainter([this](QPainter& p, const QRectF& box, bool hovered, bool pressed) { paintFace(p, box, hovered, pressed); });
  connect(this, &PressableArea::faceChanged, this, [this](bool hovered, bool) { hover_->setTarget(hovered ? 1.0 : 0.0); });
  // The action holds the editor and a copy of the id, not the card, so it doesn't depend on the
  // card still being there between its two calls.
  BrushLibraryEditor* e = &editor_;
  const QString target = id_;
  setAction([e, target] {
    e->selectTool(target);
    e->closeMenus();
  });
  refresh();
  // When the card is made for the current tool, refresh() has just started the selection tween;
  // jumping to its end shows the card selected at once, with no fade.
  selection_->jumpTo(selected_ ? 1.0 : 0.0);
}

void BrushCard::setCard(const QString& label, const QString& hint, MenuBuilder menu) {
  // The menu is replaced before the early return: its builder carries copies of the set and brush,
  // which may have changed even when label and hint are the same.
  menu_ = std::move(menu);
  if (label == label_ && hint == hint_) return;
  label_ = label;
  hint_ = hint;
  setLabel(label);
  HoverTipConfig tip;
  tip.message = label;
  if (!hint.isEmpty()) tip.detail = hint;
  setTip(tip);
  update();
}

// Compares the editor's state with what the card last took over and repaints only on a difference,
// so it can be called on each notification. A selection change repaints through its tween instead.
void BrushCard::refresh() {
  const bool selected = editor_.currentTool() == id_;
  if (selected != selected_) {
    selected_ = selected;
    selection_->setTarget(selected ? 1.0 : 0.0);
  }
  bool changed = false;
  if (colour_ != editor_.colour()) {
    colour_ = editor_.colour();
    // An empty tip picture makes the next paintFace() draw it again in the new colour.
    tip_ = QImage();
    changed = true;
  }
  if (showsSample_) {
    const QString key = LibrarySamples::key(id_, colour_);
    // The pointer is null until the sample exists. The card then keeps an empty sample_, and the
    // panel calls refresh() again when sampleChanged names this key.
    const QImage* image = editor_.librarySamples().image(key);
    // A key's image never changes once it is there: only a new key or its arrival is news.
    if (key != sampleKey_ || (image != nullptr) == sample_.isNull()) {
      sampleKey_ = key;
      // The image is scaled to device pixels and then marked with the ratio, so that it still
      // measures kSampleHeight in logical units. At a ratio of 2 it holds twice as many rows as
      // that.
      const double ratio = std::max(1.0, devicePixelRatioF());
      // Kept at the size it is drawn, so that a repaint only copies it.
      sample_ = image ? image->scaledToHeight(int(std::lround(kSampleHeight * ratio)), Qt::SmoothTransformation) : QImage();
      if (!sample_.isNull()) sample_.setDevicePixelRatio(ratio);
      changed = true;
    }
  }
  if (changed) update();
}

void BrushCard::openMenuAt(QPointF point) {
  if (!menu_) return;
  // The menu's items are built at the moment of opening, not when the card was set up. The point
  // is turned from card to window coordinates first.
  showContextMenuAt(this, mapTo(window(), point.toPoint()), menu_());
}

void BrushCard::mousePressEvent(QMouseEvent* event) {
  // A right press is taken here only when the card has a menu, which the built-in cards don't get;
  // otherwise the base class handles it.
  if (event->button() == Qt::RightButton && menu_) {
    openMenuAt(event->position());
    event->accept();
    return;
  }
  PressableArea::mousePressEvent(event);
}

void BrushCard::paintFace(QPainter& p, const QRectF& box, bool, bool pressed) {
  const AppPalette& pal = AppPalette::current();
  const double h = hover_->value().toDouble(), s = selection_->value().toDouble();
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = themeScaledSize(10);
  // Full hover goes 70% of the way to the hover colour and a press goes all the way. The selection
  // is mixed in last, so at s = 1 the fill is accentPale whether or not the card is hovered or
  // pressed.
  QColor fill = mixed(pal.surface, pal.hover, pressed ? 1.0 : h * 0.7);
  fill = mixed(fill, pal.accentPale, s);
  QColor border = mixed(mixed(pal.line, pal.lineStrong, h), pal.accentStrong, s);
  // The face is inset by one pixel to leave room for the ring. With the box starting at x = 0, the
  // face starts at 1 and the ring's line, centred on 0.5, covers 0 to 1.
  const QRectF face = box.adjusted(1, 1, -1, -1);
  if (s > 0) {
    // The selected card's ring, one pixel wide just outside its border, without blur.
    QColor ring = pal.accent;
    ring.setAlphaF(float(ring.alphaF() * s));
    p.setPen(QPen(ring, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
  }
  BoxDecoration d;
  d.fill = fill;
  d.radius = CornerRadii::all(radius);
  d.border = Border::all(border, 1);
  paintBoxDecoration(p, face, d);

  const QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
  const QRectF tip(inner.left(), box.top() + (box.height() - kTipHeight) / 2, kTipWidth, kTipHeight);
  const double ratio = std::max(1.0, devicePixelRatioF());
  // The picture is made again after refresh() dropped it for a new colour, or when the card is on
  // a screen with another pixel ratio.
  if (tip_.isNull() || tip_.devicePixelRatio() != ratio) {
    // Hover and selection repaint the card many times; the tip's picture is read once.
    tip_ = QImage(QSize(int(std::ceil(kTipWidth * ratio)), int(std::ceil(kTipHeight * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    tip_.fill(Qt::transparent);
    QPainter tp(&tip_);
    tp.setRenderHint(QPainter::Antialiasing);
    paintBrushTip(tp, QRectF(0, 0, tip_.width(), tip_.height()), toolTipPicture(id_), QColor::fromRgba(colour_));
    tp.end();
    // Set only after painting: the rectangle above is in device pixels, and a ratio set earlier
    // would make the painter scale it a second time.
    tip_.setDevicePixelRatio(ratio);
  }
  p.drawImage(tip, tip_);
  const double left = tip.right() + 8;
  const double width = inner.right() - left;
  const TextStyle style = cardLabelStyle();
  const QString line = elidedLine(label_, style, width);
  // With a sample the label sits at the top and leaves the bottom to the stroke; without one it is
  // centred in the card's height. This depends on showsSample_, not on the image, so the label
  // doesn't jump when the sample arrives.
  const double labelTop = showsSample_ ? inner.top() : box.center().y() - measureText(line, style).height() / 2;
  drawText(p, QPointF(left, labelTop), line, style);
  if (showsSample_ && !sample_.isNull()) {
    const QRectF room(left, inner.bottom() - kSampleHeight, width, kSampleHeight);
    // Back to logical units before fitting. A 300 by 20 sample in a room of 100 by 20 becomes 100
    // by about 6.7 and is moved down by about 6.7, which centres it vertically; it stays at the
    // left edge.
    const QSizeF size = QSizeF(sample_.size()) / sample_.devicePixelRatio();
    const QSizeF fitted = size.scaled(room.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(room.topLeft() + QPointF(0, (room.height() - fitted.height()) / 2), fitted), sample_);
  }
}

// ---- ImportedBrushesSection ----

namespace {

// The heading line of an imported set: its name, then its source, on one line cut with an ellipsis.
class SetHeadingLine : public QWidget {
 public:
  // Expands sideways with a fixed height, so the menu button beside it keeps its place at the
  // right end of the row.
  explicit SetHeadingLine(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }
  void setLine(const QString& name, const QString& source) {
    if (name == name_ && source == source_) return;
    name_ = name;
    source_ = source;
    setAccessibleName(text());
    update();
  }
  QString text() const { return name_ + QStringLiteral("  —  ") + source_; }
  QSize sizeHint() const override { return {300, 24}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle nameStyle = setNameStyle(), sourceStyle = setSourceStyle();
    // The name may use the full width and the source gets what is left: at a width of 300, a name
    // of 220 leaves 80. Once the name fills the line, the source isn't drawn.
    const QString name = elidedLine(name_, nameStyle, width());
    const QSizeF nameSize = measureText(name, nameStyle);
    drawText(p, QPointF(0, (height() - nameSize.height()) / 2), name, nameStyle);
    const double rest = width() - nameSize.width();
    if (rest <= 0) return;
    const QString source = elidedLine(QStringLiteral("  —  ") + source_, sourceStyle, rest);
    const QSizeF sourceSize = measureText(source, sourceStyle);
    drawText(p, QPointF(nameSize.width(), (height() - sourceSize.height()) / 2), source, sourceStyle);
  }

 private:
  QString name_, source_;
};

}  // namespace

// The section's record of one set on screen. The section deletes the record itself, while the
// widgets it points to belong to their Qt parents. A null in `cards` occurs only while refresh()
// is matching them.
struct ImportedBrushesSection::SetBlock {
  QString id;
  QWidget* widget = nullptr;
  SetHeadingLine* line = nullptr;
  IconButton* menu = nullptr;
  QWidget* cardBox = nullptr;
  FlowLayout* flow = nullptr;
  std::vector<BrushCard*> cards;
};

ImportedBrushesSection::ImportedBrushesSection(BrushLibraryEditor& editor, ImportedBrushCalls calls, QWidget* parent)
    : QWidget(parent), editor_(editor), calls_(std::move(calls)) {
  setAttribute(Qt::WA_TranslucentBackground);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 18, 0, 0);
  column_->setSpacing(0);
  heading_ = new PanelText(PanelText::Kind::sectionCaption, QString(), this);
  column_->addWidget(heading_);
  column_->addSpacing(2);
  // The section listens to the library directly, so it follows changes even while the panel is
  // hidden and puts off its own refresh.
  connect(&BrushLibrary::instance(), &BrushLibrary::changed, this, [this] { refresh(); });
  refresh();
}

QString ImportedBrushesSection::setHeadingText(int index) const {
  // at() throws for an index out of range; a negative one turns into a huge size_t and throws too.
  return static_cast<const SetHeadingLine*>(blocks_.at(size_t(index))->line)->text();
}

IconButton* ImportedBrushesSection::setMenuButton(int index) const { return blocks_.at(size_t(index))->menu; }

std::vector<BrushCard*> ImportedBrushesSection::cards() const {
  std::vector<BrushCard*> all;
  for (const SetBlock* b : blocks_) all.insert(all.end(), b->cards.begin(), b->cards.end());
  return all;
}

void ImportedBrushesSection::refreshTexts() {
  // Called on each refresh of the panel, so the full rebuild runs only when the language differs
  // from the one last used.
  if (editor_.texts().language() != language_) refresh();
}

// Matches the library's sets with the blocks on screen by id. A block or card that is found is
// moved to the new list and its old place set to null, so whatever is not null at the end belongs
// to something that went away.
void ImportedBrushesSection::refresh() {
  const UiText& texts = editor_.texts();
  language_ = texts.language();
  heading_->setPanelText(texts.text(QStringLiteral("brush_import_category")));
  const QList<ImportedBrushSet>& sets = BrushLibrary::instance().sets();
  const bool shapeBefore = blocks_.size() == size_t(sets.size());
  // Must be counted before the loop below: cards() reads through every pointer in blocks_, and the
  // loop sets some of them to null.
  size_t cardsBefore = cards().size();

  std::vector<SetBlock*> next;
  for (const ImportedBrushSet& set : sets) {
    // The null check skips blocks already taken by an earlier set in this pass.
    auto found = std::find_if(blocks_.begin(), blocks_.end(), [&](const SetBlock* b) { return b && b->id == set.id; });
    SetBlock* block = nullptr;
    if (found != blocks_.end()) {
      block = *found;
      *found = nullptr;
    } else {
      block = new SetBlock;
      block->id = set.id;
      block->widget = new QWidget(this);
      auto* v = new QVBoxLayout(block->widget);
      v->setContentsMargins(0, 8, 0, 0);
      v->setSpacing(6);
      auto* row = new QHBoxLayout;
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(6);
      block->line = new SetHeadingLine(block->widget);
      row->addWidget(block->line, 1);
      IconButton::Options o;
      o.icon = QStringLiteral("menu");
      o.width = 24;
      o.height = 24;
      o.iconSize = 16;
      block->menu = new IconButton(o, block->widget);
      row->addWidget(block->menu);
      v->addLayout(row);
      block->cardBox = new QWidget(block->widget);
      block->flow = new FlowLayout(block->cardBox, BrushLibraryPanel::kGap, BrushLibraryPanel::kGap);
      v->addWidget(block->cardBox);
    }
    static_cast<SetHeadingLine*>(block->line)->setLine(set.name, importedSourceText(texts, set.source));
    IconButton::Options o = block->menu->options();
    o.label = texts.text(QStringLiteral("brush_import_set_menu"));
    o.tipText = o.label;
    IconButton* button = block->menu;
    BrushLibraryEditor* e = &editor_;
    const ImportedBrushCalls calls = calls_;
    // Set anew at each refresh, also for a kept block, because the action holds a copy of the set,
    // and an old copy would build the menu from outdated brushes. The menu opens two pixels below
    // the button's lower left corner.
    o.action = [button, e, calls, set] {
      const QPointF corner = button->mapTo(button->window(), QPoint(0, button->height())) + QPointF(0, 2);
      showContextMenuAt(button, corner, importedSetMenuItems(button, *e, calls, set));
    };
    block->menu->setOptions(o);

    // The cards in the set's order: those of brushes still there are kept, the others go.
    while (block->flow->count() > 0) delete block->flow->takeAt(0);
    std::vector<BrushCard*> cards;
    for (const ImportedBrush& brush : set.brushes) {
      auto it = std::find_if(block->cards.begin(), block->cards.end(), [&](BrushCard* c) { return c && c->id() == brush.id; });
      BrushCard* card = nullptr;
      if (it != block->cards.end()) {
        card = *it;
        *it = nullptr;
      } else {
        card = new BrushCard(editor_, brush.id, block->cardBox);
      }
      QWidget* context = card;
      // Only stamp brushes get a hint. The menu builder holds copies of the set and brush, so it
      // doesn't point into the library's list, which is replaced as a whole on each change.
      card->setCard(brush.name, brush.stamp ? texts.text(QStringLiteral("brush_import_stamp_hint")) : QString(),
                    [context, e, calls, set, brush] { return importedBrushMenuItems(context, *e, calls, set, brush); });
      card->refresh();
      block->flow->addWidget(card);
      // Qt keeps a child hidden when it is added to a parent that is already visible, so a new
      // card has to be shown explicitly.
      card->show();
      cards.push_back(card);
    }
    // Deleted later, not now, as this refresh may have been set off from one of these cards, whose
    // handler would still be running.
    for (BrushCard* gone : block->cards)
      if (gone) gone->deleteLater();
    block->cards = std::move(cards);
    next.push_back(block);
  }
  for (SetBlock* gone : blocks_) {
    if (!gone) continue;
    // The widget takes its line, button and cards with it when the event loop deletes it. The
    // record holds only pointers and can go at once.
    gone->widget->deleteLater();
    delete gone;
  }
  blocks_ = std::move(next);
  // The blocks in the library's order, after the heading and its gap.
  for (SetBlock* block : blocks_) column_->removeWidget(block->widget);
  // addWidget() appends, which is why all blocks were taken out first: kept and new ones then end
  // up in the library's order.
  for (SetBlock* block : blocks_) {
    column_->addWidget(block->widget);
    block->widget->show();
  }
  // Tells the panel that its height may differ and that new cards may need samples. A change of
  // texts alone doesn't emit it.
  if (!shapeBefore || cardsBefore != cards().size()) Q_EMIT contentChanged();
}

// ---- BrushLibraryPanel ----

BrushLibraryPanel::BrushLibraryPanel(BrushLibraryEditor& editor, ImportedBrushCalls calls, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, kUnbounded, Qt::AlignTop | Qt::AlignHCenter}, parent), editor_(editor) {
  // The built-in cards are settled here from the engine's ids; later refreshes change their
  // labels, colours and selection but neither add nor remove any.
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(kPadding, kPadding, kRightPadding, kPadding);
  column->setSpacing(0);
  title_ = new TextView(QString(), panelTitleStyle(), body);
  column->addWidget(title_);

  for (const LibrarySection& section : librarySections(editor_.engineBrushIds())) {
    // families_ and headings_ grow together: the same index in both names one section, which
    // refresh() relies on.
    families_ << section.family.id;
    column->addSpacing(14);
    auto* heading = new PanelText(PanelText::Kind::sectionCaption, QString(), body);
    headings_.push_back(heading);
    column->addWidget(heading);
    column->addSpacing(6);
    auto* box = new QWidget(body);
    auto* flow = new FlowLayout(box, kGap, kGap);
    for (const ToolCatalogueEntry* entry : section.entries) {
      auto* card = new BrushCard(editor_, entry->id, box);
      cards_.push_back(card);
      flow->addWidget(card);
    }
    column->addWidget(box);
  }

  imported_ = new ImportedBrushesSection(editor_, std::move(calls), body);
  column->addWidget(imported_);
  // The slot stays hidden until setImportTile() gives it a tile, so its top margin takes no room
  // before that.
  tileSlot_ = new QWidget(body);
  auto* slot = new QVBoxLayout(tileSlot_);
  slot->setContentsMargins(0, 8, 0, 0);
  tileSlot_->hide();
  column->addWidget(tileSlot_);
  column->addStretch(1);

  // Connected after the section has done its first refresh in its own constructor, so the signal
  // from that one isn't received here.
  connect(imported_, &ImportedBrushesSection::contentChanged, this, [this] {
    Q_EMIT naturalSizeChanged();
    if (isVisible()) requestSamples();
  });
  connect(&editor_.librarySamples(), &LibrarySamples::sampleChanged, this, [this](const QString& key) {
    for (BrushCard* card : allCards())
      if (card->sampleKey() == key) card->refresh();
  });
  // Scrolling changes which cards are in view, so the samples are asked for again in the new
  // order.
  if (auto* scroll = findChild<QScrollArea*>())
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { requestSamples(); });
  editor_.onChanged(this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { title_->setStyle(panelTitleStyle()); });
  // The panel isn't visible yet, so this only marks it stale; the first showEvent() fills in
  // titles and labels.
  refresh();
}

void BrushLibraryPanel::setImportTile(QWidget* tile) {
  if (importTile_ == tile) return;
  // The panel owns its tile: the old one is deleted when another, or null, takes its place.
  // Passing the same tile again does nothing, which keeps it from being deleted while in use.
  if (importTile_) importTile_->deleteLater();
  importTile_ = tile;
  if (tile) static_cast<QVBoxLayout*>(tileSlot_->layout())->addWidget(tile, 0, Qt::AlignLeft);
  tileSlot_->setVisible(tile != nullptr);
  Q_EMIT naturalSizeChanged();
}

BrushCard* BrushLibraryPanel::card(const QString& id) const {
  for (BrushCard* c : allCards())
    if (c->id() == id) return c;
  return nullptr;
}

std::vector<BrushCard*> BrushLibraryPanel::allCards() const {
  // Built-in cards come first, then imported ones, so card() prefers a built-in card if an id
  // occurs in both.
  std::vector<BrushCard*> all = cards_;
  const std::vector<BrushCard*> more = imported_->cards();
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

void BrushLibraryPanel::refresh() {
  // The editor notifies often while the artist draws; a hidden panel catches up when shown.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  stale_ = false;
  const UiText& texts = editor_.texts();
  title_->setText(texts.textOr(QStringLiteral("brush_library"), QStringLiteral("Pinceaux")));
  const std::vector<LibraryFamily>& order = brushFamilyOrder();
  for (size_t i = 0; i < headings_.size(); ++i) {
    // The search can't fail: the ids in families_ were taken from this same list, so the iterator
    // is used without a check.
    const auto family = std::find_if(order.begin(), order.end(), [&](const LibraryFamily& f) { return f.id == families_[qsizetype(i)]; });
    headings_[i]->setPanelText(libraryFamilyHeading(texts, *family));
  }
  const ToolCatalogueEntry* none = nullptr;
  for (BrushCard* card : cards_) {
    const ToolCatalogueEntry* entry = findCatalogueEntry(card->id());
    card->setCard(entry != none ? catalogueEntryLabel(*entry, texts) : card->id());
  }
  // Must come before allCards() is read below, since a change of language rebuilds the section's
  // list of cards.
  imported_->refreshTexts();
  const QString before = cards_.empty() ? QString() : cards_.front()->sampleKey();
  for (BrushCard* card : allCards()) card->refresh();
  // A new colour gives every card a new sample key.
  if (isVisible() && !cards_.empty() && cards_.front()->sampleKey() != before) requestSamples();
}

// Puts the cards in view ahead of the others, each group in panel order. If only the third and
// fourth of five sample cards are in view, the order is 3, 4, 1, 2, 5.
void BrushLibraryPanel::requestSamples() {
  if (!isVisible()) return;
  std::vector<LibrarySamples::Request> inView, rest;
  for (BrushCard* card : allCards()) {
    if (!card->showsSample()) continue;
    LibrarySamples::Request r{card->id(), editor_.colour()};
    (card->visibleRegion().isEmpty() ? rest : inView).push_back(std::move(r));
  }
  inView.insert(inView.end(), rest.begin(), rest.end());
  editor_.librarySamples().want(inView);
}

void BrushLibraryPanel::showEvent(QShowEvent* event) {
  PopoverPanel::showEvent(event);
  // Qt already counts the widget as visible here, so refresh() does its full work instead of
  // marking the panel stale again.
  if (stale_) refresh();
  // Once the shell has placed the panel, so that the cards in view are known.
  QPointer<BrushLibraryPanel> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->requestSamples();
  });
}

void BrushLibraryPanel::hideEvent(QHideEvent* event) {
  PopoverPanel::hideEvent(event);
  // Ends the requests made through want(); the next showEvent() makes them again.
  editor_.librarySamples().release();
}

}  // namespace quvrel
