/*
 * Runs the dialog in which hand-drawn fonts are listed, written, previewed, saved and built. One
 * editor object holds the state and is a child of whichever of the two dialogs is showing; input
 * goes to small setters that change the state, and refresh() pushes it back into the widgets.
 * Strokes sit in lists shared by the font and the pad, so drawing edits the font directly. Store
 * work runs in coroutines that must check that the editor still exists after waiting. Revision
 * numbers mark unsaved strokes, and a serial number discards outdated previews.
 */
#include "lettering/handfont/hand_font_editor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/hand_font_bubble_sample.h"
#include "kit/icon_button.h"
#include "kit/icon_label_button.h"
#include "kit/image_box.h"
#include "kit/labelled_field.h"
#include "kit/paint_box.h"
#include "kit/panel_texts.h"
#include "kit/quiet_scroll_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/text_style.h"
#include "lettering/handfont/glyph_pad.h"
#include "lettering/handfont/hand_font_store.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

namespace {

constexpr int kCellWidth = 44, kCellHeight = 52, kGridWidth = 520, kGridHeight = 330;
// Sizes of the two phrase pictures in logical pixels; renderPhrase multiplies them by the screen's
// pixel ratio.
constexpr int kLineWidth = 520, kLineHeight = 76, kLineFontSize = 46;
constexpr int kBubbleWidth = 134, kBubbleHeight = 56, kBubbleFontSize = 18;
const QMargins kBodyPadding(22, 8, 22, 20);

TextStyle style(double size, int weight, const QColor& colour, std::optional<double> lineHeight = std::nullopt) {
  TextStyleOptions o;
  o.size = size;
  o.weight = weight;
  o.colour = colour;
  o.lineHeight = lineHeight;
  return appTextStyle(o);
}

QWidget* spacer(int height) {
  auto* w = new QWidget;
  w->setFixedHeight(height);
  return w;
}

// A row of widgets with fixed gaps before each (the first gap is ignored).
QWidget* row(const std::vector<std::pair<int, QWidget*>>& items, bool stretchAtEnd = true) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  bool first = true;
  for (const auto& [gap, item] : items) {
    if (!first) h->addSpacing(gap);
    first = false;
    h->addWidget(item, 0, Qt::AlignVCenter);
  }
  // The stretch takes the spare width, so the items stay together at the left.
  if (stretchAtEnd) h->addStretch(1);
  return w;
}

// A saved font's card: a rounded box in the surface colour, outlined in the line colour.
class FontCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pal.line, 1));
    p.setBrush(pal.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }
};

IconButton* toolButton(const QString& key, const QString& label, const QString& icon, std::function<void()> action,
                       std::optional<QColor> colour = std::nullopt) {
  IconButton::Options o;
  o.label = label;
  o.icon = icon;
  o.action = std::move(action);
  o.width = 32;
  o.iconSize = 20;
  o.radius = 8;
  o.iconColour = colour;
  auto* b = new IconButton(o);
  // The key becomes the object name, which is how part() finds the button again when refresh()
  // changes its action.
  b->setObjectName(key);
  return b;
}

}  // namespace

HandFontEditor::HandFontEditor(HandFontStore& store, UiText texts, LetteringController* lettering)
    : store_(store), texts_(std::move(texts)), lettering_(lettering) {
  // Each start() of a running timer begins the delay again, so a burst of edits leads to one
  // preview after the last of them.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(kPreviewDelayMs);
  connect(&previewTimer_, &QTimer::timeout, this, [this] { startDetached(renderPreview()); });
  phrase_ = t("handfont_phrase_default").left(kPhraseLength);
  try {
    slots_ = HandFontStore::glyphSet();
  } catch (...) {
    // A glyph set that cannot be loaded does not stop the editor from opening: the slots stay
    // empty and the message waits in error_. It is stored directly because there is no view to
    // refresh yet.
    Journal::instance().warn(QStringLiteral("handfont.glyphSet"), quvrel::errorText(std::current_exception()));
    error_ = shownError(std::current_exception());
  }
  // The first slot's character is the starting one; without slots current_ keeps its initial
  // value.
  if (!slots_.isEmpty()) current_ = slots_.first().first;
}

QWidget* HandFontEditor::create(HandFontStore& store, UiText texts, LetteringController* lettering) {
  auto* editor = new HandFontEditor(store, std::move(texts), lettering);
  // The order matters: the dialog must exist before the editor can become its child, and the cards
  // and the error line must exist before they are filled. From then on the dialog owns the editor,
  // and the caller receives only the dialog.
  AppDialog* first = editor->buildListView();
  editor->dialog_ = first;
  editor->setParent(first);
  editor->refreshList();
  editor->refresh();
  startDetached(editor->refreshFontList());
  return first;
}

// Searches direct children only, which is where create() and showView() put the editor.
HandFontEditor* HandFontEditor::of(QWidget* view) { return view ? view->findChild<HandFontEditor*>(QString(), Qt::FindDirectChildrenOnly) : nullptr; }

QScrollArea* HandFontEditor::bodyArea() const { return dialog_ ? dialog_->bodyArea() : nullptr; }

// Looks in the dialog now shown, so the key of a widget from the other view gives null.
QWidget* HandFontEditor::part(const QString& key) const { return dialog_ ? dialog_->findChild<QWidget*>(key) : nullptr; }

QString HandFontEditor::shownError(const std::exception_ptr& error) const { return shownErrorText(texts_, quvrel::errorText(error)); }

void HandFontEditor::showView(HandFontMode view) {
  view_ = view;
  AppDialog* next = view == HandFontMode::list ? buildListView() : buildWriteView();
  AppDialog* old = dialog_;
  // The editor moves to the new dialog before the old one is replaced, since a QObject is deleted
  // together with its parent.
  setParent(next);
  dialog_ = next;
  if (old) replaceDialog(old, next);
  // Only the list view needs this: its builder makes an empty card holder, while the write view
  // creates its cells itself.
  if (view == HandFontMode::list) refreshList();
  refresh();
}

