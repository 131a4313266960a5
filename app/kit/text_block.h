#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "kit/text_style.h"

class QPainter;

namespace quvrel {

// The kit's text style of a size, weight and colour (family Geist unless another is named).
TextStyle kitTextStyle(double size, int weight, const QColor& colour, const QString& family = QStringLiteral("Geist"),
                       std::optional<double> lineHeight = std::nullopt);
// The text on one line: its line and paragraph breaks become spaces.
QString singleLine(const QString& text);
// One line of the text, cut with an ellipsis to the width.
QString elidedLine(const QString& text, const TextStyle& style, double width);

// A paragraph laid out in a text style, wrapped at a maximum width (no wrap when <= 0); its
// lines are aligned within that width.
QSizeF measureText(const QString& text, const TextStyle& style, double maxWidth = 0);
void drawText(QPainter& painter, QPointF topLeft, const QString& text, const TextStyle& style, double maxWidth = 0,
              Qt::Alignment alignment = Qt::AlignLeft);

}  // namespace quvrel

#include <QWidget>

namespace quvrel {

// A paragraph widget in a kit text style; it wraps to its width and reports its height for a width.
class TextView : public QWidget {
  Q_OBJECT
 public:
  TextView(const QString& text, const TextStyle& style, QWidget* parent = nullptr);
  void setText(const QString& text);
  void setStyle(const TextStyle& style);
  void setAlignment(Qt::Alignment alignment);
  const QString& text() const { return text_; }
  const TextStyle& style() const { return style_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  TextStyle style_;
  Qt::Alignment alignment_ = Qt::AlignLeft;
};

}  // namespace quvrel
