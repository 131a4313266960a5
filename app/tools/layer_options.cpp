/*
 * Shows the current layer's options in widgets built once, and passes the user's changes to the
 * LayersEditor. Data goes round in a loop: refresh() reads the current layer and fills the
 * widgets, and a tile, slider, menu or text field calls the editor with a new value. Between
 * refreshes the tab keeps just what the editor cannot know: the layer the rename field was filled
 * for, an opacity still being dragged, and the closers of the two popup menus, which also tell
 * whether each is open. A change of current layer drops that state, so that nothing begun on one
 * layer carries over to the next.
 */
#include "tools/layer_options.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/appearance.h"
#include "kit/option_tile.h"
#include "kit/panel_texts.h"
#include "kit/pill_button.h"
#include "kit/pressable_area.h"
#include "kit/slider_row.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/theme.h"
#include "tools/layer_adjust_sheet.h"
#include "tools/layer_list_rows.h"
#include "tools/layer_mask_menu.h"
#include "tools/layers_editor.h"

namespace quvrel {

namespace {

constexpr int kTilesPerRow = 4, kTileRowGap = 2, kLabelWidth = 80, kFieldHeight = 34, kBlendHeight = 34;

const AppPalette& pal() { return AppPalette::current(); }

int indexOf(const QList<LayerInfo>& layers, quint32 id) {
  for (qsizetype i = 0; i < layers.size(); ++i)
    if (layers[i].id == id) return int(i);
  return -1;
}

// The tiles four to a row, each a quarter of the width, the rows as tall as their tallest tile.
class TileGrid : public QWidget {
 public:
  explicit TileGrid(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }
  std::vector<OptionTile*> tiles;
  void relayout() {
    // The column edges are rounded, not the widths, so neighbours meet without gap or overlap. At
    // width 102 a quarter is 25.5, the edges fall at 0, 26, 51, 77 and 102, and the tiles are 26,
    // 25, 26 and 25 wide. Heights are asked for the narrower 25, so a label fits in either.
    const double w = width() / double(kTilesPerRow);
    int y = 0;
    for (std::size_t start = 0; start < tiles.size(); start += kTilesPerRow) {
      int h = 0;
      for (std::size_t k = start; k < std::min(tiles.size(), start + kTilesPerRow); ++k)
        h = std::max(h, tiles[k]->heightForWidth(int(w)));
      for (std::size_t k = start; k < std::min(tiles.size(), start + kTilesPerRow); ++k) {
        const int col = int(k - start);
        tiles[k]->setGeometry(int(std::round(col * w)), y, int(std::round((col + 1) * w)) - int(std::round(col * w)), h);
      }
      y += h + kTileRowGap;
    }
    // The loop adds a gap after the last row too, which is taken off here; with no tiles the
    // result is 0, not -2.
    const int height = std::max(0, y - kTileRowGap);
    // This also runs from resizeEvent, and a new height brings another resize, so the height is
    // set only when it differs.
    if (minimumHeight() != height) setFixedHeight(height);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { relayout(); }
};

}  // namespace

// The drop-down of the blend modes: the current mode's name and the chevron; its border is
// stronger while the menu is open.
class BlendDropDown : public HoverArea {
 public:
  explicit BlendDropDown(QWidget* parent) : HoverArea(parent) {
    setFixedHeight(kBlendHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) { paintFace(p, r, hovered); });
  }
  void setContent(const QString& text, bool open) {
    // Lets refresh() and the menu callbacks call this freely: the same content asks for no
    // repaint.
    if (text_ == text && open_ == open) return;
    text_ = text;
    open_ = open;
    setLabel(text);
    update();
  }
  const QString& text() const { return text_; }

