/*
 * Builds the colour panel and keeps it in step with the editor. Input from the wheel, sliders,
 * swatches and hex field reaches setHsv, directly or through applyColour, which stores the HSV,
 * sends the rounded colour to the editor and redraws. Changes made elsewhere arrive through
 * onEditorChanged. The editor holds the colour itself, while hsv_ holds the hue and precision that
 * a 32-bit colour loses; lastColour_ tells whether the two still belong together. The refresh
 * methods update existing widgets and rebuild the tabs, the mode toggle and the kept grid when
 * their contents change.
 */
#include "tools/colour_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/field_box.h"
#include "kit/paint_box.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/value_controls.h"
#include "tools/colour_editor.h"
#include "tools/colour_wheel.h"
#include "tools/kept_colours.h"

namespace quvrel {

namespace {


// Read from the theme at each call, so refreshTexts can give the captions their new style after a
// theme change.
TextStyle captionStyle() { return themedTextLabel(QString(), 12.5).style; }

TextView* caption(QWidget* parent) { return new TextView(QString(), captionStyle(), parent); }

// Sets what differs only: each change of a text view lays the column out again.
void setTextView(TextView* view, const QString& text, const TextStyle& style) {
  if (!(view->style() == style)) view->setStyle(style);
  if (view->text() != text) view->setText(text);
}

// The text is transformed before setTextView compares it, since the view holds the transformed
// form.
void setCaption(TextView* view, const QString& text) { setTextView(view, labelTextTransform(text), captionStyle()); }

std::vector<QColor> coloursOf(const QList<quint32>& values) {
  std::vector<QColor> out;
  for (quint32 v : values) out.push_back(colourOf(v));
  return out;
}

std::vector<QColor> paletteColours() {
  std::vector<QColor> out;
  for (quint32 v : colourPalette()) out.push_back(colourOf(v));
  return out;
}

// A tinted tray behind the page tabs.
class TabTray : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d;
    // Palette and scale are read while painting, so a repaint is enough to follow the theme.
    d.fill = AppPalette::current().sunken;
    d.radius = CornerRadii::all(themeScaledSize(10));
    paintBoxDecoration(p, QRectF(rect()), d);
  }
};

// A swatch grid paints the rings of its edge cells on its parent, beyond its own box: the pages
// reach that far past their content, into the column's padding.
constexpr int kRingRoom = 5;

// The row has no parent yet; the layout it is added to takes ownership.
QHBoxLayout* rowOf(int spacing) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

}  // namespace

// The workspace bounds the panel's height; within whatever it is given, the content scrolls.
constexpr double kUnbounded = 1e6;

