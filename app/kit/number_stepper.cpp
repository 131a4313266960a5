/*
 * Shows a number with an optional unit between a minus and a plus button. Each change of options
 * or value runs apply(), which works out both buttons' next values and rebuilds the display. A
 * click only reports the new value through onChange; the number shown stays the same until the
 * owner calls setValue or setOptions.
 */
#include "kit/number_stepper.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "kit/icon_button.h"
#include "kit/paint_box.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// Used for both measuring and painting, so the width reserved in apply() matches what is drawn.
TextStyle valueStyle(bool compact) {
  TextStyleOptions o;
  if (compact) {
    o.family = QStringLiteral("GeistMono");
    o.size = 13;
  } else if (isBoard(currentWindowStyle())) {
    o.size = 22;
    o.weight = 500;
    o.lineHeight = 1.1;
  } else {
    o.family = QStringLiteral("Newsreader");
    o.size = 26;
    o.weight = 500;
    o.lineHeight = 1.1;
  }
  return appTextStyle(o);
}

TextStyle unitStyle() {
  TextStyleOptions o;
  o.size = 11.5;
  o.colour = AppPalette::current().muted;
  return appTextStyle(o);
}

}  // namespace

// Returns none when the step would leave the range, with a small tolerance for floating-point
// error. The result is a whole number: 2.4 plus 1 gives 3, while 5 plus 1 with a maximum of 5
// gives none.
std::optional<double> stepperCandidate(double value, double delta, double minimum, double maximum) {
  const double candidate = value + delta;
  if (candidate < minimum - 1e-9 || candidate > maximum + 1e-9) return std::nullopt;
  return std::round(candidate);
}

QString formatStepperValue(double value) { return QString::number(std::llround(value)); }

NumberStepper::NumberStepper(Options options, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(0);
  minus_ = new IconButton({}, this);
  plus_ = new IconButton({}, this);
  value_ = new PaintBox(QSize(84, 40), {}, this);
  row->addWidget(minus_, 0, Qt::AlignVCenter);
  row->addWidget(value_, 0, Qt::AlignVCenter);
  row->addWidget(plus_, 0, Qt::AlignVCenter);
  // Comes last because apply() uses all three child widgets.
  setOptions(std::move(options));
}

void NumberStepper::setOptions(Options options) {
  options_ = std::move(options);
  apply();
}

// Does not call onChange, so an owner can call this from that callback without a loop. The value
// is taken as given, without limiting it to the range.
void NumberStepper::setValue(double value) {
  options_.value = value;
  apply();
}

void NumberStepper::apply() {
  const bool compact = options_.compact;
  const auto button = [&](const QString& label, const QString& icon, double delta) {
    IconButton::Options o;
    o.label = label;
    o.icon = icon;
    o.width = compact ? 30 : 40;
    o.iconSize = compact ? 15 : 18;
    o.radius = 8;
    o.tipText = QString();
    // At a limit the button gets no action. Otherwise the target value is fixed now, which is why
    // each new value has to rebuild both buttons, while onChange is looked up at the click.
    if (const auto next = stepperCandidate(options_.value, delta, options_.minimum, options_.maximum))
      o.action = [this, v = *next] {
        if (options_.onChange) options_.onChange(v);
      };
    return o;
  };
  minus_->setOptions(button(QStringLiteral("−"), QStringLiteral("moins"), -1));
  plus_->setOptions(button(QStringLiteral("+"), QStringLiteral("plus"), +1));
  // An empty tip text: the icon buttons would fall back to the label, which the stepper does not want.
  minus_->setTip(HoverTipConfig{});
  plus_->setTip(HoverTipConfig{});

  const QString text = formatStepperValue(options_.value);
  const QString unit = options_.unit;
  const QSizeF t = measureText(text, valueStyle(compact));
  const QSizeF u = unit.isEmpty() ? QSizeF() : measureText(QStringLiteral(" ") + unit, unitStyle());
  // Grows with the text but keeps a minimum, so the buttons stay put for short numbers. A number
  // 60 wide and a unit of 30 need 98, above the minimum of 84.
  const int width = int(std::ceil(std::max(compact ? 58.0 : 84.0, t.width() + u.width() + 8)));
  value_->setFixedSize(width, compact ? 30 : 40);
  // Holds its own copies of the text and unit but fetches the styles while painting, so a repaint
  // picks up the current colours.
  value_->setPaint([text, unit, compact](QPainter& p, QSizeF s) {
    const TextStyle vs = valueStyle(compact);
    const QSizeF t = measureText(text, vs);
    const QSizeF u = unit.isEmpty() ? QSizeF() : measureText(QStringLiteral(" ") + unit, unitStyle());
    // Centres number and unit as a pair; the unit's box then ends 2 above the bottom of the
    // number's box, to sit nearer its baseline.
    const double x = (s.width() - t.width() - u.width()) / 2;
    drawText(p, QPointF(x, (s.height() - t.height()) / 2), text, vs);
    if (!unit.isEmpty())
      drawText(p, QPointF(x + t.width(), (s.height() + t.height()) / 2 - u.height() - 2), QStringLiteral(" ") + unit,
               unitStyle());
  });
  // The display's fixed width may have changed, so the frame has to be fitted round the row again.
  adjustSize();
  update();
}

void NumberStepper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = pal.surface;
  d.radius = CornerRadii::all(themeCornerRadius());
  d.border = isInk(currentWindowStyle()) ? Border::all(pal.ink, 1.5) : Border::all(pal.line, 1);
  paintBoxDecoration(p, QRectF(rect()), d);
}

}  // namespace quvrel
