/*
 * Builds the floating hand window and keeps it in step with the editor, which holds the values.
 * Sliders and buttons send commands to the editor; its change notice leads to refresh, which sets
 * texts, thumbs, visibility and height. Canvas repaints lead to the lighter refreshLive, which
 * updates the pressure bars and, while learning, the range seen. Learning swaps the learn button
 * for a hint, a readout and a keep button.
 */
#include "tools/hand_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/close_button.h"
#include "kit/floating_title_bar.h"
#include "kit/panel_face.h"
#include "kit/panel_texts.h"
#include "kit/slider_row.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "tools/hand_window_editor.h"

namespace quvrel {

namespace {

// Shared by the shadow and the painted face, which must have the same corners.
constexpr double kRadius = 16;
constexpr int kPadX = 14, kPadTop = 10, kPadBottom = 12;
constexpr double kSliderLabelWidth = 96;

// These styles are built at each call because they copy colours from the current palette; a stored
// one would keep the old colours after a theme change.
TextStyle barLabelStyle() { return kitTextStyle(12, 500, AppPalette::current().inkSoft); }
TextStyle barValueStyle() { return kitTextStyle(12, 400, AppPalette::current().muted, QStringLiteral("GeistMono")); }
TextStyle titleStyle() { return kitTextStyle(14, 600, AppPalette::current().ink); }

// The title bar: grip, pen icon, the title in at most two lines and the close button. Dragging
// it anywhere outside the close button moves the window.
class HandTitleBar : public FloatingTitleBar {
 public:
  // The icons end at 22 + 18 = 40, which leaves 8 before the title.
  static constexpr int kIconsWidth = 48, kMinHeight = 36;

  HandTitleBar(HandWindowEditor& editor, QWidget* window, QWidget* parent)
      : FloatingTitleBar(
            window, [&editor](QPointF at) { editor.setHandWindowOffset(at); },
            // Where the drag left the window is kept for the next start.
            [&editor] { editor.saveWindowLayout(); }, parent),
        editor_(editor) {
    title_ = new ClampedTextView(QString(), titleStyle(), 2, this);
    // Lets presses on the title reach the bar beneath it, so that dragging the text moves the
    // window too.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The callbacks keep a pointer or reference to the editor, so it must outlive the bar.
    HandWindowEditor* e = &editor_;
    close_ = new CloseButton(QString(), [e] { e->toggleHandWindow(); }, this);
    close_->setCursor(Qt::PointingHandCursor);
  }
  ClampedTextView* title() const { return title_; }
  CloseButton* closeButton() const { return close_; }

  void restyle() { title_->setStyle(titleStyle()); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    // The title gets 4 of room above and below, and a short one still leaves the bar 36 high. The
    // width is kept at 1 or more for very narrow bars.
    return std::max(kMinHeight, title_->heightForWidth(std::max(1, titleWidth(w))) + 8);
  }
  QSize sizeHint() const override { return {int(kHandWindowWidth) - 2 * kPadX, heightForWidth(int(kHandWindowWidth) - 2 * kPadX)}; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Uses the same title width as heightForWidth, so the text wraps here as it did when the
    // layout asked for the height.
    const int tw = titleWidth(width());
    const int th = title_->heightForWidth(std::max(1, tw));
    title_->setGeometry(kIconsWidth, (height() - th) / 2, tw, th);
    close_->move(width() - CloseButton::kSide, (height() - CloseButton::kSide) / 2);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    paintIcon(p, QRectF(0, mid - 8, 16, 16), QStringLiteral("poignee"), 16, AppPalette::current().faint);
    paintIcon(p, QRectF(22, mid - 9, 18, 18), QStringLiteral("plume"), 18, AppPalette::current().inkSoft);
  }

 private:
  static int titleWidth(int w) { return w - kIconsWidth - CloseButton::kSide - 6; }