// The base class is built before the members, so content() can already be called to set column_.
ColorPicker::ColorPicker(ColourEditor* editor, KeptColours* kept, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 0, kUnbounded, Qt::AlignTop | Qt::AlignHCenter}, parent),
      editor_(editor),
      kept_(kept),
      column_(content()) {
  column_->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(column_);
  // The column gives up 5 of its 14 at the sides and the pages add them back: 9 + 5 = 14, so
  // content still starts at kPadding while the swatch rings have room inside the page.
  v->setContentsMargins(kPadding - kRingRoom, kPadding, kPadding - kRingRoom, kPadding);
  v->setSpacing(14);

  // Page tabs.
  auto* tray = new TabTray(column_);
  // Stays empty until refreshTexts makes the tabs, whose labels depend on the language; modeHost_
  // below works the same way.
  tabsHost_ = new QHBoxLayout(tray);
  tabsHost_->setContentsMargins(0, 0, 0, 0);
  auto* trayRow = rowOf(0);
  trayRow->setContentsMargins(kRingRoom, 0, kRingRoom, 0);
  trayRow->addWidget(tray);
  v->addLayout(trayRow);

  // Wheel page.
  wheelPage_ = new QWidget(column_);
  auto* wheelColumn = new QVBoxLayout(wheelPage_);
  wheelColumn->setContentsMargins(kRingRoom, 0, kRingRoom, 0);
  wheelColumn->setSpacing(14);
  {
    auto* top = rowOf(12);
    // The painter asks for the colour when it paints, so refreshColour needs no more than an
    // update() here.
    preview_ = new PaintBox(QSize(58, 58), [this](QPainter& p, QSizeF s) {
      BoxDecoration d;
      d.fill = currentColour();
      d.radius = CornerRadii::all(themeScaledSize(12));
      d.border = Border::all(withAlpha(AppPalette::current().ink, 0.1), 1);
      p.setRenderHint(QPainter::Antialiasing);
      paintBoxDecoration(p, QRectF(QPointF(0, 0), s), d);
    }, wheelPage_);
    preview_->setFixedSize(58, 58);
    top->addWidget(preview_, 0, Qt::AlignTop);
    auto* harmonies = new QVBoxLayout;
    harmonies->setContentsMargins(0, 0, 0, 0);
    harmonies->setSpacing(4);
    analogousCaption_ = caption(wheelPage_);
    // A click on a swatch has no drag end to follow it, so the colour is remembered at once.
    const auto pick = [this](QColor c) { applyColour(c, std::nullopt, true); };
    const ColourHarmonies h = colourHarmonies(currentColour());
    analogous_ = new SwatchRow(h.analogous, 18, 5, 3, pick, wheelPage_);
    shadesCaption_ = caption(wheelPage_);
    shades_ = new SwatchRow(h.shades, 12, 3, 2, pick, wheelPage_);
    harmonies->addWidget(analogousCaption_);
    harmonies->addWidget(analogous_);
    harmonies->addSpacing(8);
    harmonies->addWidget(shadesCaption_);
    harmonies->addWidget(shades_);
    top->addLayout(harmonies, 1);
    wheelColumn->addLayout(top);

    // Moves set the colour without remembering it, and the second callback remembers the result;
    // otherwise one drag would fill the recent colours with its steps.
    wheel_ = new ColourWheel([this](HsvColor hsv) { setHsv(hsv); }, [this] { reapplyColour(); }, wheelPage_);
    wheelColumn->addWidget(wheel_, 0, Qt::AlignHCenter);

    auto* modeRow = rowOf(8);
    auto* modeTray = new TabTray(wheelPage_);
    modeHost_ = new QHBoxLayout(modeTray);
    modeHost_->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(modeTray, 0, Qt::AlignVCenter);
    modeRow->addStretch(1);
    hexLabel_ = new TextView(QString(), TextStyle(), wheelPage_);
    modeRow->addWidget(hexLabel_, 0, Qt::AlignVCenter);
    hexBox_ = new FieldBox({.width = 88, .height = 30, .radius = 8, .monospaced = true, .text = {}, .placeholder = {}},
                           wheelPage_);
    hexEdit_ = hexBox_->lineEdit();
    // This limits the length of the input and nothing else; submitHex decides whether the text is
    // a colour.
    hexEdit_->setMaxLength(16);
    // Lets eventFilter see the field lose focus, which submits the text just as Enter does.
    hexEdit_->installEventFilter(this);
    connect(hexEdit_, &QLineEdit::returnPressed, this, [this] { submitHex(hexEdit_->text()); });
    modeRow->addWidget(hexBox_, 0, Qt::AlignVCenter);
    wheelColumn->addLayout(modeRow);

    auto* sliders = new QVBoxLayout;
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->setSpacing(4);
    // Made without options: refreshSliders fills the same three widgets for HSL and for RGB.
    for (size_t i = 0; i < sliders_.size(); ++i) {
      sliders_[i] = new GradientSlider({}, wheelPage_);
      sliders->addWidget(sliders_[i]);
    }
    wheelColumn->addLayout(sliders);
  }
  v->addWidget(wheelPage_);

  // Swatches page.
  swatchesPageWidget_ = new QWidget(column_);
  auto* swatchColumn = new QVBoxLayout(swatchesPageWidget_);
  swatchColumn->setContentsMargins(kRingRoom, 0, kRingRoom, kRingRoom);
  swatchColumn->setSpacing(8);
  {
    paletteCaption_ = caption(swatchesPageWidget_);
    swatchColumn->addWidget(paletteCaption_);
    palette_ = new SwatchGrid(paletteColours(), currentColour(), [this](QColor c) { applyColour(c, std::nullopt, true); },
                              swatchesPageWidget_);
    swatchColumn->addWidget(palette_);
    swatchColumn->addSpacing(8);
    auto* keptRow = rowOf(8);
    keptCaption_ = caption(swatchesPageWidget_);
    keptRow->addWidget(keptCaption_, 0, Qt::AlignVCenter);
    keptRow->addStretch(1);
    keep_ = new HoverArea(swatchesPageWidget_);
    keep_->setFixedHeight(28);
    keep_->setAction([this] {
      // kept_ is tested at the click, as the QPointer turns null if the object is destroyed while
      // the panel lives.
      if (kept_) kept_->keep(editor_->colour());
    });
    keep_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
      const AppPalette& pal = AppPalette::current();
      const QColor c = hovered ? pal.ink : pal.inkSoft;
      const TextStyle s = kitTextStyle(12.5, 600, c);
      const QString label = keep_->label();
      const QSizeF t = measureText(label, s);
      // Laid out from the right edge: the text, a gap of 6, then the icon of 14. The fixed width
      // set in refreshTexts must leave room for this.
      const double x = r.right() - t.width();
      paintIcon(p, QRectF(x - 6 - 14, r.center().y() - 7, 14, 14), QStringLiteral("plus"), 14, c);
      drawText(p, QPointF(x, r.center().y() - t.height() / 2), label, s);
    });
    keptRow->addWidget(keep_, 0, Qt::AlignVCenter);
    swatchColumn->addLayout(keptRow);
    // Holds the hint and, once colours are kept, the grid; refreshKept shows one or the other.
    keptHost_ = new QVBoxLayout;
    keptHost_->setContentsMargins(0, 0, 0, 0);
    keptHint_ = new TextView(QString(), TextStyle(), swatchesPageWidget_);
    keptHost_->addWidget(keptHint_);
    swatchColumn->addLayout(keptHost_);
  }
  v->addWidget(swatchesPageWidget_);
  v->addStretch(1);

  // Text styles carry theme colours, so the texts are set again along with everything that shows
  // the colour.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    refreshTexts();
    refreshColour();
    update();
  });
  editor_->onChanged(this, [this] { onEditorChanged(); });
  if (kept_) connect(kept_, &KeptColours::changed, this, [this] { refreshKept(); });
  // These calls use the widgets without checking them, so they come after the whole panel is
  // built. refreshTexts creates tabs_ and mode_, which refreshPage needs.
  refreshTexts();
  refreshKept();
  syncFromController();
}