void HandFontEditor::setError(std::optional<QString> error) {
  // The status is left as it is. In the write view refresh() shows the error first, so an old
  // status would reappear once the error is cleared unless the caller resets it too.
  error_ = std::move(error);
  refresh();
}

void HandFontEditor::setStatus(std::optional<QString> status) {
  status_ = std::move(status);
  refresh();
}

// ---- list view

AppDialog* HandFontEditor::buildListView() {
  const AppPalette& pal = AppPalette::current();
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(new TextView(t("handfont_sub"), style(13, 400, pal.muted, 1.45)));
  v->addWidget(spacer(14));
  cards_ = new QWidget;
  auto* cv = new QVBoxLayout(cards_);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(0);
  v->addWidget(cards_);
  v->addWidget(spacer(10));
  auto* add = new HoverArea;
  add->setObjectName(QStringLiteral("handfont-new"));
  add->setLabel(t("handfont_new"));
  add->setFixedHeight(58);
  add->setFacePainter([label = t("handfont_new")](QPainter& p, const QRectF& r, bool hovered, bool) {
    // The palette is fetched while painting, so a change of theme shows at the next repaint
    // without building the button again.
    const AppPalette& pal = AppPalette::current();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hovered ? pal.lineStrong : pal.line, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), 10, 10);
    const TextStyle s = style(14, 600, hovered ? pal.accentStrong : pal.ink);
    const QSizeF text = measureText(label, s);
    // Icon, gap and text are centred as one block. A text 76 wide makes a block of 100, which
    // starts 50 left of the centre, with the text 24 further on.
    const double w = 16 + 8 + text.width();
    const double x = r.center().x() - w / 2;
    paintIcon(p, QRectF(x, r.center().y() - 8, 16, 16), QStringLiteral("plus"), 16, hovered ? pal.accentStrong : pal.ink);
    drawText(p, QPointF(x + 24, r.center().y() - text.height() / 2), label, s);
  });
  add->setAction([this] { newFont(); });
  v->addWidget(add);
  statusView_ = new ClampedTextView(QString(), style(12.5, 400, pal.danger), 2);
  statusView_->setObjectName(QStringLiteral("handfont-error"));
  v->addWidget(spacer(12));
  v->addWidget(statusView_);
  v->addStretch(1);

  // The button and dialog callbacks hold this guarded pointer, so a callback that runs after the
  // editor is gone does nothing.
  QPointer<HandFontEditor> self(this);
  auto* closeButton = new IconLabelButton({t("close"), QStringLiteral("fermer")}, [self] {
    if (self) startDetached(self->close());
  });
  closeButton->setObjectName(QStringLiteral("handfont-close"));
  auto* dialog = new AppDialog({t("handfont_t"), {}, [self] { if (self) startDetached(self->close()); }, t("close"), body,
                                {closeButton}, double(kListWidth), kBodyPadding, true});
  // These widgets belong to the write view that is about to be replaced. Clearing the pointers
  // makes the tests elsewhere skip them instead of touching widgets of the old dialog.
  pad_ = nullptr;
  nameField_ = phraseField_ = nullptr;
  grid_ = lineBox_ = bubbleRow_ = nullptr;
  buildButton_ = nullptr;
  saveButton_ = modeButton_ = nullptr;
  cells_.clear();
  nibButtons_.clear();
  bubbleSamples_.clear();
  pageTitle_ = nullptr;
  return dialog;
}

void HandFontEditor::refreshList() {
  // There is no card holder while the write view is shown, so a listing that finishes then only
  // updates fonts_.
  if (!cards_) return;
  const AppPalette& pal = AppPalette::current();
  QLayout* layout = cards_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deleting a layout item does not delete its widget. The widget goes separately, once control
    // is back in the event loop.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // Shown at once, so that the layout gives them room even while the dialog itself is hidden (as
  // during its entrance).
  const auto add = [layout](QWidget* w) {
    layout->addWidget(w);
    w->show();
  };
  if (fonts_.isEmpty()) {
    add(new TextView(t("handfont_none"), style(14, 400, pal.inkSoft, 1.5)));
    add(spacer(14));
  }
  QPointer<HandFontEditor> self(this);
  for (const HandFontEntry& entry : fonts_) {
    auto* card = new FontCard;
    card->setObjectName(QStringLiteral("handfont-card-") + entry.id);
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(14, 10, 10, 10);
    h->setSpacing(0);
    auto* texts = new QWidget;
    auto* tv = new QVBoxLayout(texts);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(2);
    // The family is known only for a usable font the store can name. Until then the card uses the
    // interface font, and refreshFontList rebuilds the cards after each registration.
    const std::optional<QString> family = isUsableHandFont(entry) ? store_.familyOf(entry.id) : std::nullopt;
    TextStyle nameStyle = family ? style(19, 400, pal.ink, 1.2) : style(14, 600, pal.ink);
    if (family) nameStyle.family = *family;
    const QString name = singleLine(entry.name);
    // The height is measured on "Ag" in the card's own font, so it covers tall letters and
    // descenders whatever the name contains.
    auto* nameView = new PaintBox(QSize(10, int(std::ceil(measureText(QStringLiteral("Ag"), nameStyle).height()))),
                                  [name, nameStyle](QPainter& p, QSizeF size) {
                                    // Shortened at paint time, when the width the layout really
                                    // gave is known.
                                    drawText(p, QPointF(0, 0), elidedLine(name, nameStyle, size.width()), nameStyle);
                                  });
    nameView->setObjectName(QStringLiteral("handfont-name-") + entry.id);
    // With no minimum width a long name is cut short instead of pushing the buttons out of the
    // card.
    nameView->setMinimumWidth(0);
    nameView->setMaximumWidth(QWIDGETSIZE_MAX);
    nameView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tv->addWidget(nameView);
    // One written character has its own text, without a count to fill in; zero and larger numbers
    // share the other one.
    const QString written = entry.written == 1
                                ? t("handfont_written_one", {{QStringLiteral("total"), int(slots_.size())}})
                                : t("handfont_written", {{QStringLiteral("n"), entry.written}, {QStringLiteral("total"), int(slots_.size())}});
    tv->addWidget(new TextView(written + QStringLiteral(" · ") + t(entry.built ? "handfont_built" : "handfont_not_built"),
                               style(12, 400, pal.muted)));
    h->addWidget(texts, 1);
    // The entry is captured by value, because fonts_ may have been replaced by the time the button
    // is pressed.
    auto* open = new IconLabelButton({t("handfont_open"), QStringLiteral("crayon")}, [self, entry] {
      if (self) startDetached(self->openFont(entry));
    });
    open->setObjectName(QStringLiteral("handfont-open-") + entry.id);
    h->addWidget(open);
    h->addSpacing(8);
    IconButton::Options o;
    o.label = t("handfont_delete");
    o.icon = QStringLiteral("vider");
    o.width = 34;
    o.iconSize = 20;
    o.radius = 8;
    o.iconColour = pal.danger;
    o.action = [self, entry] {
      if (self) startDetached(self->deleteFont(entry));
    };
    auto* del = new IconButton(o);
    del->setObjectName(QStringLiteral("handfont-delete-") + entry.id);
    h->addWidget(del);
    add(card);
    add(spacer(8));
  }
  placeAgain();
}

