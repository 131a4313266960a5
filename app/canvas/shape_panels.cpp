/*
 * Builds the shapes and effects popovers over one ShapeEditor, whose ShapeOptions are the single
 * source of what both display. Tiles and sliders send commands to the editor and change no widget
 * themselves; refresh(), run once at construction and then from onChanged, reads the options back
 * and sets labels, selection, slider positions and visibility. The kind decides which rows show:
 * the corner slider for a polygon, the value sliders for the two effect kinds. The slider maps
 * here and the divisions in the refresh methods are inverses and must change together.
 */
#include "canvas/shape_panels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "canvas/effect_presets.h"
#include "canvas/guide_panel_parts.h"
#include "canvas/rulers_section.h"
#include "canvas/shape_editor.h"
#include "kit/app_palette.h"
#include "kit/choice_rows.h"
#include "kit/flow_layout.h"
#include "kit/panel_texts.h"
#include "kit/slider_row.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace shape_sliders {
// Rounds to the nearest whole count, halves upwards: p = 0.5 gives 10.5, rounded to 11, so 14
// corners. ShapesPanel::refresh() undoes this with (corners - 3) / 21.
int sides(double p) { return int(std::lround(21 * p)) + 3; }
// The inverse is in EffectsPanel::refresh(): 102 lines sit at 98 / 196 = 0.5, and 0.5 maps back to
// 98 + 4 = 102.
int lineCount(double p) { return int(std::lround(196 * p)) + 4; }
}  // namespace shape_sliders

namespace {

// The mode is the string exchanged with the editor and may differ from the icon's name, as
// "rectangle" does from "carre". Where french is nullptr, the label is read from the text table
// without a French wording to fall back on.
struct ShapeModeLook {
  const char* mode;
  const char* icon;
  const char* key;
  const char* french;
};
// The order here is the order of the tiles after the freehand one; refresh() relies on entry i
// belonging to tile i + 1.
constexpr ShapeModeLook kShapeModes[] = {
    {"ligne", "ligne", "shape_line", "Ligne droite"},
    {"rectangle", "carre", "shape_rect", "Rectangle"},
    {"ellipse", "cercle", "shape_ellipse", "Ellipse"},
    {"polygone", "triangle", "shape_polygon", nullptr},
};

// An empty mode, which means freehand, is no effect; testing it first keeps the dereferences
// valid.
bool isEffectMode(const std::optional<QString>& mode) {
  return mode && (*mode == QLatin1String("focus") || *mode == QLatin1String("vitesse"));
}

// The callback gets the raw slider position; each caller maps it to its own value before sending
// it on.
SliderRow* valueSlider(QWidget* parent, double labelWidth, std::function<void(double)> onChange) {
  SliderRow::Options o;
  o.onChange = std::move(onChange);
  o.labelWidth = labelWidth;
  return new SliderRow(o, parent);
}

QString percent(double share) { return QString::number(std::lround(share * 100)) + QStringLiteral(" %"); }

}  // namespace

// The height adds up the 42 high box, a gap of 3 and 16 for the label, 61 in all; paintEvent()
// places its parts by the same numbers.
ShapeTile::ShapeTile(QString icon, QWidget* parent) : PressableArea(parent), icon_(std::move(icon)) {
  setFixedSize(88, 42 + 3 + 16);
}

void ShapeTile::setTile(const QString& label, bool selected) {
  // The label and tip are set again only when the text differs, since refresh() calls this for
  // each tile at every editor change. The selection can change alone, so the repaint below is not
  // conditional.
  if (label != label_) {
    setLabel(label);
    setTip(label);
  }
  label_ = label;
  selected_ = selected;
  update();
}

void ShapeTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  // The inset of 0.75 is half the selected border's width of 1.5. The box ends at 42.75, just
  // above the label that starts at 45.
  const QRectF box(0.75, 0.75, width() - 1.5, 42);
  BoxDecoration d;
  d.fill = selected_ ? pal.accentPale : faceHovered() ? pal.hover : pal.surface;
  d.radius = CornerRadii::all(themeScaledSize(9));
  d.border = Border::all(selected_ ? pal.accentStrong : pal.line, selected_ ? 1.5 : 1);
  paintBoxDecoration(p, box, d);
  const QColor ink = selected_ ? themeAccentColour() : pal.inkSoft;
  paintIcon(p, QRectF(box.center().x() - 10, box.center().y() - 10, 20, 20), icon_, 20, ink);
  const TextStyle style = kitTextStyle(10.5, selected_ ? 600 : 400, selected_ ? themeAccentColour() : pal.inkSoft);
  const QString line = elidedLine(label_, style, width());
  drawText(p, QPointF((width() - measureText(line, style).width()) / 2, 45), line, style);
}

