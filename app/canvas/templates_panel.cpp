/*
 * Lays out the guide templates as tiles by group, with controls for the chosen one below. The
 * constructor builds the widgets once, mostly without texts; refresh fills in the texts, the
 * slider and the button actions, first at the end of the constructor and then at each change the
 * editor reports. Taps and slider moves go to the editor, and the panel keeps no copy of the
 * choice: painters and refresh read it back from there. A tile carries its template's key as a
 * property, by which tile and refresh identify it.
 */
#include "canvas/templates_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "base/bounded.h"
#include "canvas/guide_editor.h"
#include "canvas/guide_panel_parts.h"
#include "canvas/guide_templates.h"
#include "kit/app_palette.h"
#include "kit/box_decoration.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/flow_layout.h"
#include "kit/number_text.h"
#include "kit/panel_texts.h"
#include "kit/pressable_area.h"
#include "kit/slider_row.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// The workspace bounds the panel's height; within what it is given, the content scrolls.
constexpr double kUnbounded = 1e6;
// The preview, a gap of 6 and 30 for the label: 58 + 6 + 30 = 94.
constexpr int kTileHeight = TemplatesPanel::kPreviewHeight + 6 + 30;

TextStyle tileLabelStyle(bool selected) { return kitTextStyle(11, selected ? 600 : 400, AppPalette::current().ink); }

}  // namespace

// The range from 0.2 to 4 is 3.8 wide, so scale 1 lies at 0.8 / 3.8 = 0.21. Scales outside it stop
// at an end.
double templateSizePosition(double scale) { return bounded((scale - 0.2) / 3.8, 0.0, 1.0); }
// The inverse within the range: the middle, 0.5, gives 1.9 + 0.2 = 2.1.
double templateScaleAt(double position) { return bounded(position, 0.0, 1.0) * 3.8 + 0.2; }
QString templateSizeText(double scale) { return percentText(scale); }

QString templateGroupLabel(const UiText& texts, const QString& group) {
  return tableTextOr(texts, QStringLiteral("tpl_") + group, group);
}

QRectF TemplatesPanel::previewBox(QSize sheet) {
  // A sheet of no size shows as an upright A4.
  const double aspect = sheet.width() > 0 && sheet.height() > 0 ? double(sheet.width()) / sheet.height() : 1 / std::sqrt(2.0);
  const double w = std::min(double(kTileWidth), kPreviewHeight * aspect);
  // When the width limit applies, the height follows from it: a sheet of 2000 × 1000 would need
  // 116 across, so it becomes 90 × 45. An upright A4 keeps the full 58 and is about 41 wide.
  const double h = w < kPreviewHeight * aspect ? w / aspect : kPreviewHeight;
  return {(kTileWidth - w) / 2, (kPreviewHeight - h) / 2, w, h};
}

TemplatesPanel::TemplatesPanel(GuideEditor& editor, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, kUnbounded, Qt::AlignTop | Qt::AlignHCenter}, parent), editor_(editor) {
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  column_ = new QVBoxLayout(body);
  column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column_->setSpacing(0);
  title_ = new TextView(QString(), guidePanelTitleStyle(), body);
  column_->addWidget(title_);
  column_->addSpacing(4);
  gridHint_ = new PanelText(PanelText::Kind::panelNote, QString(), body);
  column_->addWidget(gridHint_);

  GuideEditor* e = &editor_;
  for (const char* group : kGroups) {
    column_->addSpacing(12);
    auto* label = new PanelText(PanelText::Kind::sectionCaption, QString(), body);
    groupLabels_.push_back(label);
    column_->addWidget(label);
    column_->addSpacing(6);
    auto* tiles = new QWidget(body);
    // Three tiles to a row, also beside the scroll bar of a panel taller than its room.
    auto* flow = new FlowLayout(tiles, 4, 10);
    for (const GuideTemplate& t : guideTemplates()) {
      if (t.group != QLatin1String(group)) continue;
      auto* tile = new PressableArea(tiles);
      // Three tiles take 270 of the 290 that the padding leaves (318 - 2 × 14); the rest is for
      // the gaps.
      tile->setFixedSize(kTileWidth, kTileHeight);
      // The tile's action and painter keep this pointer, so the entries of guideTemplates() have
      // to stay in place as long as the tiles live.
      const GuideTemplate* entry = &t;
      tile->setAction([e, entry] {
        e->chooseTemplate(e->templateKey() == entry->key ? std::nullopt : std::optional<QString>(entry->key));
      });
      tile->setFacePainter([this, entry](QPainter& p, const QRectF& box, bool hovered, bool) {
        const AppPalette& pal = AppPalette::current();
        const bool selected = editor_.templateKey() == entry->key;
        p.setRenderHint(QPainter::Antialiasing);
        const QSize sheet = editor_.canvasSize();
        const QRectF preview = previewBox(sheet).translated(box.topLeft());
        BoxDecoration d;
        d.fill = QColor(0xFF, 0xFF, 0xFF);
        d.radius = CornerRadii::all(4);
        d.border = Border::all(selected ? pal.accentStrong : hovered ? pal.lineStrong : pal.line, selected ? 1.5 : 1);
        // Painted before the preview, or this background would cover it.
        if (selected || hovered) {
          BoxDecoration under;
          under.fill = selected ? pal.accentPale : pal.hover;
          under.radius = CornerRadii::all(themeCornerRadius());
          paintBoxDecoration(p, box.adjusted(0, 0, 0, 0), under);
        }
        paintBoxDecoration(p, preview, d);
        // Clip and translation hold for the preview alone; the label below it is drawn after the
        // restore, in the tile's own coordinates and outside the clip.
        p.save();
        p.setClipRect(preview);
        p.translate(preview.topLeft());
        // The template is laid out for the real sheet size and painted into the small box. For a
        // sheet of no size, 2480 × 3508 has the A4 shape that previewBox falls back to.
        const QSizeF layoutSize = sheet.width() > 0 && sheet.height() > 0 ? QSizeF(sheet) : QSizeF(2480, 3508);
        TemplatePreviewPainter{entry, layoutSize}.paint(p, preview.size());
        p.restore();
        const UiText& texts = editor_.texts();
        const TextStyle style = tileLabelStyle(selected);
        const QString label = tableTextOr(texts, entry->labelKey, entry->key);
        const double top = box.top() + kPreviewHeight + 6;
        drawText(p, QPointF(box.left() + 2, top), clampToLines(label, style, box.width() - 4, 2), style,
                 box.width() - 4, Qt::AlignHCenter);
      });
      tile->setProperty("templateKey", t.key);
      tiles_.push_back(tile);
      flow->addWidget(tile);
    }
    column_->addWidget(tiles);
  }

  extraSlot_ = new QWidget(body);
  auto* extra = new QVBoxLayout(extraSlot_);
  extra->setContentsMargins(0, 12, 0, 0);
  extraSlot_->hide();
  column_->addWidget(extraSlot_);

  placing_ = new QWidget(body);
  auto* placing = new QVBoxLayout(placing_);
  placing->setContentsMargins(0, 14, 0, 0);
  placing->setSpacing(6);
  placingCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), placing_);
  placing->addWidget(placingCaption_);
  SliderRow::Options o;
  o.labelWidth = 70;
  // The slider works in positions from 0 to 1, the editor in scales; refresh converts the other
  // way with templateSizePosition.
  o.onChange = [e](double v) { e->setTemplateScale(templateScaleAt(v)); };
  size_ = new SliderRow(o, placing_);
  placing->addWidget(size_);
  auto* buttons = new QWidget(placing_);
  auto* buttonRow = new FlowLayout(buttons, 6, 6);
  move_ = new SecondaryButton({}, buttons);
  reset_ = new SecondaryButton({}, buttons);
  buttonRow->addWidget(move_);
  buttonRow->addWidget(reset_);
  placing->addWidget(buttons);
  placingHint_ = new PanelText(PanelText::Kind::panelNote, QString(), placing_);
  placing->addWidget(placingHint_);
  remove_ = new SecondaryButton({}, placing_);
  placing->addWidget(remove_, 0, Qt::AlignLeft);
  column_->addWidget(placing_);
  column_->addStretch(1);

  editor_.onChanged(this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { title_->setStyle(guidePanelTitleStyle()); });
  refresh();
  new HeightWatch(this, body, [this] { Q_EMIT naturalSizeChanged(); });
}

