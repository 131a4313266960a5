/*
 * Wraps a platform editor, single-line or multi-line, in a painted box, and stacks a label, help
 * and error text around an input. User edits arrive through the editor's signals in edited(),
 * which filters the text, writes it back if it changed, updates the placeholder and then notifies
 * the callback and the signal. A flag marks writes made by the field itself, so they are not
 * reported as edits. Height and editor placement both derive from the same padding and ring width,
 * which must stay in step.
 */
#include "kit/text_field.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "kit/appearance.h"
#include "kit/paint_box.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

// Room outside the box for the focus ring (a spread of 3).
constexpr int kRing = 3;

// The editor's own background is made transparent so that the box painted by the field shows
// through.
void styleEditor(QWidget* editor, const TextStyle& style) {
  const AppPalette& pal = AppPalette::current();
  editor->setFont(style.font());
  QPalette p = editor->palette();
  p.setColor(QPalette::Base, Qt::transparent);
  p.setColor(QPalette::Window, Qt::transparent);
  p.setColor(QPalette::Text, style.colour);
  p.setColor(QPalette::Highlight, pal.accentPale);
  p.setColor(QPalette::HighlightedText, pal.ink);
  editor->setPalette(p);
  editor->setAutoFillBackground(false);
}

}  // namespace

QString filterFieldText(const QString& text, bool numeric, int maxLength) {
  QString out;
  out.reserve(text.size());
  // Only ASCII digits pass a numeric field; digits of other scripts are dropped. This runs before
  // the cut, so rejected characters do not use up the limit: "a1b2c3" with a limit of 2 gives
  // "12".
  for (QChar c : text)
    if (!numeric || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) out += c;
  if (maxLength > 0 && out.size() > maxLength) {
    out.truncate(maxLength);
    // A cut can fall inside a character stored as two units: "ab" plus an emoji is four units, and
    // a limit of 3 leaves a lone first half. Dropping it gives "ab".
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
  }
  return out;
}

// Depends on the window style at the time of the call, so a field has to ask again after a theme
// change.
TextStyle fieldTextStyle(bool large) {
  TextStyleOptions o;
  if (!large) {
    o.size = 14;
    o.lineHeight = 1.3;
  } else if (isBoard(currentWindowStyle())) {
    o.size = 22;
    o.weight = 500;
    o.lineHeight = 1.35;
    o.letterSpacing = -0.2;
  } else {
    o.family = QStringLiteral("Newsreader");
    o.size = 26;
    o.weight = 500;
    o.lineHeight = 1.2;
    o.letterSpacing = -0.26;
  }
  return appTextStyle(o);
}

AppTextField::AppTextField(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::IBeamCursor);
  // Exactly one of line_ and lines_ is set from here on, and the other methods choose by testing
  // line_. Zero or negative maxLines also gives a one-line field.
  if (options_.maxLines < 2) {
    line_ = new QLineEdit(this);
    line_->setFrame(false);
    if (options_.numeric) line_->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited fires for user edits and not for setText, while textChanged below fires for both
    // and keeps the placeholder right. The lambdas use placeholder_, so the editor's text must not
    // change before it is created further down.
    connect(line_, &QLineEdit::textEdited, this, [this] { edited(); });
    connect(line_, &QLineEdit::textChanged, this, [this] { placeholder_->setVisible(showsPlaceholder()); });
    line_->installEventFilter(this);
  } else {
    lines_ = new QPlainTextEdit(this);
    lines_->setFrameShape(QFrame::NoFrame);
    useThemedScrollBars(lines_);
    lines_->viewport()->setAutoFillBackground(false);
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires for setPlainText,
    // which is why edited() checks filtering_.
    connect(lines_, &QPlainTextEdit::textChanged, this, [this] { edited(); });
    lines_->installEventFilter(this);
  }
  // Created after the editor, so it is stacked above it. The callback reads the style and palette
  // at paint time and so follows theme changes with a plain repaint.
  placeholder_ = new PaintBox(QSize(10, 10), [this](QPainter& p, QSizeF s) {
    TextStyle style = fieldTextStyle(options_.large);
    style.colour = AppPalette::current().faint;
    style.italic = options_.large && !isBoard(currentWindowStyle());
    const QString shown = QFontMetricsF(style.font()).elidedText(options_.placeholder, Qt::ElideRight, s.width());
    const double lh = style.lineHeight.value_or(1.3) * style.size;
    // A box shorter than the line centres it by moving it up: height 16 and line height 18.2 give
    // −1.1. A taller box leaves the text at the top.
    drawText(p, QPointF(0, (std::min(s.height(), lh) - lh) / 2), shown, style);
  }, this);
  // Needs both the editor and the placeholder to exist.
  refreshLook();
  // A field that outlives a change of theme takes the new text colour.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refreshLook(); });
}