ColorPicker::~ColorPicker() = default;

QColor ColorPicker::currentColour() const { return colourOf(editor_->colour()); }

HsvColor ColorPicker::hsvKeepingHue(const QColor& colour, std::optional<double> hue) const {
  const HsvColor hsv = RgbColor::fromColor(colour).toHsv();
  // A given hue wins, then the colour's own hue if it has one. Grey and black convert to hue 0,
  // which would throw the wheel to red: with hsv_ at hue 210, a change to grey keeps 210.
  const double kept = hue ? *hue : hsv.saturation != 0 && hsv.value != 0 ? hsv.hue : hsv_.hue;
  return {kept, hsv.saturation, hsv.value};
}

void ColorPicker::applyColour(const QColor& colour, std::optional<double> hue, bool remember) {
  setHsv(hsvKeepingHue(colour, hue), remember);
}

void ColorPicker::setHsv(const HsvColor& hsv, bool remember) {
  // Kept unrounded, because the trip through 8-bit channels shifts dark colours: hue 200,
  // saturation 0.5, value 0.01 becomes RGB 1, 2, 3, which reads back as hue 210 and saturation
  // 0.67. Markers driven by that would jump during a drag.
  hsv_ = hsv;
  const QColor colour = hsv.toRgb().toColor();
  // Recorded before the editor is called, so a later notification of the same colour finds it
  // known and leaves hsv_ alone.
  lastColour_ = argbOf(colour);
  // While the field has focus its text belongs to the user and is not overwritten; submitHex
  // brings it up to date afterwards.
  if (!hexEdit_->hasFocus()) setHexText(colorToHex(colour));
  // The editor notifies only when something changed; the picker shows its own HSV in any case,
  // once.
  settingColour_ = true;
  editor_->setColour(argbOf(colour), remember);
  settingColour_ = false;
  refreshColour();
}