void HandFontEditor::placeAgain(int attempts) {
  // The list's height follows its cards: the dialog is fitted to it again once they are shown (a
  // hidden widget takes no room in a layout, and the dialog is hidden during its entrance).
  QTimer::singleShot(attempts == 0 ? 0 : 50, this, [this, attempts] {
    // Reads dialog_ again at each try, so a view that was swapped in the meantime gets the
    // placement.
    if (!dialog_) return;
    if (!dialog_->isVisible() && attempts < 20) {
      placeAgain(attempts + 1);
      return;
    }
    // Discards the cached size hints; without this the route could place the dialog by the height
    // it had before the cards changed.
    if (QLayout* layout = dialog_->surface()->child()->layout()) layout->invalidate();
    if (auto* route = qobject_cast<DialogRoute*>(dialog_->parentWidget())) route->place();
  });
}

// ---- write view

AppDialog* HandFontEditor::buildWriteView() {
  // Name and phrase are filled in here, but the pad's strokes and the actions of undo, clear, save
  // and build are left empty. The view is therefore complete only after the refresh() at the end
  // of showView().
  const AppPalette& pal = AppPalette::current();
  QPointer<HandFontEditor> self(this);
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(new TextView(t("handfont_sub"), style(13, 400, pal.muted, 1.45)));
  v->addWidget(spacer(10));

  AppTextField::Options nameOptions;
  nameOptions.placeholder = t("handfont_name_hint");
  nameOptions.maxLength = kNameLength;
  nameOptions.onChange = [self](const QString& text) {
    if (self) self->setNameText(text);
  };
  nameField_ = new AppTextField(nameOptions);
  nameField_->setObjectName(QStringLiteral("handfont-name"));
  nameField_->setText(name_);
  v->addWidget(new LabelledField(t("handfont_name"), {}, nameField_));

  // The glyph grid, by group.
  auto* gridArea = quietScrollArea(nullptr);
  gridArea->setFixedSize(kGridWidth, kGridHeight);
  gridArea->setObjectName(QStringLiteral("handfont-grid"));
  grid_ = new QWidget;
  auto* gv = new QVBoxLayout(grid_);
  gv->setContentsMargins(0, 0, 8, 0);
  gv->setSpacing(0);
  // The cells of an earlier write view must go from the list before the new ones are added, or
  // refresh() would keep addressing both.
  cells_.clear();
  for (const GlyphGroup& group : glyphGroups(slots_)) {
    // The caption's text key is made from the group's name: the group "accents" uses
    // handfont_group_accents.
    const QString key = QStringLiteral("handfont_group_") + group.name;
    gv->addWidget(spacer(10));
    gv->addWidget(new PanelText(PanelText::Kind::sectionCaption, texts_.text(key)));
    gv->addWidget(spacer(6));
    if (group.name == QLatin1String("accents")) {
      gv->addWidget(new TextView(t("handfont_accents_help"), style(11.5, 400, pal.muted, 1.45)));
      gv->addWidget(spacer(8));
    }
    auto* cellsBox = new QWidget;
    auto* flow = new FlowLayout(cellsBox, 6, 6);
    for (const QString& character : group.characters) {
      auto* cell = new HoverArea;
      cell->setObjectName(QStringLiteral("handfont-cell-") + character);
      cell->setFixedSize(kCellWidth, kCellHeight);
      cell->setLabel(character);
      cell->setTip(t("handfont_write_here", {{QStringLiteral("char"), character}}));
      cell->setAction([self, character] {
        if (self) self->setCurrentCharacter(character);
      });
      // The state is read at each paint, so refresh() only has to ask the cells for a repaint when
      // the character or its strokes change.
      cell->setFacePainter([self, character](QPainter& p, const QRectF& r, bool hovered, bool) {
        if (!self) return;
        const AppPalette& pal = AppPalette::current();
        const bool current = self->current_ == character;
        // Uses findStrokes rather than strokesOf, so that painting the grid does not create a list
        // for each character.
        const HandFont::StrokeList strokes = self->font_.findStrokes(character);
        const bool has = strokes && !strokes->isEmpty();
        p.setRenderHint(QPainter::Antialiasing);
        const double outline = current ? 1.6 : 1;
        p.setPen(QPen(current ? pal.lineStrong : pal.line, outline));
        p.setBrush(current ? pal.accentPale : (hovered ? pal.hover : pal.surface));
        // Inset by half the pen's width, so the thicker outline of the current cell is not cut off
        // at the edge.
        p.drawRoundedRect(r.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2), 7, 7);
        // A 44 × 52 cell leaves 36 × 34 for the drawing and 15 pixels below it for the printed
        // character.
        const QRectF glyph(r.left() + 4, r.top() + 3, r.width() - 8, r.height() - 18);
        if (has) {
          GlyphPainter g;
          g.strokes = strokes;
          g.inkColour = pal.ink;
          g.metrics = self->font_.metrics;
          g.fitToBox = true;
          p.save();
          // The glyph painter draws from the origin, so the origin is moved to the drawing area
          // first.
          p.translate(glyph.topLeft());
          g.paint(p, glyph.size());
          p.restore();
        } else {
          // An unwritten character is shown in the interface font, muted, so the artist sees what
          // belongs there.
          const TextStyle s = style(17, 400, pal.muted);
          const QSizeF size = measureText(character, s);
          drawText(p, QPointF(glyph.center().x() - size.width() / 2, glyph.center().y() - size.height() / 2), character, s);
        }
        const TextStyle foot = style(10, 600, has ? pal.inkSoft : pal.muted);
        const QSizeF size = measureText(character, foot);
        drawText(p, QPointF(r.center().x() - size.width() / 2, r.bottom() - 3 - size.height()), character, foot);
      });
      flow->addWidget(cell);
      cells_ << cell;
    }
    gv->addWidget(cellsBox);
  }
  gv->addStretch(1);
  gridArea->setWidget(grid_);
  gridArea->setWidgetResizable(true);

  // The page of the current character.
  auto* page = new QWidget;
  auto* pv = new QVBoxLayout(page);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(0);
  pageTitle_ = new TextView(QString(), style(13, 600, pal.ink));
  pv->addWidget(pageTitle_);
  pv->addWidget(spacer(8));
  // Only the callbacks are set here. They survive later updates because refresh() starts from a
  // copy of the pad's present options.
  GlyphPad::Options padOptions;
  padOptions.onChanged = [self] {
    if (self) self->glyphChanged();
  };
  padOptions.onDrawingChanged = [self](bool drawing) {
    if (self) self->setDrawing(drawing);
  };
  pad_ = new GlyphPad(padOptions);
  pad_->setObjectName(QStringLiteral("handfont-pad"));
  pad_->setFixedHeight(kPadHeight);
  pv->addWidget(pad_);
  pv->addWidget(spacer(10));
  // Undo and clear start without an action; refresh() gives them one as soon as the current
  // character has a stroke.
  pv->addWidget(row({{0, toolButton(QStringLiteral("handfont-previous"), t("handfont_previous"), QStringLiteral("retour"),
                                    [self] { if (self) self->stepGlyph(-1); })},
                     {6, toolButton(QStringLiteral("handfont-next"), t("handfont_next"), QStringLiteral("suivant"),
                                    [self] { if (self) self->stepGlyph(1); })},
                     {12, toolButton(QStringLiteral("handfont-undo"), t("handfont_undo"), QStringLiteral("annuler"), {})},
                     {6, toolButton(QStringLiteral("handfont-clear"), t("handfont_clear"), QStringLiteral("vider"), {},
                                    pal.danger)}}));
  pv->addWidget(spacer(10));
  std::vector<std::pair<int, QWidget*>> nibRow{{0, new TextView(t("handfont_nib"), style(11.5, 400, pal.inkSoft))}};
  nibButtons_.clear();
  for (int i = 0; i < 4; ++i) {
    const double width = kNibs[i];
    auto* nib = new HoverArea;
    nib->setObjectName(QStringLiteral("handfont-nib-%1").arg(i));
    nib->setFixedSize(30, 30);
    nib->setTip(t("handfont_nib"));
    nib->setLabel(t("handfont_nib"));
    nib->setAction([self, width] {
      if (self) self->setNib(width);
    });
    nib->setFacePainter([self, width](QPainter& p, const QRectF& r, bool hovered, bool) {
      if (!self) return;
      const AppPalette& pal = AppPalette::current();
      // Comparing doubles for equality works because setNib stores the very value captured here.
      const bool selected = self->nib_ == width;
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(selected ? pal.lineStrong : pal.line, selected ? 1.6 : 1));
      p.setBrush(selected ? pal.accentPale : (hovered ? pal.hover : pal.surface));
      p.drawRoundedRect(r.adjusted(0.8, 0.8, -0.8, -0.8), 7, 7);
      p.setPen(Qt::NoPen);
      p.setBrush(pal.ink);
      // The dot grows in proportion to the nib: a width of 0.05 gives a diameter of 8.5 pixels.
      const double d = 170 * width;
      p.drawEllipse(r.center(), d / 2, d / 2);
    });
    nibRow.emplace_back(i == 0 ? 8 : 6, nib);
    nibButtons_ << nib;
  }
  pv->addWidget(row(nibRow));
  pv->addStretch(1);
  auto* middle = new QWidget;
  auto* mh = new QHBoxLayout(middle);
  mh->setContentsMargins(0, 0, 0, 0);
  mh->setSpacing(18);
  mh->addWidget(gridArea, 0, Qt::AlignTop);
  mh->addWidget(page, 1);
  v->addWidget(middle);
  v->addWidget(spacer(16));

  // The phrase preview.
  AppTextField::Options phraseOptions;
  phraseOptions.maxLength = kPhraseLength;
  phraseOptions.onChange = [self](const QString& text) {
    if (self) self->setPhraseText(text);
  };
  phraseField_ = new AppTextField(phraseOptions);
  phraseField_->setObjectName(QStringLiteral("handfont-phrase"));
  phraseField_->setText(phrase_);
  if (auto* line = qobject_cast<QLineEdit*>(phraseField_->editor()))
    connect(line, &QLineEdit::returnPressed, this, [this] {
      // Return asks for the preview at once, so the pending delayed one is stopped and the phrase
      // is not rendered twice.
      previewTimer_.stop();
      startDetached(renderPreview());
    });
  v->addWidget(new LabelledField(t("handfont_phrase"), {}, phraseField_));
  auto* previewBox = new QWidget;
  // The line picture and the bubbles share this box of fixed height and refresh() shows one of
  // them at a time, so the dialog does not jump when the mode changes.
  previewBox->setFixedHeight(118);
  auto* stack = new QVBoxLayout(previewBox);
  stack->setContentsMargins(0, 0, 0, 0);
  lineBox_ = new PaintBox(QSize(1, 118), [self](QPainter& p, QSizeF size) {
    if (!self) return;
    const AppPalette& pal = AppPalette::current();
    p.setPen(QPen(pal.line, 1));
    p.setBrush(pal.surface);
    p.drawRoundedRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), 9, 9);
    // Until the first preview arrives the box is drawn empty.
    if (!self->lineImage_) return;
    const QImage& image = *self->lineImage_;
    const QRectF inner(12, 4, size.width() - 24, size.height() - 8);
    // Converts device pixels back to logical size: a 1040 × 152 picture with ratio 2 is laid out
    // as 520 × 76.
    const QSizeF logical = QSizeF(image.size()) / image.devicePixelRatio();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(fittedImageRect(logical, inner, ImageFit::contain, Qt::AlignLeft | Qt::AlignVCenter), image);
  });
  lineBox_->setObjectName(QStringLiteral("handfont-line"));
  lineBox_->setMinimumWidth(0);
  lineBox_->setMaximumWidth(QWIDGETSIZE_MAX);
  lineBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  stack->addWidget(lineBox_);
  bubbleRow_ = new QWidget;
  bubbleRow_->setObjectName(QStringLiteral("handfont-bubbles"));
  auto* bh = new QHBoxLayout(bubbleRow_);
  bh->setContentsMargins(0, 0, 0, 0);
  bh->setSpacing(10);
  bubbleSamples_.clear();
  for (BubbleShape shape : {BubbleShape::speech, BubbleShape::shout, BubbleShape::caption}) {
    auto* sample = new HandFontBubbleSample(shape);
    bubbleSamples_ << sample;
    bh->addWidget(sample);
  }
  bh->addStretch(1);
  stack->addWidget(bubbleRow_);
  modeButton_ = new IconLabelButton({t("handfont_in_bubbles"), QStringLiteral("nuage")}, [self] {
    if (!self) return;
    // The button flips the mode, and refresh() then changes its face to name the mode it would
    // switch to.
    self->setBubblesMode(!self->bubbles_);
  });
  modeButton_->setObjectName(QStringLiteral("handfont-mode"));
  auto* previewRow = new QWidget;
  auto* ph = new QHBoxLayout(previewRow);
  ph->setContentsMargins(0, 0, 0, 0);
  ph->setSpacing(12);
  ph->addWidget(previewBox, 1);
  ph->addWidget(modeButton_, 0, Qt::AlignVCenter);
  v->addWidget(previewRow);

  auto* statusBox = new QWidget;
  statusBox->setFixedHeight(52);  // room for both lines of a build's report
  auto* sv = new QVBoxLayout(statusBox);
  sv->setContentsMargins(0, 10, 0, 0);
  statusView_ = new ClampedTextView(QString(), style(12.5, 400, pal.accentStrong, 1.5), 2);
  statusView_->setObjectName(QStringLiteral("handfont-status"));
  sv->addWidget(statusView_);
  sv->addStretch(1);
  v->addWidget(statusBox);

  auto* backButton = new IconLabelButton({t("back"), QStringLiteral("retour")}, [self] {
    if (self) startDetached(self->back());
  });
  backButton->setObjectName(QStringLiteral("handfont-back"));
  // Created without an action; refresh() supplies it and takes it away while a save is running.
  saveButton_ = new IconLabelButton({t("handfont_save"), QStringLiteral("disquette")}, {});
  saveButton_->setObjectName(QStringLiteral("handfont-save"));
  buildButton_ = new PrimaryButton({t("handfont_build"), QStringLiteral("valider"), {}});
  buildButton_->setObjectName(QStringLiteral("handfont-build"));
  auto* dialog = new AppDialog({t("handfont_t"), {}, [self] { if (self) startDetached(self->close()); }, t("close"), body,
                                {backButton, saveButton_, buildButton_}, double(kWriteWidth), kBodyPadding, true});
  // Marks the list view as gone, which makes refreshList() return at once.
  cards_ = nullptr;
  return dialog;
}