 private:
  void paintFace(QPainter& p, const QRectF& r, bool hovered) const {
    BoxDecoration d = fieldBoxDecoration();
    if (hovered) d.fill = pal().hover;
    if (open_) d.border = Border::all(pal().accentStrong, 1.5);
    paintBoxDecoration(p, r.adjusted(0.5, 0.5, -0.5, -0.5), d);
    const TextStyle style = kitTextStyle(13, 400, pal().ink);
    // The text starts 12 in from the left and may run to 30 from the right edge, 4 short of the
    // chevron, which starts 26 from it. A box 200 wide leaves 158 for the name; a longer name is
    // elided.
    const double room = std::max(0.0, r.width() - 12 - 16 - 8 - 6);
    const QString shown = elidedLine(singleLine(text_), style, room);
    // The height comes from a fixed sample, so the line does not shift with the letters of the
    // mode's name.
    drawText(p, QPointF(r.left() + 12, r.center().y() - measureText(QStringLiteral("Ag"), style).height() / 2), shown,
             style);
    paintIcon(p, QRectF(r.right() - 10 - 16, r.center().y() - 8, 16, 16),
              open_ ? QStringLiteral("chevronHaut") : QStringLiteral("chevronBas"), 16, pal().muted);
  }
  QString text_;
  bool open_ = false;
};

std::array<LayerTileState, kLayerTileCount> layerOptionTiles(const QList<LayerInfo>& layers, const LayerInfo& current,
                                                            bool canClip, const std::optional<LayerGroup>& groupBelow,
                                                            const UiText& texts) {
  // The index is -1 when the current layer is not in the list; the tests below then turn off merge
  // down, up and down. For the bottom layer of three, i is 0: up is enabled, down and merge down
  // are not.
  const int i = indexOf(layers, current.id);
  const int count = int(layers.size());
  int visibleUnlocked = 0;
  for (const LayerInfo& l : layers) visibleUnlocked += l.visible && !l.locked ? 1 : 0;
  const auto t = [&](const char* key) { return texts.text(QLatin1String(key)); };
  // The keys are plain ASCII, but the French texts hold accented letters and must be read as
  // UTF-8.
  const auto tf = [&](const char* key, const char* french) {
    return texts.textOr(QLatin1String(key), QString::fromUtf8(french));
  };
  // Being in a group comes first: such a layer is offered the way out even when there is a group
  // below it to join.
  QString groupLabel;
  if (current.group != 0)
    groupLabel = tf("group_leave", "Sortir du groupe");
  else if (!groupBelow)
    groupLabel = tf("group_new", "Nouveau groupe");
  else
    groupLabel = texts.textOr(QStringLiteral("group_join"), QStringLiteral("Entrer dans « {nom} »"),
                              {{QStringLiteral("nom"), groupBelow->name}});
  using T = LayerTile;
  // The values stand in the order of LayerTileState's fields: tile, label, icon, tip, on, enabled,
  // danger. Rows with six values leave danger false. The sole layer can't be removed, and a locked
  // one can't be cleared, removed or merged down.
  return {{
      {T::duplicate, t("duplicate"), "copier", {}, false, true},
      {T::mergeDown, tf("layer_merge", "Fusionner vers le bas"), "fusionner", t("tt_layer_merge"), false,
       i > 0 && !current.locked && !layers[i - 1].locked},
      {T::mergeVisible, t("menu_merge_visible"), "fusionnerVisibles", t("tt_layer_merge_visible"), false,
       visibleUnlocked >= 2},
      {T::up, tf("layer_up", "Monter"), "monter", {}, false, i >= 0 && i < count - 1},
      {T::down, tf("layer_down", "Descendre"), "descendre", {}, false, i >= 1},
      {T::lock, tf("layer_lock", "Verrouiller"), current.locked ? "verrou" : "verrouOuvert", t("tt_layer_lock"),
       current.locked, true},
      {T::lockAlpha, tf("layer_lock_alpha", "Transparence verrouillée"), "alpha", t("tt_layer_alpha"),
       current.alphaLocked, true},
      {T::sketch, tf("sketch_toggle", "Crayon bleu (hors image finale)"), "crayon", tf("sketch_hint", ""),
       current.sketch, true},
      {T::lines, t("layer_lines"), "ligne", t("layer_lines_hint"), current.lines, true},
      {T::clip, tf("layer_clip", "Masque d’écrêtage"), "ecretage", t("tt_layer_clip"), current.clipping, canClip},
      {T::mask, t("layer_mask"), "pelure", t("layer_mask_hint"), current.hasMask, true},
      {T::group, groupLabel, "groupe", {}, current.group != 0, true},
      {T::clear, tf("layer_clear", "Effacer le calque"), "gomme", {}, false, !current.locked},
      {T::remove, tf("layer_delete", "Supprimer le calque"), "vider", {}, false, count >= 2 && !current.locked, true},
  }};
}

// The two functions undo each other between 1 and 60: width 30.5 sits at 0.5 and comes back as
// 30.5. A width of 80 stops at 1 and comes back as 60.
double lineWidthSliderValue(double width) { return std::clamp((width - 1) / 59, 0.0, 1.0); }
double lineWidthOfSlider(double value) { return std::clamp(value, 0.0, 1.0) * 59 + 1; }

// Builds the column from top to bottom and wires each control to the editor. The callbacks reach
// the widgets through this when they run, so a row's callback can name the row before it has been
// created.
LayerOptionsTab::LayerOptionsTab(LayersEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  rename_ = new AppTextField({}, this);
  rename_->setFixedHeight(kFieldHeight + 6);
  column->addWidget(rename_);
  // editingFinished comes on Enter and on loss of focus, so both apply the name through
  // commitRename().
  if (auto* line = qobject_cast<QLineEdit*>(rename_->editor()))
    connect(line, &QLineEdit::editingFinished, this, [this, line] { commitRename(line->text()); });
  column->addSpacing(8);

  auto* grid = new TileGrid(this);
  // Tiles are made in the order of the LayerTile values, so that tiles_ can be indexed by a
  // LayerTile.
  for (int k = 0; k < kLayerTileCount; ++k) {
    auto* tile = new OptionTile({}, {}, grid);
    tiles_[std::size_t(k)] = tile;
    grid->tiles.push_back(tile);
  }
  grid_ = grid;
  column->addWidget(grid_);

  lines_ = new QWidget(this);
  auto* lines = new QVBoxLayout(lines_);
  lines->setContentsMargins(0, 10, 0, 0);
  lines->setSpacing(0);
  linesCaption_ = new TextView(QString(), panelNoteStyle(), lines_);
  lines->addWidget(linesCaption_);
  lines->addSpacing(6);
  SliderRow::Options width;
  width.labelWidth = kLabelWidth;
  // The thumb follows the pointer; the lines are drawn again once, when the drag ends.
  width.onChange = [this](double v) {
    lineWidth_->setValue(v, QString::number(std::lround(lineWidthOfSlider(v))) + QStringLiteral(" px"));
  };
  // The slider gives a width and no colour, the ink button below a colour and no width, so each
  // names just the property it changes.
  width.onChangeEnd = [this](double v) { editor_->redrawLines(std::nullopt, lineWidthOfSlider(v)); };
  lineWidth_ = new SliderRow(width, lines_);
  lines->addWidget(lineWidth_);
  lines->addSpacing(4);
  ink_ = new PillButton(QString(), QStringLiteral("goutte"), [this] { editor_->redrawLines(editor_->colour(), std::nullopt); },
                        lines_);
  lines->addWidget(ink_, 0, Qt::AlignLeft);
  column->addWidget(lines_);
  column->addSpacing(6);

  SliderRow::Options opacity;
  opacity.labelWidth = kLabelWidth;
  opacity.onChange = [this](double v) {
    // Kept so that a refresh during the drag shows the dragged value and does not pull the thumb
    // back to the layer's opacity.
    opacityDrag_ = v;
    showOpacity(v);
  };
  opacity.onChangeEnd = [this](double v) {
    const double value = opacityDrag_.value_or(v);
    // Cleared before the update, so that a refresh that follows it shows the layer's own opacity
    // again.
    opacityDrag_.reset();
    // The layer is read at the end of the drag, not at its start, so its other fields go back as
    // they are now.
    if (std::optional<LayerInfo> layer = editor_->currentLayer()) {
      layer->opacity = float(value);
      editor_->updateLayer(*layer);
    }
  };
  opacity_ = new SliderRow(opacity, this);
  column->addWidget(opacity_);

  auto* blendRow = new QWidget(this);
  auto* blend = new QHBoxLayout(blendRow);
  blend->setContentsMargins(0, 4, 0, 4);
  blend->setSpacing(0);
  blendLabel_ = new TextView(QString(), kitTextStyle(13, 400, pal().ink), blendRow);
  blendLabel_->setFixedWidth(kLabelWidth);
  blend->addWidget(blendLabel_, 0, Qt::AlignVCenter);
  blend_ = new BlendDropDown(blendRow);
  blend_->setAction([this] { toggleBlendMenu(); });
  blend->addWidget(blend_, 1);
  column->addWidget(blendRow);
  adjust_ = new LayerAdjustSheet(editor_, this);
  column->addWidget(adjust_);
  column->addStretch(1);
  // Comes last because refresh() writes to the widgets made above, down to adjust_.
  refresh();
}

// Brings the widgets in line with the current layer. The change of layer is handled first, because
// the rename field, the opacity and the menu state shown below depend on what it clears.
void LayerOptionsTab::refresh() {
  const std::optional<LayerInfo> current = editor_->currentLayer();
  const UiText& texts = editor_->texts();
  if (!current) {
    // The widgets keep their last content; forgetting the id makes the next layer count as another
    // one, whichever it is.
    renameLayerId_.reset();
    return;
  }
  // An empty renameLayerId_ differs from every id, so the first refresh, and the first one after
  // release(), takes this path too.
  const bool anotherLayer = renameLayerId_ != current->id;
  if (anotherLayer) {
    renameLayerId_ = current->id;
    opacityDrag_.reset();
    // The open menu's entries hold a copy of the layer they were built for, so it must not stay
    // open over another.
    closeBlendMenu();
    closeMaskMenu();
  }
  // A rename being typed is left alone; otherwise the field shows the name (an undo may change it).
  if (anotherLayer || (!rename_->hasInputFocus() && rename_->text() != current->name)) rename_->setText(current->name);

  const auto states =
      layerOptionTiles(editor_->layers(), *current, editor_->canClip(), editor_->groupBelow(), texts);
  for (const LayerTileState& state : states) {
    OptionTile* tile = tiles_[std::size_t(state.tile)];
    // Copied for the lambda, since states is gone when the tile is tapped. A disabled tile gets an
    // empty action instead.
    const LayerTile which = state.tile;
    tile->setContent({.icon = state.icon, .label = state.label, .on = state.on, .danger = state.danger},
                     state.enabled ? PressableArea::Action([this, which] { tapTile(which); }) : PressableArea::Action());
    tile->setTip(state.tip);
  }
  // New labels can change the tiles' heights without any resize event, so the grid is laid out by
  // hand. The cast holds because grid_ is set once, to a TileGrid.
  static_cast<TileGrid*>(grid_)->relayout();

  lines_->setVisible(current->lines);
  if (current->lines) {
    linesCaption_->setText(current->lineCount == 1
                               ? texts.text(QStringLiteral("layer_lines_one"))
                               : texts.text(QStringLiteral("layer_lines_kept"), {{QStringLiteral("n"), current->lineCount}}));
    lineWidth_->setLabel(texts.text(QStringLiteral("layer_lines_width")));
    // The caption gives the layer's real width, while the thumb stops at the end of its range: 80
    // shows "80 px" with the thumb at 1.
    lineWidth_->setValue(lineWidthSliderValue(current->lineWidth),
                         QString::number(std::lround(current->lineWidth)) + QStringLiteral(" px"));
    ink_->setText(texts.text(QStringLiteral("layer_lines_ink")));
  }
  opacity_->setLabel(texts.textOr(QStringLiteral("opacity"), QStringLiteral("Opacité")));
  // The texts' styles follow the appearance.
  if (styledRevision_ != KitSettings::instance().themeRevision()) {
    // The blend drop-down has no part in this: it reads the palette each time it paints.
    styledRevision_ = KitSettings::instance().themeRevision();
    linesCaption_->setStyle(panelNoteStyle());
    blendLabel_->setStyle(kitTextStyle(13, 400, pal().ink));
  }
  // A drag in progress wins over the layer's value.
  showOpacity(opacityDrag_.value_or(current->opacity));
  blendLabel_->setText(texts.textOr(QStringLiteral("blend"), QStringLiteral("Fusion")));
  blend_->setContent(layerBlendLabel(texts, current->blend), blendMenuOpen());
  adjust_->refresh();
}

void LayerOptionsTab::closeMaskMenu() {
  // maskCloser_ is emptied before the call, so anything that runs during the closing already sees
  // the menu as closed.
  if (const PopupCloser close = std::exchange(maskCloser_, nullptr)) close();
}

void LayerOptionsTab::toggleMaskMenu() {
  if (maskCloser_) {
    closeMaskMenu();
    return;
  }
  OptionTile* tile = tiles_[std::size_t(LayerTile::mask)];
  QWidget* window = tile->window();
  // A hidden tile gives no place to hang the menu from.
  if (!window || !tile->isVisible()) return;
  const std::optional<LayerInfo> current = editor_->currentLayer();
  if (!current) return;
  // The anchor is the tile's rectangle in the window's coordinates, since the popup is placed in
  // the window.
  const QRectF anchor(QPointF(tile->mapTo(window, QPoint(0, 0))), QSizeF(tile->size()));
  // The callback may run after the tab has been deleted; the QPointer is then null and nothing is
  // touched.
  QPointer<LayerOptionsTab> self(this);
  maskCloser_ = popupPlacement(window, anchor, layerMaskMenuItems(*editor_, *current), [self] {
    if (self) self->maskCloser_ = nullptr;
  });
}

// Shared by the drag and refresh(), so both write the value alike: 0.8 reads "80 %".
void LayerOptionsTab::showOpacity(double value) {
  opacity_->setValue(value, QString::number(std::lround(value * 100)) + QStringLiteral(" %"));
}

void LayerOptionsTab::closeBlendMenu() {
  const PopupCloser close = std::exchange(blendCloser_, nullptr);
  if (!close) return;
  close();
  // Takes the open look off the drop-down. If the menu's own callback has done so already,
  // setContent() finds no change and returns.
  blend_->setContent(blend_->text(), false);
}

void LayerOptionsTab::release() {
  closeBlendMenu();
  closeMaskMenu();
  // With no id held, commitRename() ignores text that arrives late, and the next refresh fills the
  // field afresh.
  renameLayerId_.reset();
  opacityDrag_.reset();
}

// Applies a typed name only while the tab is visible and the current layer is still the one the
// field was filled for. Blank text brings the old name back, and spaces at the ends are cut.
void LayerOptionsTab::commitRename(const QString& text) {
  if (!isVisible()) return;
  const std::optional<LayerInfo> current = editor_->currentLayer();
  if (!current || current->id != renameLayerId_) return;  // the text belongs to another layer
  const QString name = text.trimmed();
  if (name.isEmpty()) {
    rename_->setText(current->name);
    return;
  }
  if (name != text) rename_->setText(name);
  // Enter and the later loss of focus can both end up here; once the layer bears the name, the
  // second call sends nothing.
  if (name == current->name) return;
  LayerInfo renamed = *current;
  renamed.name = name;
  editor_->updateLayer(renamed);
}

// Opens the menu of blend modes under the drop-down, or closes it when it is open. The look of the
// button and blendCloser_ must change together, on opening here and on closing in closeBlendMenu()
// or the callback.
void LayerOptionsTab::toggleBlendMenu() {
  if (blendCloser_) {
    closeBlendMenu();
    return;
  }
  QWidget* window = blend_->window();
  if (!window || !blend_->isVisible()) return;
  const std::optional<LayerInfo> current = editor_->currentLayer();
  if (!current) return;
  const QRectF anchor(QPointF(blend_->mapTo(window, QPoint(0, 0))), QSizeF(blend_->size()));
  std::vector<MenuItem> items;
  const UiText& texts = editor_->texts();
  for (const QString& mode : editor_->blendModes()) {
    MenuItem item;
    item.label = layerBlendLabel(texts, mode);
    item.checked = mode == current->blend;
    // Each entry holds the whole layer as it was when the menu opened, with just the blend mode
    // replaced, because updateLayer() takes a full record.
    LayerInfo entry = *current;
    entry.blend = mode;
    item.action = [this, entry] { editor_->updateLayer(entry); };
    items.push_back(std::move(item));
  }
  QPointer<LayerOptionsTab> self(this);
  blendCloser_ = popupPlacement(window, anchor, std::move(items), [self] {
    // Runs when the popup closes, so that the button loses its open look and the next tap opens
    // the menu again.
    if (!self) return;
    self->blendCloser_ = nullptr;
    self->blend_->setContent(self->blend_->text(), false);
  });
  blend_->setContent(blend_->text(), true);
}

// Takes a pointer to a member, so one function serves the four tiles that switch a bool of the
// layer: lock, alpha lock, sketch and clip. Without a current layer it does nothing.
void LayerOptionsTab::flip(bool LayerInfo::*flag) {
  std::optional<LayerInfo> layer = editor_->currentLayer();
  if (!layer) return;
  (*layer).*flag = !((*layer).*flag);
  editor_->updateLayer(*layer);
}

void LayerOptionsTab::tapTile(LayerTile tile) {
  // There is no default case, so a compiler with switch warnings on can point out a LayerTile
  // added without an action.
  switch (tile) {
    case LayerTile::duplicate: editor_->duplicateLayer(); break;
    case LayerTile::mergeDown: editor_->mergeLayerDown(); break;
    case LayerTile::mergeVisible: editor_->mergeVisible(); break;
    // The engine's list runs from the bottom up, so +1 moves the layer towards the top, in step
    // with the tile being enabled below index count - 1.
    case LayerTile::up: editor_->moveCurrentLayerBy(+1); break;
    case LayerTile::down: editor_->moveCurrentLayerBy(-1); break;
    case LayerTile::lock: flip(&LayerInfo::locked); break;
    case LayerTile::lockAlpha: flip(&LayerInfo::alphaLocked); break;
    case LayerTile::sketch: flip(&LayerInfo::sketch); break;
    case LayerTile::lines: editor_->toggleKeepsLines(); break;
    case LayerTile::clip: flip(&LayerInfo::clipping); break;
    case LayerTile::mask: toggleMaskMenu(); break;
    case LayerTile::group: editor_->toggleGroupMembership(); break;
    case LayerTile::clear: editor_->clearLayer(); break;
    case LayerTile::remove: editor_->removeLayer(); break;
  }
}

}  // namespace quvrel
