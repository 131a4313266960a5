/*
 * Gathers a preview loader, several self-painted controls and a one-line prompt. PreviewImage
 * starts detached renders and uses its generation counter to decide which result it may keep.
 * ValueSlider does not change its own value on mouse input: the new value goes out through
 * onChange and onChangeEnd, and the track moves once the owner calls setValue. The switch, the
 * dots and the bar read the current palette while painting.
 */
#include "kit/small_parts.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "kit/buttons.h"
#include "kit/control_painters.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/kit_log.h"
#include "kit/text_field.h"
#include "kit/theme.h"

namespace quvrel {

// A 100.4 × 50 preview at ratio 1.5 becomes 151 × 75; a ratio of 4 counts as 3 and one of 0.5 as
// 1.
QSize previewPixelSize(QSizeF logical, double dpr) {
  const double r = std::clamp(dpr, 1.0, 3.0);
  return {int(std::lround(logical.width() * r)), int(std::lround(logical.height() * r))};
}

PreviewImage::PreviewImage(QString warningTag, QObject* parent) : QObject(parent), tag_(std::move(warningTag)) {}

bool PreviewImage::request(const QString& key, Render render) {
  // requested_ lets a first request with an empty key through, since requestedKey_ starts out
  // empty too. The key is stored before the render ends, so a failed key is not tried again until
  // a different one has been asked for.
  if (requested_ && key == requestedKey_) return false;
  requested_ = true;
  requestedKey_ = key;
  const int generation = ++generation_;
  startDetached(run(QPointer<PreviewImage>(this), generation, key, std::move(render), tag_));
  return true;
}

// Static, with its arguments taken by value: the coroutine can outlive the object, and render with
// its captures stays alive in the coroutine frame while the task it made is awaited.
QCoro::Task<> PreviewImage::run(QPointer<PreviewImage> self, int generation, QString key, Render render, QString tag) {
  QImage result;
  try {
    QCoro::Task<QImage> rendering = render();
    result = co_await std::move(rendering);
  } catch (...) {
    kitWarn(tag, errorText(std::current_exception()));
    co_return;
  }
  // Gone, or no longer the newest: the image is released here, never shown.
  if (!self || self->generation_ != generation) co_return;
  // Image and key are both in place before the signal, so a slot reads a matching pair.
  self->image_ = std::move(result);
  self->imageKey_ = std::move(key);
  Q_EMIT self->imageChanged();
}

ValueSlider::ValueSlider(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setFixedHeight(22);
  if (options_.width) setFixedWidth(int(std::round(*options_.width)));
}

// On a track 200 wide, x = 50 gives 0.25 and x = −5 gives 0; the floor of 1 avoids a division by
// zero.
double ValueSlider::valueAt(double x, double w) { return std::clamp(x / std::max(w, 1.0), 0.0, 1.0); }

void ValueSlider::setValue(double value) {
  options_.value = value;
  update();
}

void ValueSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ValueTrackPainter{std::clamp(options_.value, 0.0, 1.0), options_.filled}.paint(p, QSizeF(size()));
}

void ValueSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragged_ = false;
  pressValue_ = valueAt(event->position().x(), width());
}

void ValueSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  dragged_ = true;
  if (options_.onChange) options_.onChange(valueAt(event->position().x(), width()));
}

// A press without a move reports its value here, through onChange and then onChangeEnd. After a
// drag the end value is options_.value, which is what the owner last set: onChange has to lead to
// setValue for it to match the pointer.
void ValueSlider::mouseReleaseEvent(QMouseEvent*) {
  if (!pressed_) return;
  pressed_ = false;
  if (!dragged_ && options_.onChange) options_.onChange(pressValue_);
  if (options_.onChangeEnd) options_.onChangeEnd(dragged_ ? options_.value : pressValue_);
}

ThemedSwitch::ThemedSwitch(bool on, QWidget* parent)
    : QWidget(parent), on_(on), position_(150, on ? 1.0 : 0.0, [this] { update(); }, this) {
  setFixedSize(32, 18);
}

void ThemedSwitch::setOn(bool on) {
  on_ = on;
  position_.setTarget(on ? 1.0 : 0.0);
  update();
}

double ThemedSwitch::trackRadius() {
  const WindowStyle k = currentWindowStyle();
  if (isTone(k) || isBalloon(k)) return 99;
  return k == WindowStyle::board ? 3 : 2;
}

