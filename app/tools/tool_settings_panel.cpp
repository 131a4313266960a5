/*
 * Shows the settings of the current tool in a popover: a header with its tip and name, above one
 * of four pages (a hint, the brush, the fill or the gradient). All pages are built once, empty of
 * text, and refresh() picks the page for the tool and fills it from the editor. Sliders and chips
 * never keep a value of their own here: they send it to the editor, whose notification calls
 * refresh() and brings the stored value back. Slider positions are shares, so each setting needs a
 * pair of conversions, one in the build method and its inverse in the refresh method.
 * naturalSizeChanged() is emitted when a page or the screentone sliders appear or disappear.
 */
#include "tools/tool_settings_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "kit/app_palette.h"
#include "kit/brush_tip_icon.h"
#include "kit/choice_rows.h"
#include "kit/flow_layout.h"
#include "kit/panel_texts.h"
#include "kit/slider_row.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_settings_editor.h"

namespace quvrel {

namespace tool_sliders {
// The slider has 18 steps of 5 degrees, from 0 to 90. A position of 0.52 gives 9.36, rounded to 9,
// hence 45 degrees; 0.53 gives 9.54, rounded to 10, hence 50.
double toneAngle(double p) { return std::round(18 * p) * 5; }
}  // namespace tool_sliders

QString brushFitText(double fit) {
  // A fit of 0 is shown as a dash rather than as a length; 2.5 reads "2.5 px".
  return fit > 0 ? QString::number(fit, 'f', 1) + QStringLiteral(" px") : QStringLiteral("—");
}

QString screentoneLabel(const UiText& texts, const QString& pattern) {
  static const QHash<QString, QString> keys{
      {QStringLiteral("aucune"), QStringLiteral("fill_solid")},   {QStringLiteral("points"), QStringLiteral("tone_dots")},
      {QStringLiteral("hachures"), QStringLiteral("tone_lines")}, {QStringLiteral("croisees"), QStringLiteral("tone_cross")},
      {QStringLiteral("grain"), QStringLiteral("tone_grain")},    {QStringLiteral("hexagones"), QStringLiteral("tone_hex")},
      {QStringLiteral("etoiles"), QStringLiteral("tone_stars")},  {QStringLiteral("croisillons"), QStringLiteral("tone_plus")},
      {QStringLiteral("grille"), QStringLiteral("tone_grid")},    {QStringLiteral("losanges"), QStringLiteral("tone_diamonds")},
      {QStringLiteral("vagues"), QStringLiteral("tone_waves")},
  };
  // A pattern that the table does not list serves as its own key and as its own default, so a
  // screentone unknown here still gets a name.
  return tableTextOr(texts, keys.value(pattern, pattern), pattern);
}

namespace {

QString percentText(double share) { return QString::number(std::lround(share * 100)) + QStringLiteral(" %"); }

// A row of chips taking equal shares of the width, 6 apart.
QHBoxLayout* chipRow(std::initializer_list<QWidget*> chips) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  for (QWidget* chip : chips) row->addWidget(chip, 1);
  return row;
}

// The row starts without label or value; the refresh methods supply both.
SliderRow* slider(QWidget* parent, std::function<void(double)> onChange) {
  SliderRow::Options o;
  o.onChange = std::move(onChange);
  return new SliderRow(o, parent);
}

// Sets the fill settings with one edit applied to them.
using FillChange = std::function<void(std::function<void(FillOptions&)>)>;
// Turns a small edit into a full update of the fill settings. The editor is held by pointer, so
// the returned function is usable only as long as the editor lives.
FillChange fillChange(ToolSettingsEditor& editor) {
  ToolSettingsEditor* e = &editor;
  return [e](std::function<void(FillOptions&)> edit) {
    // The settings are read when the control is used, not when it is built, so an edit changes its
    // own field and keeps what other controls have stored since. The copy is needed because fill()
    // gives a constant reference.
    FillOptions f = e->fill();
    edit(f);
    e->setFill(f);
  };
}

QVBoxLayout* pageColumn(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  return column;
}

}  // namespace

OptionChip::OptionChip(QWidget* parent) : PressableArea(parent) {
  setFixedHeight(34);
  // The chip may grow sideways, which lets chipRow() share out the width, while its height stays
  // at 34.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OptionChip::setChip(const QString& label, bool selected) {
  if (text_ == label && selected_ == selected) return;
  // The accessible label and the tip depend on the text alone, so a mere change of selection
  // leaves them as they are.
  if (text_ != label) {
    setLabel(label);
    setTip(label);
  }
  text_ = label;
  selected_ = selected;
  update();
}

void OptionChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ToggleChipLook look = toggleChipLook(selected_, faceHovered());
  BoxDecoration d = look.box;
  d.radius = CornerRadii::all(themeScaledSize(9));
  // The look's border colour is kept, but its width is set to 1 in both states, so selecting a
  // chip does not thicken its outline.
  d.border = Border::all(d.border.top.colour, 1);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintBoxDecoration(p, box, d);
  const TextStyle style = kitTextStyle(12.5, 500, look.label);
  // Taking 12 off leaves at least 6 free on each side of the text; a longer label is shortened.
  const QString line = elidedLine(text_, style, box.width() - 12);
  const QSizeF size = measureText(line, style);
  drawText(p, QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), line, style);
}

// The height adds up the 46 picture, a gap of 3 and a text line of 16. paintEvent() relies on the
// same sum when it draws the label at 49.
TonePatternTile::TonePatternTile(QWidget* parent) : PressableArea(parent) { setFixedSize(66, 46 + 3 + 16); }

void TonePatternTile::setTile(const QString& label, const QImage* image, bool selected) {
  // A null pointer stands for a picture that is not ready and becomes a null image. The tile keeps
  // its own QImage, which shares the pixels, so it does not depend on the caller's pointer
  // afterwards.
  const QImage shown = image ? *image : QImage();
  if (label_ != label) {
    setLabel(label);
    setTip(label);
  }
  label_ = label;
  selected_ = selected;
  image_ = shown;
  update();
}

void TonePatternTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const QRectF box((width() - 46) / 2.0, 0, 46, 46);
  BoxDecoration d;
  d.fill = themePaperColour();
  d.radius = CornerRadii::all(themeScaledSize(9));
  // Selection outranks hovering: a selected tile keeps the accent colour and the 1.5 outline
  // whether or not the pointer is on it.
  d.border = Border::all(selected_ ? themeAccentColour() : faceHovered() ? pal.lineStrong : pal.line, selected_ ? 1.5 : 1);
  paintBoxDecoration(p, box, d);
  // Without a picture the tile still shows its paper and border, so the grid keeps its form while
  // swatches render.
  if (!image_.isNull()) {
    QPainterPath clip;
    // The inset equals the widest border, 1.5, so the swatch does not cover the outline that was
    // painted before it.
    clip.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    // The clip must end with the swatch; left in place, it would cut away the label, which lies
    // below the box.
    p.save();
    p.setClipPath(clip);
    p.drawImage(box, image_);
    p.restore();
  }
  const TextStyle style = kitTextStyle(10.5, selected_ ? 600 : 400, selected_ ? themeAccentColour() : pal.inkSoft);
  const QString line = elidedLine(label_, style, width());
  const QSizeF size = measureText(line, style);
  drawText(p, QPointF((width() - size.width()) / 2, 49), line, style);
}

StrokeSampleView::StrokeSampleView(QWidget* parent) : QWidget(parent) { setFixedHeight(60); }

void StrokeSampleView::setImage(const QImage* image) {
  const QImage next = image ? *image : QImage();
  // The cache key identifies the image's contents without comparing pixels. Refreshes that bring
  // the same sample, or again none, stop here and cause no repaint.
  if (next.cacheKey() == image_.cacheKey() && next.isNull() == image_.isNull()) return;
  image_ = next;
  update();
}

void StrokeSampleView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The sample is fitted whole, without distortion, and centred. An image of 400 × 200 in a view
  // of 300 × 60 becomes 120 × 60, with 90 free on each side.
  QSizeF size = QSizeF(image_.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
  p.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), image_);
}