// Relies on remember being true by default. settingColour_ stays down, so a notification does pass
// through onEditorChanged, but lastColour_ matches there and the unrounded hsv_ survives.
void ColorPicker::reapplyColour() { editor_->setColour(editor_->colour()); }

void ColorPicker::submitHex(const QString& text) {
  // A loss of focus that arrives once the panel is hidden must not change the colour.
  if (!isVisible()) return;
  const std::optional<QColor> parsed = parseHexColour(text);
  if (!parsed) {
    setHexText(colorToHex(currentColour()));
    return;
  }
  // Enter and the loss of focus after it submit the same text twice. The comparison stops the
  // second from being remembered again, and leaving the field untouched keeps hsv_ as it is.
  if (argbOf(*parsed) != editor_->colour()) applyColour(*parsed, std::nullopt, true);
  // Needed even after a successful change, because setHsv skips the field while it has focus, as
  // it does on Enter. It also puts the text in the form colorToHex writes.
  setHexText(colorToHex(currentColour()));
}

// Takes the colour from the editor without sending anything back, so a notification cannot start a
// loop.
void ColorPicker::syncFromController() {
  const QColor colour = currentColour();
  hsv_ = hsvKeepingHue(colour, std::nullopt);
  lastColour_ = argbOf(colour);
  if (!hexEdit_->hasFocus()) setHexText(colorToHex(colour));
  refreshColour();
}

void ColorPicker::setHexText(const QString& text) {
  // QLineEdit::setText moves the cursor and clears the undo history, so it is avoided when the
  // text is the same.
  if (hexEdit_->text() != text) hexEdit_->setText(text);
}

void ColorPicker::onEditorChanged() {
  if (settingColour_) return;
  // The texts are refreshed as well, since a change of language leaves the colour as it was.
  refreshTexts();
  // While hidden, the panel leaves hsv_ behind on purpose; showEvent catches up. When the colour
  // is the one last set here, converting it again would only lose precision.
  if (isVisible() && qint64(editor_->colour()) != lastColour_)
    syncFromController();
  else
    refreshColour();
}

void ColorPicker::showSwatchesPage(bool on) {
  if (swatchesPage_ == on) return;
  swatchesPage_ = on;
  refreshPage();
  // Emitted after refreshPage has switched the pages, so a listener that measures at once gets the
  // new height.
  Q_EMIT naturalSizeChanged();
}

// Both modes use the same three sliders, so no change of size is announced.
void ColorPicker::setRgbSliders(bool on) {
  if (rgbSliders_ == on) return;
  rgbSliders_ = on;
  mode_->setSelected(rgbSliders_ ? 1 : 0);
  refreshSliders();
}

void ColorPicker::refreshTexts() {
  const UiText& texts = editor_->texts();
  const AppPalette& pal = AppPalette::current();
  // Tabs and toggle are made again only when their texts change (a new language).
  const QStringList tabTexts{texts.text(QStringLiteral("color_wheel")), texts.text(QStringLiteral("swatches"))};
  if (!tabs_ || tabTexts_ != tabTexts) {
    // On the first run the pointer is null and delete does nothing. Later the layout drops the
    // deleted widget by itself, and the new control starts on the page now shown.
    delete tabs_;
    tabTexts_ = tabTexts;
    tabs_ = new IconSegmentedControl({{QStringLiteral("palette"), tabTexts[0]}, {QStringLiteral("carre"), tabTexts[1]}},
                                     swatchesPage_ ? 1 : 0, [this](int i) { showSwatchesPage(i == 1); });
    tabsHost_->addWidget(tabs_);
    // Qt leaves a child added to a visible parent hidden until it is shown explicitly.
    tabs_->show();
  }
  const QStringList modeTexts{texts.text(QStringLiteral("mode_hsl")), texts.text(QStringLiteral("mode_rgb"))};
  if (!mode_ || modeTexts_ != modeTexts) {
    delete mode_;
    modeTexts_ = modeTexts;
    mode_ = new TextTabSelector(modeTexts, rgbSliders_ ? 1 : 0, [this](int i) { setRgbSliders(i == 1); });
    modeHost_->addWidget(mode_);
    mode_->show();
  }
  setCaption(analogousCaption_, texts.text(QStringLiteral("analogous")));
  setCaption(shadesCaption_, texts.text(QStringLiteral("shades")));
  setCaption(paletteCaption_, texts.text(QStringLiteral("palette_start")));
  setCaption(keptCaption_, texts.text(QStringLiteral("my_colors")));
  TextStyle hex = kitTextStyle(11, 600, pal.muted);
  hex.letterSpacing = 0.66;
  setTextView(hexLabel_, texts.text(QStringLiteral("hex")).toUpper(), hex);
  const QString keep = texts.text(QStringLiteral("keep_color"));
  if (keep_->label() != keep) {
    keep_->setLabel(keep);
    // The face needs the text plus 6 + 14 for gap and icon; 22 leaves 2 to spare. A text 71.3 wide
    // gives 72 + 22 = 94. The colour passed to the style has no effect on the width.
    keep_->setFixedWidth(int(std::ceil(measureText(keep, kitTextStyle(12.5, 600, Qt::black)).width())) + 22);
    keep_->update();
  }
  setTextView(keptHint_, texts.text(QStringLiteral("my_colors_empty")),
              kitTextStyle(12.5, 400, pal.muted, QStringLiteral("Geist"), 1.45));
  // Comes last because the tabs and the toggle may have just been replaced.
  refreshPage();
}

