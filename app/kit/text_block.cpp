/*
 * Measures and draws paragraphs through one layout routine, so a measured size and the drawn text
 * come from the same line breaks. TextView builds on it: layouts ask for its height at a width,
 * and painting later wraps at the widget's actual width. Setters that can alter the size also tell
 * the parent layout.
 */
#include "kit/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quvrel {

namespace {

// Lays the text out; returns the size and, when painter is given, draws it.
QSizeF layOut(const QString& text, const TextStyle& style, double maxWidth, QPainter* painter, QPointF at,
              Qt::Alignment alignment = Qt::AlignLeft) {
  const QFont font = style.font();
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(maxWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setAlignment(alignment);
  layout.setTextOption(option);
  const QFontMetricsF fm(font);
  // The style's line height is a multiple of the size: 1.3 at size 14 gives 18.2. Without one, the
  // font's own height is used.
  const double lineHeight = style.lineHeight ? *style.lineHeight * style.size : fm.height();
  double y = 0, width = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // Unwrapped text still needs a line width, so it gets a very large one. Alignment works inside
    // this width, so anything but left needs a positive maxWidth.
    line.setLineWidth(maxWidth > 0 ? maxWidth : 1e6);
    // Centre the glyphs in the line box, as a line height does.
    line.setPosition(QPointF(0, y + (lineHeight - fm.height()) / 2));
    width = std::max(width, line.naturalTextWidth());
    y += lineHeight;
  }
  layout.endLayout();
  if (painter) {
    painter->save();
    painter->setPen(style.colour);
    layout.draw(painter, at);
    painter->restore();
  }
  // The width is rounded up so that text laid out again at its measured width does not wrap for a
  // fraction of a pixel.
  return {std::ceil(width), y};
}

}  // namespace

TextStyle kitTextStyle(double size, int weight, const QColor& colour, const QString& family,
                       std::optional<double> lineHeight) {
  TextStyleOptions o;
  o.size = size;
  o.weight = weight;
  o.colour = colour;
  o.family = family;
  o.lineHeight = lineHeight;
  return appTextStyle(o);
}

QString singleLine(const QString& text) {
  QString out = text;
  // Replaces one character by one, so positions in the text stay valid; "\r\n" becomes two spaces.
  for (QChar& c : out)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = QLatin1Char(' ');
  return out;
}

QString elidedLine(const QString& text, const TextStyle& style, double width) {
  return QFontMetricsF(style.font()).elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

QSizeF measureText(const QString& text, const TextStyle& style, double maxWidth) {
  return layOut(text, style, maxWidth, nullptr, {});
}

void drawText(QPainter& painter, QPointF topLeft, const QString& text, const TextStyle& style, double maxWidth,
              Qt::Alignment alignment) {
  layOut(text, style, maxWidth, &painter, topLeft, alignment);
}

}  // namespace quvrel

namespace quvrel {

TextView::TextView(const QString& text, const TextStyle& style, QWidget* parent)
    : QWidget(parent), text_(text), style_(style) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Layouts consult this flag on the policy before they ask for heightForWidth.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Clicks on the text go to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextView::setText(const QString& text) {
  text_ = text;
  updateGeometry();
  update();
}

void TextView::setStyle(const TextStyle& style) {
  style_ = style;
  updateGeometry();
  update();
}

int TextView::heightForWidth(int width) const { return int(std::ceil(measureText(text_, style_, width).height())); }

QSize TextView::sizeHint() const {
  // A width of 0 turns wrapping off, so the preferred size is that of the unwrapped text.
  const QSizeF s = measureText(text_, style_, 0);
  return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void TextView::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  // Alignment moves lines without changing the size, so a repaint is enough.
  update();
}

void TextView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawText(p, QPointF(0, 0), text_, style_, width(), alignment_);
}

}  // namespace quvrel