ShapesPanel::ShapesPanel(ShapeEditor& shapes, GuideEditor& guides, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, std::nullopt, Qt::AlignTop | Qt::AlignHCenter}, parent), editor_(shapes) {
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(10, 10, 10, 8);
  column->setSpacing(0);
  title_ = new TextView(QString(), panelTitleStyle(), body);
  column->addWidget(title_);
  column->addSpacing(8);
  auto* tileBox = new QWidget(body);
  // With margins of 10 on both sides, 280 of the panel's 300 remain; three tiles and two gaps of 6
  // take 276, so the five tiles need two rows.
  auto* flow = new FlowLayout(tileBox, 6, 6);
  ShapeEditor* e = &editor_;
  // The helper captures by reference because it runs only inside this constructor, while the
  // tile's action outlives it and so copies the editor pointer and the mode. Tiles and modes are
  // pushed in pairs so that one index serves both vectors.
  const auto addTile = [&](const QString& icon, std::optional<QString> mode) {
    auto* tile = new ShapeTile(icon, tileBox);
    tile->setAction([e, mode] { e->setShapeMode(mode); });
    flow->addWidget(tile);
    tiles_.push_back(tile);
    modes_.push_back(mode);
  };
  addTile(QStringLiteral("crayon"), std::nullopt);
  for (const ShapeModeLook& m : kShapeModes) addTile(QString::fromLatin1(m.icon), QString::fromLatin1(m.mode));
  column->addWidget(tileBox);
  column->addSpacing(6);
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), body);
  column->addWidget(hint_);
  // Empty optionals leave the line count, spread and jitter as they are.
  sides_ = valueSlider(body, 90, [e](double p) { e->setShapeValues(shape_sliders::sides(p), {}, {}, {}); });
  column->addWidget(sides_);
  column->addSpacing(10);
  rulers_ = new RulersSection(guides, body);
  column->addWidget(rulers_);
  editor_.onChanged(this, [this] { refresh(); });
  // The title keeps the style it was given, so a theme change has to hand it a new one.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { title_->setStyle(panelTitleStyle()); });
  refresh();
  new HeightWatch(this, body, [this] { Q_EMIT naturalSizeChanged(); });
}

void ShapesPanel::refresh() {
  const UiText& texts = editor_.texts();
  const ShapeOptions& s = editor_.shapes();
  title_->setText(tableTextOr(texts, QStringLiteral("shapes"), QStringLiteral("Formes et effets")));
  // This panel has no tile for the effect kinds, so the freehand tile is the selected one while
  // "focus" or "vitesse" is set.
  tiles_[0]->setTile(tableTextOr(texts, QStringLiteral("shape_free"), QStringLiteral("À main levée")),
                     !s.kind || isEffectMode(s.kind));
  for (std::size_t i = 0; i < std::size(kShapeModes); ++i) {
    const ShapeModeLook& m = kShapeModes[i];
    const QString key = QString::fromLatin1(m.key);
    const QString label = m.french ? tableTextOr(texts, key, QString::fromUtf8(m.french)) : texts.text(key);
    tiles_[i + 1]->setTile(label, s.kind == modes_[i + 1]);
  }
  hint_->setPanelText(!s.kind ? tableTextOr(texts, QStringLiteral("shapes_hint"),
                                            QStringLiteral("La figure est tracée par le pinceau en cours : une "
                                                           "ellipse au fusain reste au fusain."))
                              : texts.text(QStringLiteral("shape_shift")));
  // An empty kind compares unequal to the string, so freehand hides the slider too.
  const bool polygon = s.kind == QLatin1String("polygone");
  sides_->setVisible(polygon);
  sides_->setLabel(texts.text(QStringLiteral("shape_sides")));
  // The divisor is a double to avoid integer division: 6 corners give 3 / 21.0, about 0.143, where
  // whole numbers would give 0.
  sides_->setValue((s.polygonCorners - 3) / 21.0, QString::number(s.polygonCorners));
}