CurrentPageStack::CurrentPageStack(QWidget* parent) : QStackedWidget(parent) {
  // The size hints below depend on the page in front, so the surrounding layout has to ask for
  // them again when it changes.
  connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

// QStackedWidget would answer with the largest of its pages; taking the current one alone lets the
// panel shrink for a short hint.
QSize CurrentPageStack::sizeHint() const {
  const QWidget* page = currentWidget();
  return page ? page->sizeHint() : QSize();
}

// The inherited minimum would again come from all pages, and a hidden tall page would hold the
// panel open.
QSize CurrentPageStack::minimumSizeHint() const { return {0, 0}; }

// The height comes from the page itself if it depends on the width, else from its layout, else
// from its plain size hint. Like sizeHint(), it looks at the current page alone and copes with an
// empty stack.
int CurrentPageStack::heightForWidth(int width) const {
  const QWidget* page = currentWidget();
  if (!page) return 0;
  if (page->hasHeightForWidth()) return page->heightForWidth(width);
  if (page->layout() && page->layout()->hasHeightForWidth()) return page->layout()->totalHeightForWidth(width);
  return page->sizeHint().height();
}

ToolSettingsPanel::ToolSettingsPanel(ToolSettingsEditor& editor, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, 1e6, Qt::AlignTop | Qt::AlignLeft}, parent), editor_(editor) {
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(10);
  // The tip's upper part, in a 54 × 44 box.
  auto* tipBox = new QWidget(body);
  // The tip is 34 × 57 and sits 10 from the left, which centres it in 54. Being a child of the
  // box, it is cut at 44, so its lowest 13 pixels do not show.
  tipBox->setFixedSize(54, 44);
  tip_ = new BrushTipIcon(editor_.currentTool(), 34, 57, QColor::fromRgba(editor_.colour()), tipBox);
  tip_->move(10, 0);
  header->addWidget(tipBox, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setContentsMargins(0, 0, 0, 0);
  titles->setSpacing(0);
  title_ = new TextView(QString(), panelTitleStyle(), body);
  subtitle_ = new PanelText(PanelText::Kind::panelNote, QString(), body);
  titles->addWidget(title_);
  titles->addWidget(subtitle_);
  header->addLayout(titles, 1);
  column->addLayout(header);
  column->addSpacing(12);

  // refresh() uses the Page values as indexes into this stack, so the pages must be added in the
  // order of that enumeration.
  stack_ = new CurrentPageStack(body);
  stack_->addWidget(buildHintPage());
  stack_->addWidget(buildBrushPage());
  stack_->addWidget(buildFillPage());
  stack_->addWidget(buildGradientPage());
  column->addWidget(stack_);
  column->addStretch(1);

  // The first refresh() and every later one write to widgets of all pages, so both come after the
  // pages have been built.
  editor_.onChanged(this, [this] { refresh(); });
  // The title was given its style as a value at construction, so a theme change has to hand it a
  // new one.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { title_->setStyle(panelTitleStyle()); });
  refresh();
}

// One text serves the cursor, the lettering tools, the eyedropper and the selections; refresh()
// swaps its wording.
QWidget* ToolSettingsPanel::buildHintPage() {
  auto* page = new QWidget;
  auto* column = pageColumn(page);
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), page);
  column->addWidget(hint_);
  return page;
}

QWidget* ToolSettingsPanel::buildBrushPage() {
  auto* page = new QWidget;
  auto* column = pageColumn(page);
  // The callbacks capture this pointer and write to the editor only. They change no widget, since
  // the editor's notification does that through refreshBrush().
  ToolSettingsEditor* e = &editor_;
  sample_ = new StrokeSampleView(page);
  column->addWidget(sample_);
  size_ = slider(page, [e](double p) { e->setBrushSize(tool_sliders::brushSize(p)); });
  // Opacity is already a share from 0 to 1, so the position passes unchanged, unlike the three
  // other sliders of this page.
  opacity_ = slider(page, [e](double p) { e->setBrushOpacity(p); });
  stabilizer_ = slider(page, [e](double p) { e->setBrushStabilizer(tool_sliders::stabilizer(p)); });
  fit_ = slider(page, [e](double p) { e->setBrushFit(tool_sliders::fit(p)); });
  stabilizerHint_ = new PanelText(PanelText::Kind::panelNote, QString(), page);
  fitHint_ = new PanelText(PanelText::Kind::panelNote, QString(), page);
  column->addWidget(size_);
  column->addWidget(opacity_);
  column->addSpacing(14);
  column->addWidget(stabilizer_);
  column->addWidget(stabilizerHint_);
  column->addSpacing(14);
  column->addWidget(fit_);
  column->addWidget(fitHint_);
  return page;
}