// Needs tabs_ and mode_ to exist, so refreshTexts must have run before.
void ColorPicker::refreshPage() {
  tabs_->setSelected(swatchesPage_ ? 1 : 0);
  mode_->setSelected(rgbSliders_ ? 1 : 0);
  wheelPage_->setVisible(!swatchesPage_);
  swatchesPageWidget_->setVisible(swatchesPage_);
}

void ColorPicker::refreshColour() {
  const QColor colour = currentColour();
  preview_->update();
  const ColourHarmonies h = colourHarmonies(colour);
  analogous_->setColours(h.analogous);
  shades_->setColours(h.shades);
  // The wheel gets hsv_ rather than the editor's colour, so its hue marker stays put on a grey.
  wheel_->setHsv(hsv_);
  refreshSliders();
  palette_->setCurrent(colour);
  // There is no grid while no colours are kept.
  if (keptGrid_) keptGrid_->setCurrent(colour);
}

// Runs on every change of colour, even in the middle of a slider drag, because each track is drawn
// from the other two components. The callbacks therefore read the current colour when they are
// called instead of capturing the one seen here.
void ColorPicker::refreshSliders() {
  const QColor colour = currentColour();
  const auto rounded = [](double v) { return QString::number(std::lround(v)); };
  const auto end = [this] { reapplyColour(); };
  std::array<GradientSlider::Options, 3> rows;
  if (!rgbSliders_) {
    const HslColor hsl = RgbColor::fromColor(colour).toHsl();
    // The hue comes from hsv_, not from hsl, whose hue is 0 for a grey.
    const double hue = hsv_.hue;
    std::vector<QColor> hues;
    // Seven stops from red round to red. Between neighbours a single channel changes, so a
    // straight blend passes through the true hues.
    for (int h = 0; h <= 360; h += 60) hues.push_back(hslToColor(h, 1, 0.5));
    // The hue is also passed on its own: at the right end v * 360 is 360, which hslToColor wraps
    // to the red of 0. With 360 kept in hsv_ the handle stays at the end instead of jumping to the
    // start.
    rows[0] = {QStringLiteral("H"), hue / 360, rounded(hue), hues, [this](double v) {
                 const HslColor now = RgbColor::fromColor(currentColour()).toHsl();
                 applyColour(hslToColor(v * 360, now.saturation, now.lightness), v * 360);
               }, end};
    // Uses the hue of hsv_, so raising the saturation of a grey brings back the hue it had before.
    rows[1] = {QStringLiteral("S"), hsl.saturation, rounded(hsl.saturation * 100),
               {hslToColor(hue, 0, hsl.lightness), hslToColor(hue, 1, hsl.lightness)}, [this](double v) {
                 const HslColor now = RgbColor::fromColor(currentColour()).toHsl();
                 applyColour(hslToColor(hsv_.hue, v, now.lightness), hsv_.hue);
               }, end};
    // The middle stop is at lightness 0.5, where the colour is fullest, between black and white at
    // the ends.
    rows[2] = {QStringLiteral("L"), hsl.lightness, rounded(hsl.lightness * 100),
               {QColor(0, 0, 0), hslToColor(hue, hsl.saturation, 0.5), QColor(255, 255, 255)}, [this](double v) {
                 const HslColor now = RgbColor::fromColor(currentColour()).toHsl();
                 applyColour(hslToColor(hsv_.hue, now.saturation, v), hsv_.hue);
               }, end};
  } else {
    const RgbColor rgb = RgbColor::fromColor(colour);
    // A track varies its own channel and holds the others: for RGB 200, 100, 50 the red one runs
    // from 0, 100, 50 to 255, 100, 50.
    const auto track = [](RgbColor from, RgbColor to) { return std::vector<QColor>{from.toColor(), to.toColor()}; };
    rows[0] = {QStringLiteral("R"), rgb.red / 255, rounded(rgb.red),
               track({0, rgb.green, rgb.blue}, {255, rgb.green, rgb.blue}), [this](double v) {
                 const RgbColor now = RgbColor::fromColor(currentColour());
                 // No hue is passed, so it follows from the new channels unless they make a grey.
                 // toColor rounds: v = 0.5 gives 127.5, then 128.
                 applyColour(RgbColor{v * 255, now.green, now.blue}.toColor());
               }, end};
    rows[1] = {QStringLiteral("V"), rgb.green / 255, rounded(rgb.green),
               track({rgb.red, 0, rgb.blue}, {rgb.red, 255, rgb.blue}), [this](double v) {
                 const RgbColor now = RgbColor::fromColor(currentColour());
                 applyColour(RgbColor{now.red, v * 255, now.blue}.toColor());
               }, end};
    rows[2] = {QStringLiteral("B"), rgb.blue / 255, rounded(rgb.blue),
               track({rgb.red, rgb.green, 0}, {rgb.red, rgb.green, 255}), [this](double v) {
                 const RgbColor now = RgbColor::fromColor(currentColour());
                 applyColour(RgbColor{now.red, now.green, v * 255}.toColor());
               }, end};
  }
  // The sliders get new options in place, so the one being dragged is not destroyed under the
  // pointer.
  for (size_t i = 0; i < rows.size(); ++i) sliders_[i]->setOptions(std::move(rows[i]));
}