  HandWindowEditor& editor_;
  ClampedTextView* title_;
  CloseButton* close_;
};

SecondaryButton* newButton(const QString& icon, QWidget* parent) {
  return new SecondaryButton(SecondaryButton::Options{.label = {}, .icon = icon, .action = {}}, parent);
}

// Sets the label and the action; a button whose label and enabled state stay is left alone.
void setButton(SecondaryButton* button, const QString& label, PressableArea::Action action) {
  // Compares whether there is an action, not which one, so calls for the same button and label
  // must pass an equivalent action. The early return matters because refreshLive comes here on
  // canvas repaints.
  if (button->options().label == label && button->isActionEnabled() == bool(action)) return;
  SecondaryButton::Options o = button->options();
  o.label = label;
  o.action = std::move(action);
  button->setOptions(std::move(o));
}

void setIfChanged(TextView* view, const QString& text) {
  if (view->text() != text) view->setText(text);
}

}  // namespace

QRectF PressureMeterPainter::trackBox(int row, QSizeF size) {
  // Centres the track in its row: row 1 starts at 26, so its track is at 26 + (20 − 9) / 2 = 31.5.
  // In a meter 302 wide the track is 302 − 74 − 46 − 8 = 174 long.
  const double top = row * (kRowHeight + kRowGap) + (kRowHeight - kTrackHeight) / 2;
  return {kLabelWidth, top, std::max(0.0, size.width() - kLabelWidth - kValueWidth - 8), kTrackHeight};
}

QRectF PressureMeterPainter::filledBox(int row, double value, QSizeF size) {
  QRectF box = trackBox(row, size);
  // Half pressure fills 87 of a 174 track; a value that isn't finite fills nothing.
  box.setWidth(box.width() * (std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0));
  return box;
}

void PressureMeterPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  p.setRenderHint(QPainter::Antialiasing);
  const TextStyle label = barLabelStyle(), value = barValueStyle();
  // The texts are references to this painter's own members, which outlive the array.
  const struct {
    const QString& text;
    double v;
    QColor fill;
  } rows[] = {{penLabel, pen, pal.inkSoft}, {brushLabel, brush, themeAccentColour()}};
  for (int i = 0; i < 2; ++i) {
    const double top = i * (kRowHeight + kRowGap);
    // Elided 6 short of the label column, so a long translation doesn't touch the track.
    const QString text = elidedLine(rows[i].text, label, kLabelWidth - 6);
    drawText(p, QPointF(0, top + (kRowHeight - measureText(text, label).height()) / 2), text, label);
    const QRectF track = trackBox(i, size);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.sunken);
    p.drawRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    const QRectF filled = filledBox(i, rows[i].v, size);
    if (filled.width() > 0) {
      p.setBrush(rows[i].fill);
      // A fill narrower than the track's height gets a smaller horizontal radius: 4 wide gives 2
      // rather than 4.5.
      p.drawRoundedRect(filled, std::min(kTrackHeight / 2, filled.width() / 2), kTrackHeight / 2);
    }
    const QString shown = percentText(std::isfinite(rows[i].v) ? std::clamp(rows[i].v, 0.0, 1.0) : 0.0);
    const QSizeF s = measureText(shown, value);
    // Aligned to the right edge, so the percent sign stays in place as the digits change.
    drawText(p, QPointF(size.width() - s.width(), top + (kRowHeight - s.height()) / 2), shown, value);
  }
}

PressureMeter::PressureMeter(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(int(std::ceil(PressureMeterPainter::height())));
}

void PressureMeter::setPainter(const PressureMeterPainter& painter) {
  // The window hands over a painter on canvas repaints even when the pen hasn't moved, so equal
  // ones stop here.
  if (painter == painter_) return;
  painter_ = painter;
  update();
}

QSize PressureMeter::sizeHint() const { return {int(kHandWindowWidth) - 2 * kPadX, height()}; }

void PressureMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  painter_.paint(p, QSizeF(size()));
}

// Parts are added to the column from top to bottom, so the order of the calls is the order on
// screen. The widgets belong to the window as their parent; the editor is only referred to and
// must outlive it.
HandWindow::HandWindow(HandWindowEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setFixedWidth(int(kHandWindowWidth));
  castPanelShadow(this, kRadius);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadX, kPadTop, kPadX, kPadBottom);
  column->setSpacing(0);

  auto* bar = new HandTitleBar(editor_, this, this);
  titleBar_ = bar;
  title_ = bar->title();
  close_ = bar->closeButton();
  column->addWidget(bar);
  column->addSpacing(8);

  meter_ = new PressureMeter(this);
  column->addWidget(meter_);
  column->addSpacing(10);

  HandWindowEditor* e = &editor_;
  learn_ = newButton(QStringLiteral("pipette"), this);
  column->addWidget(learn_, 0, Qt::AlignLeft);
  learnHint_ = new PanelText(PanelText::Kind::panelNote, QString(), this);
  column->addWidget(learnHint_);
  readout_ = new TextView(QString(), monoTextStyle(), this);
  column->addSpacing(4);
  column->addWidget(readout_);
  keep_ = newButton(QStringLiteral("valider"), this);
  column->addWidget(keep_, 0, Qt::AlignLeft);

  const auto addRow = [&](HandSlider slider) {
    SliderRow::Options o;
    o.labelWidth = kSliderLabelWidth;
    // The slider is captured by value because the callback runs long after addRow has returned.
    // Dragging previews in memory; the end of the drag commits, which also saves.
    o.onChange = [e, slider](double t) { e->previewHandSettings(handSliderChange(slider, t)); };
    o.onChangeEnd = [e, slider](double t) { e->commitHandSettings(handSliderChange(slider, t)); };
    auto* row = new SliderRow(o, this);
    // refresh looks up a row for every entry of kHandSliders and uses it unchecked, so a new
    // slider there needs an addRow call here.
    rows_.insert(int(slider), row);
    column->addWidget(row);
  };
  pressureCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), this);
  column->addSpacing(12);
  column->addWidget(pressureCaption_);
  column->addSpacing(2);
  for (HandSlider s : {HandSlider::floor, HandSlider::ceiling, HandSlider::firmness}) addRow(s);
  shakeCaption_ = new PanelText(PanelText::Kind::sectionCaption, QString(), this);
  column->addSpacing(10);
  column->addWidget(shakeCaption_);
  column->addSpacing(2);
  for (HandSlider s : {HandSlider::steadiness, HandSlider::tidiness}) addRow(s);

  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), this);
  column->addSpacing(10);
  column->addWidget(hint_);
  reset_ = newButton(QStringLiteral("pivoter"), this);
  column->addSpacing(6);
  column->addWidget(reset_, 0, Qt::AlignLeft);

  // Passing the window as receiver ties the callbacks to its lifetime.
  editor_.onChanged(this, [this] { refresh(); });
  editor_.onRepaint(this, [this] {
    // Hidden windows skip the live work; showEvent catches up when the window returns.
    if (isVisible()) refreshLive();
  });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this, bar] {
    // The title and the readout were given their styles when built, so they need new ones; update
    // alone would repaint them in the old colours.
    bar->restyle();
    readout_->setStyle(monoTextStyle());
    update();
  });
  // Comes last because it uses all the parts made above.
  refresh();
}