// Brings the widgets of the current view in line with the editor's fields. It changes widgets in
// place and does not rebuild them, so it can be called after each change of state.
void HandFontEditor::refresh() {
  const AppPalette& pal = AppPalette::current();
  if (view_ == HandFontMode::list) {
    // Acts only when the text or the visibility is out of date, which spares a new placement of
    // the dialog. isHidden() is used because isVisible() is also false while the dialog itself is
    // hidden.
    if (statusView_ && (statusView_->text() != error_.value_or(QString()) || statusView_->isHidden() == error_.has_value())) {
      statusView_->setText(error_.value_or(QString()));
      statusView_->setVisible(error_.has_value());
      placeAgain();
    }
  } else {
    QPointer<HandFontEditor> self(this);
    // Creates the list if the character has none: the pad needs one to append to, and it must be
    // the font's own so that new strokes reach the font.
    const HandFont::StrokeList strokes = font_.strokesOf(current_);
    if (pad_) {
      // Starts from the present options to keep the pad's callbacks, which are set once in
      // buildWriteView().
      GlyphPad::Options o = pad_->options();
      o.strokes = strokes;
      o.metrics = font_.metrics;
      o.character = current_;
      o.nib = nib_;
      pad_->setOptions(o);
    }
    if (pageTitle_) pageTitle_->setText(t("handfont_write_here", {{QStringLiteral("char"), current_}}));
    const auto enable = [&](const char* key, PressableArea::Action action) {
      if (auto* button = qobject_cast<IconButton*>(part(QLatin1String(key)))) {
        IconButton::Options o = button->options();
        // For a character without strokes the action is empty, so there is nothing for undo or
        // clear to run.
        o.action = strokes->isEmpty() ? PressableArea::Action() : std::move(action);
        button->setOptions(o);
      }
    };
    enable("handfont-undo", [self] {
      if (self) self->undoStroke();
    });
    enable("handfont-clear", [self] {
      if (self) self->clearGlyph();
    });
    for (const QPointer<QWidget>& cell : cells_)
      if (cell) cell->update();
    for (const QPointer<QWidget>& nib : nibButtons_)
      if (nib) nib->update();
    if (saveButton_)
      saveButton_->setAction(busy_ ? PressableArea::Action() : [self] { if (self) startDetached(self->save(false)); });
    if (buildButton_) {
      PrimaryButton::Options o = buildButton_->options();
      // While a save runs, neither save nor build has an action; save() also tests busy_ itself.
      o.action = busy_ ? PressableArea::Action() : [self] { if (self) startDetached(self->save(true)); };
      o.busy = busy_;
      buildButton_->setOptions(o);
    }
    if (modeButton_)
      modeButton_->setFace(bubbles_ ? IconLabelButtonFace{t("handfont_in_line"), QStringLiteral("texte")}
                                    : IconLabelButtonFace{t("handfont_in_bubbles"), QStringLiteral("nuage")});
    if (lineBox_) {
      lineBox_->setVisible(!bubbles_);
      lineBox_->update();
    }
    if (bubbleRow_) bubbleRow_->setVisible(bubbles_);
    for (const QPointer<HandFontBubbleSample>& sample : bubbleSamples_)
      if (sample) sample->setSample(bubbleImage_);
    if (statusView_) {
      // An error takes the line before any status, so a failed build is not hidden by an earlier
      // success message.
      if (error_) {
        statusView_->setStyle(style(12.5, 400, pal.danger));
        statusView_->setText(*error_);
      } else {
        statusView_->setStyle(style(12.5, 400, pal.accentStrong, 1.5));
        // The build's report keeps its two lines: done, then what is missing.
        statusView_->setText(status_.value_or(QString()).replace(u'\n', QChar::LineSeparator));
      }
    }
  }
  if (dialog_) dialog_->updateGeometry();
}