void TemplatesPanel::setExtraSection(QWidget* section) {
  auto* slot = static_cast<QVBoxLayout*>(extraSlot_->layout());
  // Deleting a layout item leaves its widget alive, so the old section is deleted separately. The
  // panel thus disposes of a section it replaces: the caller must not use it afterwards, nor pass
  // in the section already shown.
  while (QLayoutItem* item = slot->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (section) slot->addWidget(section);
  extraSlot_->setVisible(section != nullptr);
}

PressableArea* TemplatesPanel::tile(const QString& key) const {
  for (PressableArea* t : tiles_)
    if (t->property("templateKey").toString() == key) return t;
  return nullptr;
}

void TemplatesPanel::refresh() {
  const UiText& texts = editor_.texts();
  title_->setText(texts.textOr(QStringLiteral("templates"), QStringLiteral("Gabarits")));
  gridHint_->setPanelText(texts.text(QStringLiteral("tpl_grid_hint")));
  // Relies on the constructor having added one label per entry of kGroups, in the same order.
  for (std::size_t i = 0; i < groupLabels_.size(); ++i)
    groupLabels_[i]->setPanelText(templateGroupLabel(texts, QString::fromLatin1(kGroups[i])));
  for (PressableArea* t : tiles_) {
    // The lookup must find an entry for each tile's key, which the constructor took from
    // guideTemplates().
    const GuideTemplate* entry = findGuideTemplate(t->property("templateKey").toString());
    t->setLabel(tableTextOr(texts, entry->labelKey, entry->key));
    t->update();
  }

  GuideEditor* e = &editor_;
  const bool chosen = editor_.templateKey().has_value();
  placing_->setVisible(chosen);
  placingCaption_->setPanelText(texts.text(QStringLiteral("tpl_place")));
  const double scale = editor_.templateScale();
  size_->setLabel(texts.text(QStringLiteral("tpl_size")));
  size_->setValue(templateSizePosition(scale), templateSizeText(scale));
  const bool placing = editor_.templatePlacing();
  // The text follows the state as it is now, but the action asks the editor again when pressed, so
  // it flips the state of that moment.
  setButtonContent(move_, texts.text(placing ? QStringLiteral("tpl_placing") : QStringLiteral("tpl_move")),
                   QStringLiteral("deplacer"), [e] { e->setTemplatePlacing(!e->templatePlacing()); });
  setButtonContent(reset_, texts.text(QStringLiteral("tpl_reset")), QStringLiteral("pivoter"),
                   [e] { e->resetTemplatePlacement(); });
  placingHint_->setPanelText(
      texts.textOr(QStringLiteral("tpl_place_hint"), QStringLiteral("Touchez la feuille pour placer le gabarit")));
  // Clears the choice as a tap on the chosen tile does, and closes the menus as well.
  setButtonContent(remove_, texts.text(QStringLiteral("remove")), QStringLiteral("vider"), [e] {
    e->chooseTemplate(std::nullopt);
    e->closeMenus();
  });
}

}  // namespace quvrel
