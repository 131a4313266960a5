/*
 * Paints the frame of a one-line field and leaves the editing to a frameless, transparent
 * QLineEdit inside it. The focus lives in the line edit, so the box watches its focus events to
 * repaint the border, passes clicks on the frame to it and names it as focus proxy. Colours are
 * set at construction and again on each theme change.
 */
#include "kit/field_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {
constexpr int kInsetX = 10;
}

TextStyle FieldBox::textStyle(bool monospaced) {
  const QColor ink = AppPalette::current().ink;
  return monospaced ? kitTextStyle(12.5, 400, ink, QStringLiteral("GeistMono")) : kitTextStyle(13, 400, ink);
}

FieldBox::FieldBox(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  // Fractions round up: a height of 33.2 gives 34 pixels.
  setFixedSize(int(std::ceil(options_.width)), int(std::ceil(options_.height)));
  edit_ = new QLineEdit(options_.text, this);
  edit_->setFrame(false);
  edit_->setPlaceholderText(options_.placeholder);
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  edit_->installEventFilter(this);
  setFocusProxy(edit_);
  restyle();
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { restyle(); });
}

bool FieldBox::hasInputFocus() const { return edit_->hasFocus(); }

void FieldBox::restyle() {
  const AppPalette& p = AppPalette::current();
  const TextStyle s = textStyle(options_.monospaced);
  edit_->setFont(s.font());
  QPalette pal = edit_->palette();
  // The transparent base lets the fill from paintEvent show behind the text.
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, s.colour);
  pal.setColor(QPalette::PlaceholderText, p.faint);
  pal.setColor(QPalette::Highlight, p.accentPale);
  pal.setColor(QPalette::HighlightedText, p.ink);
  edit_->setPalette(pal);
  update();
}

void FieldBox::resizeEvent(QResizeEvent*) {
  const int h = edit_->sizeHint().height();
  // Centres the edit at its natural height. A box 200 wide leaves 180 for it, and one narrower
  // than 20 gives 0 instead of a negative width.
  edit_->setGeometry(kInsetX, (height() - h) / 2, std::max(0, width() - 2 * kInsetX), h);
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event) {
  // The border follows the focus.
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  // The event is only observed here; the line edit still receives it.
  return QWidget::eventFilter(watched, event);
}

void FieldBox::mousePressEvent(QMouseEvent*) { edit_->setFocus(Qt::MouseFocusReason); }

void FieldBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = pal.background;
  d.radius = CornerRadii::all(options_.radius);
  d.border = Border::all(hasInputFocus() ? pal.accent : pal.line, 1);
  paintBoxDecoration(p, QRectF(rect()), d);
}

}  // namespace quvrel