// ---- flows

QCoro::Task<> HandFontEditor::refreshFontList() {
  // The editor can be closed while the store works, so after each wait this pointer is tested
  // before any member is used.
  QPointer<HandFontEditor> self(this);
  try {
    auto listing = store_.list();
    QList<HandFontEntry> fonts = co_await std::move(listing);
    if (!self) co_return;
    fonts_ = std::move(fonts);
    refreshList();
    refresh();
    // Iterates over a copy: another refresh may replace fonts_ while this loop is waiting for a
    // registration.
    const QList<HandFontEntry> entries = fonts_;
    for (const HandFontEntry& entry : entries) {
      if (!isUsableHandFont(entry)) continue;
      auto registering = store_.intoInterface(entry.id);
      const bool registered = co_await std::move(registering);
      if (!self) co_return;
      // Redrawn after each font, so names change to their own lettering one by one instead of
      // after the slowest.
      if (registered) refreshList();
    }
  } catch (...) {
    // The journal does not depend on the editor, so the failure is logged even when the editor is
    // gone and nothing can be shown.
    Journal::instance().warn(QStringLiteral("handfont.list"), quvrel::errorText(std::current_exception()));
    if (self) setError(shownError(std::current_exception()));
  }
}

void HandFontEditor::newFont() {
  // Without a glyph set there are no characters to write, so the editor stays in the list.
  if (slots_.isEmpty()) return;
  font_.clearStrokes();
  // An empty id marks a font that has not been stored; save() asks the store for one when it finds
  // it empty.
  fontId_.clear();
  name_.clear();
  current_ = slots_.first().first;
  error_.reset();
  status_.reset();
  // revision_ counts stroke edits and savedRevision_ is the last count stored. Making them equal
  // starts the new font without unsaved strokes.
  savedRevision_ = revision_;
  showView(HandFontMode::write);
  if (nameField_) {
    nameField_->setText(QString());
    if (QWidget* editor = nameField_->editor()) editor->setFocus();
  }
}