QSize HandWindow::sizeHint() const {
  const int w = int(kHandWindowWidth);
  // The notes and the title wrap, so the height has to be asked for at the window's fixed width.
  return {w, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->totalSizeHint().height()};
}

void HandWindow::refresh() {
  const UiText& texts = editor_.texts();
  title_->setText(texts.text(QStringLiteral("hand_title")));
  const QString closeText = texts.text(QStringLiteral("close"));
  close_->setLabel(closeText);
  close_->setTip(closeText);

  HandWindowEditor* e = &editor_;
  const bool learning = editor_.learningPressure();
  // The learn button and the three learning parts are never shown together; hidden parts take no
  // room in the column, which is why the height is fitted at the end.
  learn_->setVisible(!learning);
  learnHint_->setVisible(learning);
  readout_->setVisible(learning);
  keep_->setVisible(learning);
  setButton(learn_, texts.text(QStringLiteral("hand_learn")), [e] { e->startPressureLearning(); });
  learnHint_->setPanelText(texts.text(QStringLiteral("hand_learn_hint")));

  pressureCaption_->setPanelText(texts.text(QStringLiteral("hand_pressure")));
  shakeCaption_->setPanelText(texts.text(QStringLiteral("hand_shake")));
  const HandValues values = editor_.handValues();
  for (HandSlider s : kHandSliders) {
    SliderRow* row = rows_.value(int(s));
    row->setLabel(texts.text(handSliderLabelKey(s)));
    // The values come back from the editor already clamped, so a thumb can settle elsewhere than
    // where it was dragged, as when the ceiling is pulled below the floor.
    row->setValue(handSliderPosition(s, values), handSliderText(s, values, texts));
  }
  hint_->setPanelText(texts.text(QStringLiteral("hand_hint")));
  setButton(reset_, texts.text(QStringLiteral("hand_plain_again")), [e] { e->resetHandSettings(); });
  // Runs before fitHeight because the readout's text can change the height of the content.
  refreshLive();
  fitHeight();
}

void HandWindow::refreshLive() {
  const UiText& texts = editor_.texts();
  const double pen = editor_.lastPenPressure();
  // The brush bar is mapped with the editor's current values, so a slider preview shows its effect
  // at once, even with the pen still.
  meter_->setPainter({texts.text(QStringLiteral("hand_pen")), texts.text(QStringLiteral("hand_brush")), pen,
                      mapPenPressure(pen, editor_.handValues())});
  // The rest concerns the readout and the keep button, which are hidden outside learning.
  if (!editor_.learningPressure()) return;
  const double low = editor_.learnedLow(), high = editor_.learnedHigh();
  // Until two different pressures have been seen there is no range, and the waiting text stands. A
  // range of 0.123 to 0.678 reads as 12 and 68.
  setIfChanged(readout_, high > low ? texts.text(QStringLiteral("hand_learn_seen"),
                                                 {{QStringLiteral("low"), qint64(std::round(low * 100))},
                                                  {QStringLiteral("high"), qint64(std::round(high * 100))}})
                                    : texts.text(QStringLiteral("hand_learn_waiting")));
  HandWindowEditor* e = &editor_;
  setButton(keep_, texts.text(QStringLiteral("hand_learn_keep")),
            learnedRangeKeepable(low, high) ? PressableArea::Action([e] { e->keepLearnedPressure(); })
                                            : PressableArea::Action());
}

// The window takes the height of its content, which changes with the learning block.
void HandWindow::fitHeight() {
  const int h = sizeHint().height();
  // Resizes only on a real difference; the width is fixed, so the height is all that changes.
  if (h != height()) resize(int(kHandWindowWidth), h);
}

// Brings the bars and the learning range up to date, since repaints were ignored while the window
// was hidden.
void HandWindow::showEvent(QShowEvent*) { refresh(); }

void HandWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

}  // namespace quvrel