EffectsPanel::EffectsPanel(ShapeEditor& editor, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, std::nullopt, Qt::AlignTop | Qt::AlignHCenter}, parent), editor_(editor) {
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(10, 10, 10, 8);
  column->setSpacing(0);
  ShapeEditor* e = &editor_;
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  title_ = new TextView(QString(), panelTitleStyle(), body);
  top->addWidget(title_, 1);
  freehand_ = new PressableArea(body);
  freehand_->setFixedHeight(28);
  freehand_->setAction([e] { e->setShapeMode(std::nullopt); });
  // The label is read at each paint, so a new text set by refresh() is drawn without replacing
  // this painter. The text starts at 26, after the 14 wide icon at 8 and a gap of 4.
  freehand_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d;
    d.fill = hovered ? pal.hover : pal.surface;
    d.border = Border::all(pal.line, 1);
    d.radius = CornerRadii::all(themeScaledSize(8));
    paintBoxDecoration(p, r.adjusted(0.5, 0.5, -0.5, -0.5), d);
    paintIcon(p, QRectF(r.left() + 8, r.center().y() - 7, 14, 14), QStringLiteral("crayon"), 14, pal.inkSoft);
    const TextStyle style = kitTextStyle(12, 500, pal.inkSoft);
    drawText(p, QPointF(r.left() + 26, r.center().y() - measureText(freehand_->label(), style).height() / 2),
             freehand_->label(), style);
  });
  top->addWidget(freehand_, 0, Qt::AlignVCenter);
  column->addLayout(top);
  column->addSpacing(6);
  how_ = new PanelText(PanelText::Kind::panelNote, QString(), body);
  column->addWidget(how_);
  column->addSpacing(10);
  // Adds one captioned row of presets and stores the caption through the reference. Tiles go into
  // tiles_ in call order, focus before speed, and refresh() pairs them with effectPresets() by
  // index, so that list must keep the same order.
  const auto family = [&](PanelText*& caption, const QString& kind) {
    caption = new PanelText(PanelText::Kind::sectionCaption, QString(), body);
    column->addWidget(caption);
    column->addSpacing(6);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const EffectPreset& preset : effectPresets()) {
      if (preset.kind != kind) continue;
      const EffectPresetPreviewPainter painter = EffectPresetPreviewPainter::of(preset);
      auto* tile = new EffectPresetTile([painter](QPainter& p, QSizeF size) { painter.paint(p, size); }, preset.id, false,
                                        [e, preset] { e->applyEffectPreset(preset); }, body);
      row->addWidget(tile, 1);
      tiles_.push_back(tile);
    }
    column->addLayout(row);
  };
  family(focusCaption_, QStringLiteral("focus"));
  column->addSpacing(12);
  family(speedCaption_, QStringLiteral("vitesse"));
  // The sliders and their hint share this container, so hiding it removes the whole group at once.
  values_ = new QWidget(body);
  auto* values = new QVBoxLayout(values_);
  values->setContentsMargins(0, 8, 0, 0);
  values->setSpacing(2);
  lines_ = valueSlider(values_, 82, [e](double p) { e->setShapeValues({}, shape_sliders::lineCount(p), {}, {}); });
  spread_ = valueSlider(values_, 82, [e](double p) { e->setShapeValues({}, {}, shape_sliders::spread(p), {}); });
  // Jitter needs no map: the slider position is the value itself.
  jitter_ = valueSlider(values_, 82, [e](double p) { e->setShapeValues({}, {}, {}, p); });
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), values_);
  values->addWidget(lines_);
  values->addWidget(spread_);
  values->addWidget(jitter_);
  values->addSpacing(6);
  values->addWidget(hint_);
  column->addWidget(values_);
  editor_.onChanged(this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { title_->setStyle(panelTitleStyle()); });
  refresh();
  new HeightWatch(this, body, [this] { Q_EMIT naturalSizeChanged(); });
}

void EffectsPanel::refresh() {
  const UiText& texts = editor_.texts();
  const ShapeOptions& s = editor_.shapes();
  const bool effect = isEffectMode(s.kind);
  const bool speed = s.kind == QLatin1String("vitesse");
  title_->setText(texts.text(QStringLiteral("fx_title")));
  const QString free = tableTextOr(texts, QStringLiteral("shape_free"), QStringLiteral("À main levée"));
  if (freehand_->label() != free) {
    freehand_->setLabel(free);
    // The 36 is the text's offset of 26 plus 10 at the right. The font size and weight must match
    // those in the face painter, or the measured width no longer fits the drawn text; a text 61.2
    // wide gives 62 + 36 = 98.
    freehand_->setFixedWidth(int(std::ceil(measureText(free, kitTextStyle(12, 500, Qt::black)).width())) + 36);
  }
  freehand_->setVisible(effect);
  how_->setPanelText(texts.text(QStringLiteral("fx_how")));
  focusCaption_->setPanelText(texts.text(QStringLiteral("fx_focus")));
  speedCaption_->setPanelText(texts.text(QStringLiteral("fx_speed_family")));
  const std::vector<EffectPreset>& presets = effectPresets();
  // The second bound keeps the index valid if a preset of another kind got no tile in the
  // constructor.
  for (std::size_t i = 0; i < presets.size() && i < tiles_.size(); ++i) {
    const QString key = QStringLiteral("fx_") + presets[i].id;
    tiles_[i]->setTile(texts.text(key), isEffectPresetActive(presets[i], s));
  }
  values_->setVisible(effect);
  // Spread applies to speed lines only, so for "focus" this row is hidden inside the visible
  // group.
  spread_->setVisible(speed);
  lines_->setLabel(texts.text(QStringLiteral("shape_lines")));
  lines_->setValue((s.lineCount - 4) / 196.0, QString::number(s.lineCount));
  spread_->setLabel(texts.text(QStringLiteral("shape_spread")));
  // Halving undoes shape_sliders::spread(): a spread of 1.5 puts the slider at 0.75 and reads "150
  // %".
  spread_->setValue(s.spread / 2, percent(s.spread));
  jitter_->setLabel(texts.text(QStringLiteral("shape_jitter")));
  jitter_->setValue(s.jitter, percent(s.jitter));
  // Without an effect this picks the focus hint, which stays unseen because values_ is hidden
  // then.
  hint_->setPanelText(texts.text(speed ? QStringLiteral("fx_speed_hint") : QStringLiteral("fx_focus_hint")));
}

}  // namespace quvrel