void ColorPicker::refreshKept() {
  const QList<quint32> kept = kept_ ? kept_->colours() : QList<quint32>();
  // Without a grid the method carries on even if the list is unchanged, so the first call sets the
  // hint for an empty list.
  if (keptGrid_ && keptColours_ == kept) return;
  keptColours_ = kept;
  delete keptGrid_;
  // refreshColour tests this pointer, so it must not keep the deleted grid when the list has
  // become empty.
  keptGrid_ = nullptr;
  if (!kept.isEmpty()) {
    keptGrid_ = new SwatchGrid(coloursOf(kept), currentColour(), [this](QColor c) { applyColour(c, std::nullopt, true); },
                               swatchesPageWidget_);
    keptHost_->addWidget(keptGrid_);
    keptGrid_->show();
  }
  keptHint_->setVisible(kept.isEmpty());
  Q_EMIT naturalSizeChanged();
}

void ColorPicker::showEvent(QShowEvent* event) {
  PopoverPanel::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; the page and slider mode then stay as they were.
  if (event->spontaneous()) return;
  // Each opening starts again on the wheel page with the HSL sliders.
  swatchesPage_ = false;
  rgbSliders_ = false;
  refreshPage();
  // Looks at direct children alone, so a scroll area deeper in the content is not taken, and does
  // nothing if there is none.
  if (auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) scroll->verticalScrollBar()->setValue(0);
  // Picks up colour changes made while the panel was hidden, which onEditorChanged did not copy
  // into hsv_.
  syncFromController();
}

bool ColorPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hexEdit_ && event->type() == QEvent::FocusOut) submitHex(hexEdit_->text());
  // The event is not consumed, so the field still does its own handling of the lost focus.
  return QWidget::eventFilter(watched, event);
}

}  // namespace quvrel