QWidget* ToolSettingsPanel::buildFillPage() {
  auto* page = new QWidget;
  auto* column = pageColumn(page);
  // Each callback below holds its own copy of this function, which is why it may be a local
  // variable here.
  const FillChange change = fillChange(editor_);
  sourceCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), page);
  column->addWidget(sourceCaption_);
  for (int i = 0; i < 2; ++i) {
    source_[i] = new OptionChip(page);
    // The capture fixes the chip's meaning while the loop runs: the first chip stores true for all
    // layers, the second false. refreshFill() selects them in the same order.
    source_[i]->setAction([change, all = i == 0] { change([all](FillOptions& f) { f.allLayers = all; }); });
  }
  column->addLayout(chipRow({source_[0], source_[1]}));
  sourceHint_ = new PanelText(PanelText::Kind::panelNote, QString(), page);
  column->addWidget(sourceHint_);
  tolerance_ = slider(page, [change](double p) { change([p](FillOptions& f) { f.tolerance = tool_sliders::tolerance(p); }); });
  gap_ = slider(page, [change](double p) { change([p](FillOptions& f) { f.gap = tool_sliders::fillGap(p); }); });
  gapHint_ = new PanelText(PanelText::Kind::panelNote, QString(), page);
  column->addWidget(tolerance_);
  column->addWidget(gap_);
  column->addWidget(gapHint_);
  column->addSpacing(8);
  toneCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), page);
  column->addWidget(toneCaption_);
  // The box stays empty until refreshFill(), because the list of screentones belongs to the
  // editor.
  toneBox_ = new QWidget(page);
  toneFlow_ = new FlowLayout(toneBox_, 6, 6);
  column->addWidget(toneBox_);
  toneScale_ = slider(page, [change](double p) { change([p](FillOptions& f) { f.toneScale = tool_sliders::toneScale(p); }); });
  toneWeight_ = slider(page, [change](double p) { change([p](FillOptions& f) { f.toneWeight = p; }); });
  // The angle is stored in whole steps of 5 degrees, so the handle returns to the nearest step
  // when refreshFill() sets it again.
  toneAngle_ = slider(page, [change](double p) { change([p](FillOptions& f) { f.toneAngle = tool_sliders::toneAngle(p); }); });
  column->addWidget(toneScale_);
  column->addWidget(toneWeight_);
  column->addWidget(toneAngle_);
  return page;
}

QWidget* ToolSettingsPanel::buildGradientPage() {
  auto* page = new QWidget;
  auto* column = pageColumn(page);
  // The gradient's choices live in the same FillOptions as the bucket's, so both pages edit one
  // shared record.
  const FillChange change = fillChange(editor_);
  shapeCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), page);
  column->addWidget(shapeCaption_);
  for (int i = 0; i < 2; ++i) {
    shape_[i] = new OptionChip(page);
    // The two pairs count in opposite directions: the radial shape is the second chip, the
    // transparent end is the first. refreshGradient() must keep the same indexes.
    shape_[i]->setAction([change, radial = i == 1] { change([radial](FillOptions& f) { f.gradientRadial = radial; }); });
    end_[i] = new OptionChip(page);
    end_[i]->setAction([change, clear = i == 0] { change([clear](FillOptions& f) { f.gradientToTransparent = clear; }); });
  }
  column->addLayout(chipRow({shape_[0], shape_[1]}));
  column->addSpacing(8);
  endCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), page);
  column->addWidget(endCaption_);
  column->addLayout(chipRow({end_[0], end_[1]}));
  column->addSpacing(8);
  gradientHint_ = new PanelText(PanelText::Kind::panelNote, QString(), page);
  column->addWidget(gradientHint_);
  return page;
}

void ToolSettingsPanel::refresh() {
  const UiText& texts = editor_.texts();
  const QString& tool = editor_.currentTool();
  tip_->setTip(tool);
  tip_->setColour(QColor::fromRgba(editor_.colour()));
  title_->setText(editor_.toolLabel(tool));
  subtitle_->setPanelText(tableTextOr(texts, QStringLiteral("brush_settings"), QStringLiteral("Réglages du pinceau")));

  // The page in front is remembered so that the end of this method can tell whether the panel's
  // natural size may have changed with it.
  const int before = stack_->currentIndex();
  // A value here means that the tool has nothing to set and gets the hint page; an empty optional
  // leaves the choice to the branches below.
  std::optional<QString> hint;
  if (tool == tool_ids::cursor)
    hint = texts.text(QStringLiteral("cursor_hint"));
  else if (isLetteringTool(tool))
    hint = texts.text(QStringLiteral("lettering_hint"));
  else if (tool == tool_ids::eyedropper)
    hint = tableTextOr(texts, QStringLiteral("pick_hint"), QStringLiteral("Touche la feuille pour prélever une couleur."));
  else if (isSelectionTool(tool))
    hint = tableTextOr(texts, QStringLiteral("sel_taken"), QStringLiteral("Sélection — glisse-la, ou tire ses poignées."));
  if (hint) {
    hint_->setPanelText(*hint);
    stack_->setCurrentIndex(int(Page::hint));
  } else if (tool == tool_ids::gradient) {
    // Each page is filled before it is raised, so the new size hint is taken from the current
    // texts and not from those of its last showing.
    refreshGradient();
    stack_->setCurrentIndex(int(Page::gradient));
  } else if (tool == tool_ids::fill) {
    refreshFill();
    stack_->setCurrentIndex(int(Page::fill));
  } else {
    // Whatever no earlier branch claimed is treated as a brush, which takes in erasers and
    // imported brushes without naming them.
    refreshBrush();
    stack_->setCurrentIndex(int(Page::brush));
  }
  if (before != stack_->currentIndex()) Q_EMIT naturalSizeChanged();
}