// The entry is taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<> HandFontEditor::openFont(HandFontEntry entry) {
  QPointer<HandFontEditor> self(this);
  try {
    auto reading = store_.read(entry.id);
    // The data is read before any field changes, so a failed read leaves the editor as it was,
    // with an error added.
    const HandFontSpec data = co_await std::move(reading);
    if (!self) co_return;
    font_.loadData(data);
    fontId_ = entry.id;
    name_ = data.name;
    // Starts from the first slot, or "A" without a glyph set; the loop below then prefers the
    // first slot that has strokes, so the artist sees existing work.
    current_ = slots_.isEmpty() ? QStringLiteral("A") : slots_.first().first;
    for (const TextPair& slot : slots_)
      if (font_.hasStrokes(slot.first)) {
        current_ = slot.first;
        break;
      }
    error_.reset();
    status_.reset();
    savedRevision_ = revision_;
    showView(HandFontMode::write);
    if (nameField_) nameField_->setText(name_);
    // The phrase is rendered right away below, which makes a pending delayed preview needless.
    previewTimer_.stop();
    auto rendering = renderPreview();
    co_await std::move(rendering);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("handfont.read"), quvrel::errorText(std::current_exception()));
    if (self) setError(shownError(std::current_exception()));
  }
}

QCoro::Task<> HandFontEditor::deleteFont(HandFontEntry entry) {
  QPointer<HandFontEditor> self(this);
  auto asking = showConfirmDialog(dialog_, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  t("delete"), t("handfont_delete"),
                                  t("handfont_delete_ask", {{QStringLiteral("name"), singleLine(entry.name)}}), true);
  const bool confirmed = co_await std::move(asking);
  // The editor may have been closed during the question, so it is tested together with the answer.
  if (!self || !confirmed) co_return;
  try {
    auto deleting = store_.remove(entry.id, entry.name);
    co_await std::move(deleting);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("handfont.delete"), quvrel::errorText(std::current_exception()));
    if (self) setError(shownError(std::current_exception()));
  }
  if (!self) co_return;
  // Runs after a failed removal as well, so the list shows what the store still holds. The error
  // stays on view because the refresh does not clear it.
  auto listing = refreshFontList();
  co_await std::move(listing);
}

