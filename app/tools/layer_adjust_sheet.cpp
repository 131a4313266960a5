/*
 * Builds a foldable sheet of sliders, a check and two colour rows for trying adjustments on a
 * layer. The sheet stores no adjustment values: each control takes the editor's pending record, or
 * the neutral one, changes one field in a copy and hands the whole record to previewAdjust.
 * refresh() is the way back, putting the pending record, the texts and the button actions into the
 * widgets. The code here calls it on construction and on folding or unfolding; after other changes
 * the sheet's user has to call it.
 */
#include "tools/layer_adjust_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/ink_colour_row.h"
#include "kit/panel_texts.h"
#include "kit/pressable_area.h"
#include "kit/slider_row.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/themed_check_box.h"
#include "tools/layers_editor.h"

namespace quvrel {

namespace {

constexpr int kLabelWidth = 80, kRowHeight = 32, kApplyHeight = 34;

const AppPalette& pal() { return AppPalette::current(); }

// The header of the section: the title and a chevron, stronger while hovered.
class AdjustHeader : public PressableArea {
 public:
  explicit AdjustHeader(QWidget* parent) : PressableArea(parent) {
    setFixedHeight(16 + 16);
    // The painter reads title_ and open_ each time it runs, so setContent() only has to store them
    // and ask for a repaint.
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
      const TextStyle style = kitTextStyle(10.5, 600, hovered ? pal().ink : pal().muted);
      TextStyle spaced = style;
      spaced.letterSpacing = 1.05;
      // Measured with the same letter spacing that is drawn, so the size fits the text as it
      // appears.
      const QSizeF size = measureText(title_, spaced);
      drawText(p, QPointF(r.left(), r.center().y() - size.height() / 2), title_, spaced);
      paintIcon(p, QRectF(r.right() - 14, r.center().y() - 7, 14, 14),
                open_ ? QStringLiteral("chevronBas") : QStringLiteral("chevronHaut"), 14,
                hovered ? pal().ink : pal().muted);
    });
  }
  void setContent(const QString& title, bool open) {
    // Unchanged content returns early, so refresh() can call this freely without causing a
    // repaint.
    if (title_ == title && open_ == open) return;
    title_ = title;
    open_ = open;
    setLabel(title);
    update();
  }

 private:
  QString title_;
  bool open_ = false;
};

}  // namespace

LayerAdjustments neutralLayerAdjustments() {
  LayerAdjustments v;
  // The field is signed, so the cast keeps the bits and stores -16777216; refresh() casts back to
  // quint32 to get 0xFF000000.
  v.outlineColour = qint32(0xFF000000u);
  v.shadowColour = qint32(0xFF000000u);
  return v;
}

const std::array<AdjustSlider, kAdjustSliderCount>& adjustSliders() {
  using A = LayerAdjustments;
  // The constructor places rows by index in this table: 0 to 7 above the inversion, 8 with the
  // outline colour, 9 to 11 under the shadow heading. Moving an entry moves it to another part of
  // the sheet. Both shadow offsets share one text key and differ by their suffix.
  static const std::array<AdjustSlider, kAdjustSliderCount> sliders{{
      {"adj_hue", "Teinte", "", &A::hue, -180, 180, "°"},
      {"adj_brightness", "Luminosité", "", &A::brightness, -100, 100, ""},
      {"adj_contrast", "Contraste", "", &A::contrast, -100, 100, ""},
      {"adj_saturation", "Saturation", "", &A::saturation, -100, 100, ""},
      {"adj_blur", "Flou", "", &A::blur, 0, 30, " px"},
      {"adj_sharpen", "Netteté", "", &A::sharpen, 0, 100, ""},
      {"adj_noise", "Grain", "", &A::noise, 0, 100, ""},
      {"adj_threshold", "Seuil", "", &A::threshold, 0, 255, ""},
      {"adj_outline", "Contour", "", &A::outline, 0, 30, " px"},
      {"adj_shadow_offset", "Décalage", " X", &A::shadowX, -50, 50, " px"},
      {"adj_shadow_offset", "Décalage", " Y", &A::shadowY, -50, 50, " px"},
      {"adj_shadow_blur", "Flou de l’ombre", "", &A::shadowBlur, 0, 30, " px"},
  }};
  return sliders;
}