void ToolSettingsPanel::refreshBrush() {
  const UiText& texts = editor_.texts();
  const BrushSettings b = editor_.currentBrushSettings();
  // The editor may return null while the sample renders; the view then draws nothing but keeps its
  // fixed height, so the sliders below do not jump.
  sample_->setImage(editor_.brushSampleImage());
  size_->setLabel(tableTextOr(texts, QStringLiteral("size"), QStringLiteral("Taille")));
  // The handle follows the exact size and only the text is rounded: 12.4 reads "12 px".
  size_->setValue(tool_sliders::brushSizePosition(b.size), QString::number(std::lround(b.size)) + QStringLiteral(" px"));
  opacity_->setLabel(tableTextOr(texts, QStringLiteral("opacity"), QStringLiteral("Opacité")));
  opacity_->setValue(b.opacity, percentText(b.opacity));
  stabilizer_->setLabel(tableTextOr(texts, QStringLiteral("stabilizer"), QStringLiteral("Stabilisateur")));
  // Stored from 0 to 100 and shown as a share: 35 puts the handle at 0.35.
  stabilizer_->setValue(b.stabilizer / 100, QString::number(std::lround(b.stabilizer)));
  stabilizerHint_->setPanelText(tableTextOr(texts, QStringLiteral("stabilizer_hint"),
                                            QStringLiteral("Efface les tremblements de la main ; le trait suit avec un léger retard.")));
  fit_->setLabel(texts.text(QStringLiteral("brush_fit")));
  // The slider spans 0 to 10, so a fit of 2.5 stands at 0.25.
  fit_->setValue(b.fit / 10, brushFitText(b.fit));
  fitHint_->setPanelText(texts.text(QStringLiteral("brush_fit_hint")));
}