double ThemedSwitch::thumbSide() { return isInk(currentWindowStyle()) ? 12 : 14; }

void ThemedSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const bool ink = isInk(currentWindowStyle());
  BoxDecoration track;
  track.fill = on_ ? pal.accent : ink ? pal.surface : pal.lineStrong;
  track.radius = CornerRadii::all(trackRadius());
  if (ink) track.border = Border::all(pal.ink, 1.5);
  paintBoxDecoration(p, QRectF(rect()), track);
  const double pad = ink ? 3 : 2;  // the border and the padding
  const double side = thumbSide();
  // The thumb travels 14 in either look: 32 − 2 · 2 − 14 from x = 2, or with ink 32 − 2 · 3 − 12
  // from x = 3.
  const double x = pad + position_.value().toDouble() * (width() - 2 * pad - side);
  BoxDecoration thumb;
  thumb.fill = ink && !on_ ? pal.ink : pal.surface;
  thumb.radius = CornerRadii::all(trackRadius() >= 99 ? 99 : trackRadius() - 1);
  if (!ink) thumb.shadows = {Shadow{overlayLineColor(), {0, 1}, 2, 0}};
  paintBoxDecoration(p, QRectF(x, (height() - side) / 2, side, side), thumb);
}

double cyclingDotOpacity(int j, double t) {
  double m = std::fmod(3 * t - j, 3.0);
  // std::fmod keeps the sign of its first argument: at t = 0.5 dot 2 gives −0.5, moved to 2.5 and
  // so dim, while dot 1 gives 0.5 and is lit.
  if (m < 0) m += 3;
  return m < 1 ? 1 : 0.3;
}

CyclingDots::CyclingDots(QWidget* parent) : QWidget(parent) {
  setFixedSize(3 * 6 + 3 * 4, 6);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(1200);
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  animation_.start();
}

void CyclingDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int j = 0; j < 3; ++j) {
    p.setBrush(withAlphaFactor(AppPalette::current().accent, cyclingDotOpacity(j, animation_.currentValue().toDouble())));
    p.drawEllipse(QRectF(j * 10, 0, 6, 6));
  }
}

// Runs from −1.6 to 1.6, past the ends −1 and 1. In a bar 100 wide the block of 35 starts at x =
// −19.5 and stops at 84.5, and the clip cuts off what lies outside.
double indeterminateBlockAlignment(double t) { return 3.2 * t - 1.6; }

IndeterminateBar::IndeterminateBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(6);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(1100);
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  animation_.start();
}

void IndeterminateBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath bar;
  bar.addRoundedRect(QRectF(rect()), 3, 3);
  p.setClipPath(bar);
  p.fillPath(bar, AppPalette::current().sunken);
  const double w = width() * 0.35;
  // An alignment of −1 puts the block's left edge at 0, +1 its right edge at the bar's end.
  const double x = (indeterminateBlockAlignment(animation_.currentValue().toDouble()) + 1) / 2 * (width() - w);
  QPainterPath block;
  block.addRoundedRect(QRectF(x, 0, w, height()), 3, 3);
  p.fillPath(block, AppPalette::current().accent);
}

QCoro::Task<std::optional<QString>> showTextPrompt(QWidget* context, const QString& cancelLabel,
                                                   const QString& confirmLabel, const QString& initialText,
                                                   const QString& title) {
  co_return co_await showAppDialog<QString>(context, [=]() -> QWidget* {
    auto* field = new AppTextField({1, false, {}, false, false, 60, {}});
    field->setText(initialText);
    if (auto* line = qobject_cast<QLineEdit*>(field->editor())) line->selectAll();
    // An empty field closes with an empty string, which differs from the empty optional of a
    // cancelled prompt.
    const auto confirm = [field] { closeDialogWith(field, field->text().trimmed()); };
    if (auto* line = qobject_cast<QLineEdit*>(field->editor())) QObject::connect(line, &QLineEdit::returnPressed, field, confirm);
    auto* cancel = new SecondaryButton({cancelLabel, {}, {}, false});
    // Set in a second step because the callback needs the pointer of the button it belongs to.
    cancel->setOptions({cancelLabel, {}, [cancel] { closeDialog(cancel); }, false});
    auto* ok = new PrimaryButton({confirmLabel, {}, confirm, false, false});
    return new AppDialog({title, {}, {}, {}, field, {cancel, ok}, 440, QMargins(22, 4, 22, 18), true});
  });
}

}  // namespace quvrel