QCoro::Task<> HandFontEditor::save(bool build) {
  QPointer<HandFontEditor> self(this);
  // Only one save runs at a time; a second request returns without a message.
  if (busy_) co_return;
  // The trimmed name is both tested and stored, so a name made of blanks counts as missing.
  const QString name = name_.trimmed();
  if (name.isEmpty()) {
    status_.reset();
    setError(t("handfont_need_name"));
    if (nameField_ && nameField_->editor()) nameField_->editor()->setFocus();
    co_return;
  }
  // Saving needs only a name, so an empty font can be kept as a draft, but building needs at least
  // one stroke.
  if (build && !font_.hasAnyStroke()) {
    status_.reset();
    setError(t("handfont_need_letters"));
    co_return;
  }
  // Set before the first wait, so a second click during the save meets the test above.
  busy_ = true;
  error_.reset();
  status_.reset();
  refresh();
  // Strokes drawn while the save runs stay unsaved.
  const quint64 savingRevision = revision_;
  try {
    // An opened or saved font keeps its id, whether or not the list could be read: a new id
    // would store the same font twice.
    if (fontId_.isEmpty()) {
      auto making = store_.newId(name);
      const QString id = co_await std::move(making);
      if (!self) co_return;
      // Kept in the editor before anything is stored, so a new try after a failure uses the same
      // id.
      fontId_ = id;
    }
    const QString id = fontId_;
    // A snapshot: strokes drawn from here on do not enter the record being written.
    const HandFontSpec data = font_.toData(name);
    if (build) {
      auto building = store_.build(id, data);
      const HandFontSaveResult result = co_await std::move(building);
      if (!self) co_return;
      // Uses the number taken at the start. If a stroke raises revision_ from 7 to 8 during the
      // build, savedRevision_ becomes 7 and the two stay different.
      savedRevision_ = savingRevision;
      // The lettering tools offer the new font at once.
      if (lettering_) {
        auto reloading = lettering_->reloadFonts();
        co_await std::move(reloading);
        if (!self) co_return;
      }
      auto registering = store_.intoInterface(id, true);
      co_await std::move(registering);
      if (!self) co_return;
      // Set only after the build, the reload and the registration are through; an exception in any
      // of them leads to the error instead.
      status_ = buildStatusText(texts_, result);
    } else {
      auto saving = store_.save(id, data);
      co_await std::move(saving);
      if (!self) co_return;
      savedRevision_ = savingRevision;
      status_ = t("handfont_saved");
    }
    refresh();
    auto listing = refreshFontList();
    co_await std::move(listing);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("handfont.save"), quvrel::errorText(std::current_exception()));
    // Stored without setError() because the refresh() at the end shows it, together with the
    // buttons that become usable again.
    if (self) error_ = shownError(std::current_exception());
  }
  if (!self) co_return;
  // Success and failure both reach this point; if busy_ stayed set, save and build would have no
  // action any more.
  busy_ = false;
  refresh();
}

QCoro::Task<bool> HandFontEditor::mayLeave() {
  if (leaving_) co_return false;  // the question is already asked
  // The list view has nothing to lose, and an unchanged font needs no question.
  if (view_ != HandFontMode::write || !changed()) co_return true;
  QPointer<HandFontEditor> self(this);
  leaving_ = true;
  auto asking = showConfirmDialog(dialog_, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  t("handfont_discard"), t("handfont_save"), t("handfont_leave_t"), t("handfont_leave_ask"));
  const ConfirmAnswer answer = co_await std::move(asking);
  if (!self) co_return false;
  // Cleared as soon as there is an answer, so a later attempt to leave asks again.
  leaving_ = false;
  if (answer == ConfirmAnswer::cancel) co_return false;
  // The alternative answer discards the changes. What remains after these two tests is the wish to
  // save first.
  if (answer == ConfirmAnswer::alternative) co_return true;
  auto saving = save(false);
  co_await std::move(saving);
  // Leaves only when the save worked. A missing name or a failed write sets error_, and strokes
  // drawn meanwhile count as changes; in each case the view stays open.
  co_return self && !changed() && !error_;
}

QCoro::Task<> HandFontEditor::back() {
  QPointer<HandFontEditor> self(this);
  auto asking = mayLeave();
  const bool leave = co_await std::move(asking);
  // The view is tested again because it may have changed while the question was open.
  if (!self || !leave || view_ != HandFontMode::write) co_return;
  previewTimer_.stop();
  // Strokes given up by the artist no longer count as unsaved.
  savedRevision_ = revision_;
  error_.reset();
  status_.reset();
  showView(HandFontMode::list);
}