void ToolSettingsPanel::refreshFill() {
  const UiText& texts = editor_.texts();
  const FillOptions& f = editor_.fill();
  sourceCaption_->setPanelText(tableTextOr(texts, QStringLiteral("fill_source"), QStringLiteral("Le pot regarde")));
  // Both chips read the same flag, one of them negated, so exactly one is selected.
  source_[0]->setChip(tableTextOr(texts, QStringLiteral("fill_source_all"), QStringLiteral("Tous les calques")), f.allLayers);
  source_[1]->setChip(tableTextOr(texts, QStringLiteral("fill_source_layer"), QStringLiteral("Ce calque")), !f.allLayers);
  sourceHint_->setPanelText(tableTextOr(
      texts, QStringLiteral("fill_source_hint"),
      QStringLiteral("Avec « tous les calques », on colorie sous un trait dessiné ailleurs : l’encrage sert de bord, la "
                     "couleur se pose sur le calque en cours.")));
  tolerance_->setLabel(tableTextOr(texts, QStringLiteral("tolerance"), QStringLiteral("Tolérance")));
  // The full track stands for 120, so a tolerance of 30 sits at 0.25. This divisor and the 24 of
  // the gap below must match the conversions used by the sliders' callbacks.
  tolerance_->setValue(f.tolerance / 120, QString::number(std::lround(f.tolerance)));
  gap_->setLabel(texts.text(QStringLiteral("fill_gap")));
  gap_->setValue(f.gap / 24, QString::number(std::lround(f.gap)) + QStringLiteral(" px"));
  gapHint_->setPanelText(texts.text(QStringLiteral("fill_gap_hint")));
  toneCaption_->setPanelText(tableTextOr(texts, QStringLiteral("screentone"), QStringLiteral("Trame")));

  const QStringList& patterns = editor_.screentoneIds();
  ToolSettingsEditor* e = &editor_;
  // Tiles are added when the list grows and are not destroyed when it shrinks. Going from 11
  // patterns to 9 hides the last two, ready for later use.
  while (tones_.size() < std::size_t(patterns.size())) {
    auto* tile = new TonePatternTile(toneBox_);
    toneFlow_->addWidget(tile);
    tones_.push_back(tile);
  }
  for (std::size_t i = 0; i < tones_.size(); ++i) {
    const bool used = i < std::size_t(patterns.size());
    tones_[i]->setVisible(used);
    if (!used) continue;
    const QString pattern = patterns[qsizetype(i)];
    // The action is set again on each refresh, because a reused tile may now stand for another
    // pattern. The pattern is captured by value, as the editor's list can change before the click.
    tones_[i]->setAction([e, pattern] {
      FillOptions next = e->fill();
      next.screentone = pattern;
      e->setFill(next);
    });
    // A swatch that is still rendering comes back as null and shows as bare paper until a later
    // refresh finds it.
    tones_[i]->setTile(screentoneLabel(texts, pattern), e->tonePreviewImage(pattern), f.screentone == pattern);
  }

  // Without a screentone, scale, weight and angle have no effect to adjust, so their sliders are
  // hidden.
  const bool toned = f.screentone != QLatin1String("aucune");
  // Visibility is asked relative to the panel, so a panel that is itself not on screen does not
  // count as having its sliders hidden. It has to be read before the three calls that change it.
  const bool wasToned = toneScale_->isVisibleTo(this);
  toneScale_->setVisible(toned);
  toneWeight_->setVisible(toned);
  toneAngle_->setVisible(toned);
  toneScale_->setLabel(tableTextOr(texts, QStringLiteral("tone_scale"), QStringLiteral("Échelle")));
  // The scale runs from 0.5 over a span of 3.5, up to 4: a scale of 1.2 stands at 0.7 / 3.5 = 0.2.
  toneScale_->setValue((f.toneScale - 0.5) / 3.5, QString::number(f.toneScale, 'f', 1));
  toneWeight_->setLabel(tableTextOr(texts, QStringLiteral("tone_weight"), QStringLiteral("Épaisseur")));
  toneWeight_->setValue(f.toneWeight, QString::number(std::lround(100 * f.toneWeight)));
  toneAngle_->setLabel(texts.text(QStringLiteral("tone_angle")));
  // A quarter turn is the whole track, so 45 degrees stands at 0.5.
  toneAngle_->setValue(f.toneAngle / 90, QString::number(std::lround(f.toneAngle)) + QStringLiteral("°"));
  // Three rows have appeared or gone while the page stayed the same, a case that the page
  // comparison in refresh() does not notice.
  if (wasToned != toned) Q_EMIT naturalSizeChanged();
}

// Only texts and selections change here, never the number of visible rows, so no size signal is
// needed.
void ToolSettingsPanel::refreshGradient() {
  const UiText& texts = editor_.texts();
  const FillOptions& f = editor_.fill();
  shapeCaption_->setPanelText(tableTextOr(texts, QStringLiteral("gradient_shape"), QStringLiteral("Forme du dégradé")));
  shape_[0]->setChip(tableTextOr(texts, QStringLiteral("gradient_linear"), QStringLiteral("Linéaire")), !f.gradientRadial);
  shape_[1]->setChip(tableTextOr(texts, QStringLiteral("gradient_radial"), QStringLiteral("Radial")), f.gradientRadial);
  endCaption_->setPanelText(tableTextOr(texts, QStringLiteral("gradient_end"), QStringLiteral("Il finit")));
  end_[0]->setChip(tableTextOr(texts, QStringLiteral("gradient_to_clear"), QStringLiteral("En transparence")),
                   f.gradientToTransparent);
  end_[1]->setChip(tableTextOr(texts, QStringLiteral("gradient_to_previous"), QStringLiteral("Vers la couleur d’avant")),
                   !f.gradientToTransparent);
  gradientHint_->setPanelText(tableTextOr(
      texts, QStringLiteral("gradient_hint"),
      QStringLiteral("Glissez sur la feuille : la couleur part du premier point. Avec la transparence verrouillée, le "
                     "dégradé ne tombe que sur le dessin.")));
}

}  // namespace quvrel