QWidget* AppTextField::editor() const { return line_ ? static_cast<QWidget*>(line_) : lines_; }

QString AppTextField::text() const { return line_ ? line_->text() : lines_->toPlainText(); }

// Applies the same limits as typing but calls neither onChange nor textEdited. With a multi-line
// editor, edited() returns early while the flag is set, so the placeholder is updated here.
void AppTextField::setText(const QString& text) {
  const QString filtered = filterFieldText(text, options_.numeric, options_.maxLength);
  filtering_ = true;
  if (line_)
    line_->setText(filtered);
  else
    lines_->setPlainText(filtered);
  filtering_ = false;
  placeholder_->setVisible(showsPlaceholder());
}

void AppTextField::setError(bool error) {
  options_.error = error;
  update();
}

bool AppTextField::hasInputFocus() const { return editor()->hasFocus(); }

bool AppTextField::showsPlaceholder() const { return text().isEmpty() && !options_.placeholder.isEmpty(); }

void AppTextField::edited() {
  if (filtering_) return;
  const QString current = text();
  const QString filtered = filterFieldText(current, options_.numeric, options_.maxLength);
  if (filtered != current) {
    // Keep the caret where it was, less what the filter took out before it.
    filtering_ = true;
    if (line_) {
      const int caret = line_->cursorPosition();
      // Counts what survives to the left of the caret, without the length limit: "1a2" with the
      // caret after "a" gives 1. The result is then capped to the length of the filtered text.
      const int before = filterFieldText(current.left(caret), options_.numeric, 0).size();
      line_->setText(filtered);
      line_->setCursorPosition(std::min<int>(before, filtered.size()));
    } else {
      lines_->setPlainText(filtered);
      lines_->moveCursor(QTextCursor::End);
    }
    filtering_ = false;
  }
  placeholder_->setVisible(showsPlaceholder());
  // The callback runs before the signal, and both get the filtered text.
  if (options_.onChange) options_.onChange(filtered);
  Q_EMIT textEdited(filtered);
}

QMargins AppTextField::padding() const {
  return options_.large ? QMargins(16, 12, 16, 12) : QMargins(14, 11, 14, 11);
}

void AppTextField::refreshLook() {
  const TextStyle style = fieldTextStyle(options_.large);
  styleEditor(editor(), style);
  const QMargins pad = padding();
  const double lh = style.lineHeight.value_or(1.3) * style.size;
  const int lines = std::max(1, options_.maxLines);
  // A small one-line field has a line of 18.2, rounded up to 19, plus 22 of padding and 6 for the
  // ring on both sides: 47.
  setMinimumHeight(int(std::ceil(lh * lines)) + pad.top() + pad.bottom() + 2 * kRing);
  placeholder_->setVisible(showsPlaceholder());
  update();
}

QSize AppTextField::sizeHint() const { return {240, minimumHeight()}; }

void AppTextField::resizeEvent(QResizeEvent*) {
  const QMargins pad = padding();
  const QRect inner = rect().adjusted(kRing + pad.left(), kRing + pad.top(), -kRing - pad.right(), -kRing - pad.bottom());
  // A one-line editor takes the line's height, centred; the placeholder lies over it.
  if (line_) {
    // Never less than the editor's preferred height, so glyphs are not clipped; any excess spreads
    // into the padding above and below.
    const int h = std::max(inner.height(), line_->sizeHint().height());
    line_->setGeometry(inner.left(), inner.center().y() - h / 2, inner.width(), h);
  } else {
    lines_->setGeometry(inner);
  }
  placeholder_->setFixedSize(inner.size());
  placeholder_->move(inner.topLeft());
}