QCoro::Task<> HandFontEditor::close() {
  QPointer<HandFontEditor> self(this);
  auto asking = mayLeave();
  const bool leave = co_await std::move(asking);
  if (!self || !leave) co_return;
  previewTimer_.stop();
  // Reads dialog_ after the question, so the dialog that is showing now is the one closed.
  if (dialog_) closeDialog(dialog_);
}

void HandFontEditor::stepGlyph(int step) {
  const QString next = steppedGlyph(slots_, current_, step);
  // At either end steppedGlyph returns the same character, and nothing needs to be done.
  if (next != current_) setCurrentCharacter(next);
}

void HandFontEditor::glyphChanged() {
  // The pad's finished strokes, undo and clear all come through here, so each of them counts as an
  // unsaved edit and renews the preview.
  ++revision_;
  refresh();
  schedulePreview();
}

void HandFontEditor::schedulePreview() { previewTimer_.start(); }

QCoro::Task<> HandFontEditor::renderPreview() {
  if (!dialog_) co_return;
  QPointer<HandFontEditor> self(this);
  // Each request takes the next number. If requests 4 and 5 overlap and 4 finishes last, its
  // number no longer matches and its pictures are dropped.
  const quint64 serial = ++previewSerial_;
  // Held between 1 and 2 to limit the picture's size: a screen ratio of 3 still renders the line
  // at 1040 × 152.
  const double ratio = std::clamp(dialog_->devicePixelRatioF(), 1.0, 2.0);
  const bool bubbles = bubbles_;
  try {
    auto line = renderPhrase(QSizeF(kLineWidth, kLineHeight), ratio, kLineFontSize);
    std::optional<QImage> lineImage = co_await std::move(line);
    std::optional<QImage> bubbleImage;
    // The second picture is made only in bubble mode. The editor is tested first because
    // renderPhrase uses its members.
    if (bubbles && self) {
      auto bubble = renderPhrase(QSizeF(kBubbleWidth, kBubbleHeight), ratio, kBubbleFontSize);
      bubbleImage = co_await std::move(bubble);
    }
    // Only the latest request shows its pictures.
    if (!self || self->previewSerial_ != serial) co_return;
    lineImage_ = std::move(lineImage);
    // Tests the mode as it is now, so a bubble picture is not kept when the mode was left during
    // the rendering.
    bubbleImage_ = bubbles_ ? std::move(bubbleImage) : std::nullopt;
    refresh();
  } catch (...) {
    // A failed preview is only logged: the last picture stays, and the artist can go on drawing
    // without an error message.
    Journal::instance().warn(QStringLiteral("handfont.phrase"), quvrel::errorText(std::current_exception()));
  }
}

QCoro::Task<std::optional<QImage>> HandFontEditor::renderPhrase(QSizeF box, double ratio, double fontSize) {
  QPointer<HandFontEditor> self(this);
  // Whole device pixels: at ratio 1.25 a width of 134 is 167.5 and becomes 168, and a height of 56
  // becomes 70.
  const int width = int(std::lround(box.width() * ratio)), height = int(std::lround(box.height() * ratio));
  // Passes the strokes as they are in memory, so the preview includes what has not been saved. The
  // font size grows with the ratio like the box does.
  auto rendering = store_.preview(font_.toData(name_), phrase_, fontSize * ratio, width, height, AppPalette::current().ink);
  QImage image = co_await std::move(rendering);
  if (!self) co_return std::nullopt;
  // Records the ratio in the picture, so that code drawing it can find its logical size.
  image.setDevicePixelRatio(ratio);
  co_return image;
}

void HandFontEditor::setCurrentCharacter(const QString& character) {
  if (current_ == character) return;
  // An unfinished stroke is dropped first; otherwise its release would append it to the list of
  // the character chosen next.
  if (pad_ && pad_->strokeInProgress()) pad_->pointerCancel();
  current_ = character;
  refresh();
}

void HandFontEditor::setNameText(const QString& name) {
  const QString limited = singleLine(name).left(kNameLength);
  // The name does not appear in the preview, so a change is stored without rendering anything.
  if (name_ == limited) return;
  name_ = limited;
}

void HandFontEditor::setPhraseText(const QString& phrase) {
  const QString limited = singleLine(phrase).left(kPhraseLength);
  if (phrase_ == limited) return;
  phrase_ = limited;
  // Reached only when the limited text differs, so typing beyond the maximum length does not
  // restart the delay.
  schedulePreview();
}

void HandFontEditor::setNib(double nib) {
  nib_ = nib;
  refresh();
}

void HandFontEditor::setBubblesMode(bool bubbles) {
  bubbles_ = bubbles;
  // Drops the old bubble picture, so that a later return to the bubbles does not show an outdated
  // phrase while the new one is rendered.
  if (!bubbles_) bubbleImage_.reset();
  refresh();
  // The new mode is rendered at once, which covers any preview still waiting for its delay.
  previewTimer_.stop();
  startDetached(renderPreview());
}

void HandFontEditor::undoStroke() {
  const HandFont::StrokeList strokes = font_.strokesOf(current_);
  // Returning here keeps revision_ unchanged, so an undo without strokes does not mark the font as
  // edited.
  if (strokes->isEmpty()) return;
  strokes->removeLast();
  glyphChanged();
}

void HandFontEditor::clearGlyph() {
  const HandFont::StrokeList strokes = font_.strokesOf(current_);
  if (strokes->isEmpty()) return;
  // Empties the list in place: the pad and the font share it, and a new list would leave the pad
  // drawing into the old one.
  strokes->clear();
  glyphChanged();
}

void HandFontEditor::setDrawing(bool drawing) {
  // The pad may report the end of drawing twice, for example on a cancel followed by the release;
  // the second report stops here.
  if (drawing_ == drawing) return;
  drawing_ = drawing;
  // A stroke is never taken for a scroll.
  if (QScrollArea* area = bodyArea()) area->verticalScrollBar()->setEnabled(!drawing);
}

}  // namespace quvrel