QString adjustSliderLabel(const AdjustSlider& slider, const UiText& texts) {
  return texts.textOr(QLatin1String(slider.key), QString::fromUtf8(slider.french)) + QString::fromUtf8(slider.labelSuffix);
}

// Needs max greater than min, as their difference is the divisor. A hue of 90 in -180..180 gives
// 270 / 360 = 0.75; a value outside the range is held at the nearer end.
double adjustSliderPosition(const AdjustSlider& slider, double value) {
  return std::clamp((value - slider.min) / (slider.max - slider.min), 0.0, 1.0);
}

// The inverse of adjustSliderPosition() within the range: hue at 0.75 gives -180 + 0.75 * 360 =
// 90.
double adjustSliderValue(const AdjustSlider& slider, double position) {
  return slider.min + std::clamp(position, 0.0, 1.0) * (slider.max - slider.min);
}

// Only the text is rounded. The record keeps its fraction, so a blur of 2.6 shows "3 px" and stays
// 2.6.
QString adjustValueText(const AdjustSlider& slider, double value) {
  // Half away from zero, and never "-0".
  const long rounded = std::lround(value);
  return QString::number(rounded) + QString::fromUtf8(slider.unit);
}

LayerAdjustSheet::LayerAdjustSheet(LayersEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  header_ = new AdjustHeader(this);
  header_->setAction([this] { setExpanded(!expanded_); });
  column->addWidget(header_);

  // Everything but the header lives in this one widget, so folding is a single change of
  // visibility.
  body_ = new QWidget(this);
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  const auto addSlider = [&](int index) {
    SliderRow::Options o;
    o.labelWidth = kLabelWidth;
    const AdjustSlider& s = adjustSliders()[std::size_t(index)];
    // The table entry is captured by copy and this closure outlives the constructor, while
    // addSlider itself, which captures by reference, is used only inside it.
    o.onChange = [this, s](double t) {
      // Starts from the whole pending record, so moving one slider keeps what the others have set.
      LayerAdjustments v = shown();
      v.*(s.field) = adjustSliderValue(s, t);
      preview(v);
    };
    auto* row = new SliderRow(o, body_);
    sliders_[std::size_t(index)] = row;
    body->addWidget(row);
  };
  for (int i = 0; i < 8; ++i) addSlider(i);

  body->addSpacing(6);
  invert_ = new PressableArea(body_);
  invert_->setFixedHeight(kRowHeight);
  auto* invertRow = new QHBoxLayout(invert_);
  invertRow->setContentsMargins(0, 0, 0, 0);
  invertRow->setSpacing(9);
  invertBox_ = new ThemedCheckBox(false, invert_);
  invertRow->addWidget(invertBox_, 0, Qt::AlignVCenter);
  auto* invertLabel = new TextView(QString(), kitTextStyle(12.5, 400, pal().ink), invert_);
  // refresh() finds the label by this name, so the two strings must stay the same.
  invertLabel->setObjectName(QStringLiteral("invertLabel"));
  invertRow->addWidget(invertLabel, 1, Qt::AlignVCenter);
  // Flips the flag in the record, not in the check box; the box follows at the next refresh().
  invert_->setAction([this] {
    LayerAdjustments v = shown();
    v.invert = !v.invert;
    preview(v);
  });
  body->addWidget(invert_);
  body->addSpacing(2);

  // A tap on a colour row takes the current colour for that field.
  const auto addColourRow = [&] {
    auto* row = new InkColourRow([this] { return editor_->colour(); }, body_);
    body->addWidget(row);
    return row;
  };
  addSlider(8);
  outlineColour_ = addColourRow();
  body->addSpacing(6);
  shadowHeading_ = new PanelText(PanelText::Kind::sectionCaption, QString(), body_);
  body->addWidget(shadowHeading_);
  for (int i = 9; i < 12; ++i) addSlider(i);
  shadowColour_ = addColourRow();
  body->addSpacing(4);
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), body_);
  body->addWidget(hint_);
  body->addSpacing(8);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  cancel_ = new SecondaryButton({}, body_);
  apply_ = new PrimaryButton({.compact = true}, body_);
  apply_->setFixedHeight(kApplyHeight);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(apply_, 1);
  body->addLayout(buttons);
  column->addWidget(body_);
  // Hidden to match expanded_, which starts false. The refresh() that follows then fills in the
  // header alone.
  body_->setVisible(false);
  refresh();
}