bool AppTextField::eventFilter(QObject* watched, QEvent* event) {
  // The ring belongs to this widget while focus belongs to the editor, so focus changes there must
  // trigger a repaint here. The event is passed on, not consumed.
  if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

// Reached by presses on the padding or ring, outside the editor.
void AppTextField::mousePressEvent(QMouseEvent*) { editor()->setFocus(Qt::MouseFocusReason); }

void AppTextField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const bool ink = isInk(currentWindowStyle());
  const bool lit = options_.error || hasInputFocus();
  BoxDecoration d;
  d.fill = pal.surface;
  d.radius = CornerRadii::all(themeCornerRadius());
  // An error outranks focus, so a focused field with an error keeps the danger colour.
  const QColor edge = !lit ? (ink ? pal.ink : pal.line) : options_.error ? pal.danger : pal.accent;
  d.border = Border::all(edge, ink ? 1.5 : 1);
  // The spread of 3 equals kRing, by which the box is inset below; a wider ring would be clipped
  // by the widget's edge.
  if (lit) d.shadows = {Shadow{withAlpha(edge, 0.18), {0, 0}, 0, 3}};
  paintBoxDecoration(p, QRectF(rect()).adjusted(kRing, kRing, -kRing, -kRing), d);
}

FieldBlock::FieldBlock(const QString& label, QWidget* input, const QString& help, const QString& error, QWidget* parent)
    : QWidget(parent), input_(input) {
  const AppPalette& pal = AppPalette::current();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 22);
  v->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  TextStyleOptions lo;
  lo.size = 12.5;
  lo.weight = 500;
  lo.colour = pal.inkSoft;
  header->addWidget(new TextView(label, appTextStyle(lo)), 0, Qt::AlignBottom);
  if (!help.isEmpty()) {
    TextStyleOptions ho;
    ho.colour = pal.muted;
    if (isBoard(currentWindowStyle())) {
      ho.size = 12;
    } else {
      ho.family = QStringLiteral("Newsreader");
      ho.size = 12.5;
    }
    TextStyle hs = appTextStyle(ho);
    hs.italic = !isBoard(currentWindowStyle());
    const int h = int(std::ceil(measureText(help, hs).height()));
    // The help text gives way to the label: it may shrink to nothing, is elided to the width left
    // over, and is drawn flush right.
    auto* helpBox = new PaintBox(QSize(10, h), [help, hs](QPainter& p, QSizeF s) {
      const QString shown = QFontMetricsF(hs.font()).elidedText(help, Qt::ElideRight, s.width());
      drawText(p, QPointF(s.width() - measureText(shown, hs).width(), 0), shown, hs);
    });
    helpBox->setMinimumWidth(0);
    helpBox->setMaximumWidth(QWIDGETSIZE_MAX);
    helpBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->addWidget(helpBox, 1, Qt::AlignBottom);
  } else {
    header->addStretch(1);
  }
  v->addLayout(header);
  v->addSpacing(8);
  // The layout makes this block the input's parent, so the block deletes it.
  v->addWidget(input);
  TextStyleOptions eo;
  eo.size = 12;
  eo.colour = pal.danger;
  // The wrapper holds the 6 pixel gap as well as the text, so hiding it removes both.
  errorBox_ = new QWidget(this);
  auto* ev = new QVBoxLayout(errorBox_);
  ev->setContentsMargins(0, 6, 0, 0);
  error_ = new TextView(error, appTextStyle(eo), errorBox_);
  ev->addWidget(error_);
  v->addWidget(errorBox_);
  errorBox_->setVisible(!error.isEmpty());
}

// Changes only the message. An AppTextField used as input keeps its own error state, set through
// its setError.
void FieldBlock::setError(const QString& error) {
  error_->setText(error);
  errorBox_->setVisible(!error.isEmpty());
}

QString FieldBlock::error() const { return error_->text(); }

}  // namespace quvrel
