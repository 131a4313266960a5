/*
 * Cuts a paragraph to a number of lines and shows the result in a widget. Nothing is cached:
 * heightForWidth() and paintEvent() each cut the stored text again for their width, so the height
 * reported for a width matches what is painted at it. The setters therefore only store the new
 * value, tell the layout that the size may differ and ask for a repaint.
 */
#include "kit/clamped_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "kit/text_block.h"

namespace quvrel {

QString clampToLines(const QString& text, const TextStyle& style, double width, int maxLines) {
  if (width <= 0 || maxLines <= 0) return text;
  QTextLayout layout(text, style.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  int lastStart = 0;
  bool more = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // One line more than allowed is created, only to learn that text is left over. With maxLines
    // 3, the fourth line sets more, and lastStart still points at the third.
    if (lines == maxLines) {
      more = true;
      break;
    }
    lastStart = line.textStart();
    ++lines;
  }
  layout.endLayout();
  if (!more) return text;
  // Whitespace, line breaks included, collapses to single spaces, so that the remainder can be
  // elided as one line.
  const QString rest = text.mid(lastStart).simplified();
  // The ellipsis is added before eliding, so a remainder short enough to fit still ends with one.
  const QString cut = QFontMetricsF(style.font()).elidedText(rest + QStringLiteral("…"), Qt::ElideRight, width);
  return text.left(lastStart) + (cut.endsWith(QStringLiteral("…")) ? cut : cut + QStringLiteral("…"));
}

ClampedTextView::ClampedTextView(const QString& text, const TextStyle& style, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), style_(style), maxLines_(std::max(1, maxLines)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClampedTextView::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void ClampedTextView::setStyle(const TextStyle& style) {
  style_ = style;
  updateGeometry();
  update();
}

int ClampedTextView::heightForWidth(int width) const {
  return int(std::ceil(measureText(clampToLines(text_, style_, width, maxLines_), style_, width).height()));
}

QSize ClampedTextView::sizeHint() const {
  // The hint measures the uncut text; the line limit enters through heightForWidth().
  const QSizeF s = measureText(text_, style_, 0);
  return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

QSize ClampedTextView::minimumSizeHint() const { return {20, heightForWidth(20)}; }

void ClampedTextView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawText(p, QPointF(0, 0), shownText(), style_, width());
}

}  // namespace quvrel