// With no adjustment pending the controls show neutral values, and the first change is made on top
// of those.
LayerAdjustments LayerAdjustSheet::shown() const {
  return editor_->pendingAdjustments().value_or(neutralLayerAdjustments());
}

void LayerAdjustSheet::preview(LayerAdjustments values) { editor_->previewAdjust(values); }

// refresh() leaves the body alone while it is folded, so unfolding has to bring it up to date
// here.
void LayerAdjustSheet::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  body_->setVisible(expanded);
  refresh();
}

void LayerAdjustSheet::refresh() {
  const UiText& texts = editor_->texts();
  // The header is held as a PressableArea because AdjustHeader is local to this file. The cast
  // holds because the constructor creates that very type.
  static_cast<AdjustHeader*>(header_)->setContent(
      texts.textOr(QStringLiteral("layer_adjust"), QStringLiteral("Retoucher le calque")), expanded_);
  if (!expanded_) return;
  const LayerAdjustments v = shown();
  const bool pending = editor_->pendingAdjustments().has_value();
  for (int i = 0; i < kAdjustSliderCount; ++i) {
    const AdjustSlider& s = adjustSliders()[std::size_t(i)];
    SliderRow* row = sliders_[std::size_t(i)];
    row->setLabel(adjustSliderLabel(s, texts));
    // Both the position and the text come from the same field, so they cannot disagree: a
    // brightness of 0 puts the slider at 0.5 with the text "0".
    row->setValue(adjustSliderPosition(s, v.*(s.field)), adjustValueText(s, v.*(s.field)));
  }
  invertBox_->setChecked(v.invert);
  const QString invertText = texts.textOr(QStringLiteral("adj_invert"), QStringLiteral("Inverser les couleurs"));
  invert_->setLabel(invertText);
  auto* invertLabel = invert_->findChild<TextView*>(QStringLiteral("invertLabel"));
  invertLabel->setText(invertText);
  invertLabel->setStyle(kitTextStyle(12.5, 400, pal().ink));  // the palette's ink, dark or light
  const QString takeInk = texts.text(QStringLiteral("lettering_take_ink"));
  // Makes the handler for one colour field. The field pointer is captured by value because the
  // handler is called long after this function has returned.
  const auto take = [this](qint32 LayerAdjustments::*field) {
    return [this, field](quint32 ink) {
      LayerAdjustments values = shown();
      values.*field = qint32(ink);
      preview(values);
    };
  };
  outlineColour_->setContent(texts.textOr(QStringLiteral("adj_outline"), QStringLiteral("Contour")), takeInk,
                             quint32(v.outlineColour), take(&LayerAdjustments::outlineColour));
  shadowColour_->setContent(texts.textOr(QStringLiteral("adj_shadow"), QStringLiteral("Ombre portée")), takeInk,
                            quint32(v.shadowColour), take(&LayerAdjustments::shadowColour));
  static_cast<PanelText*>(shadowHeading_)
      ->setPanelText(texts.textOr(QStringLiteral("adj_shadow"), QStringLiteral("Ombre portée")));
  static_cast<PanelText*>(hint_)->setPanelText(texts.textOr(
      QStringLiteral("layer_adjust_hint"),
      QStringLiteral("Le seuil nettoie un crayonné : le gris pâle s’efface, le trait devient franc.")));
  // With nothing pending both buttons get an empty action, as there is nothing to cancel or apply.
  // They are set again on each refresh of the unfolded sheet, so they follow the pending state.
  cancel_->setOptions({.label = texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                       .action = pending ? PressableArea::Action([this] { editor_->cancelLayerAdjust(); })
                                         : PressableArea::Action()});
  apply_->setOptions({.label = texts.textOr(QStringLiteral("sheet_apply"), QStringLiteral("Appliquer")),
                      .action = pending ? PressableArea::Action([this] { editor_->applyLayerAdjust(); })
                                        : PressableArea::Action(),
                      .compact = true});
  apply_->setAccessibleName(texts.textOr(QStringLiteral("palette_done"), QStringLiteral("Terminé")));
}

}  // namespace quvrel
