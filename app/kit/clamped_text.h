#pragma once

#include <QString>
#include <QWidget>

#include "kit/text_style.h"

namespace quvrel {

// The text as it fits in at most maxLines lines of the width: whole when it fits, otherwise the
// lines that fit and, on the last one, what is left cut with an ellipsis.
QString clampToLines(const QString& text, const TextStyle& style, double width, int maxLines);

// A paragraph of at most maxLines lines, cut with an ellipsis.
class ClampedTextView : public QWidget {
  Q_OBJECT
 public:
  ClampedTextView(const QString& text, const TextStyle& style, int maxLines, QWidget* parent = nullptr);
  void setText(const QString& text);
  void setStyle(const TextStyle& style);
  const QString& text() const { return text_; }
  // What is painted at the current width.
  QString shownText() const { return clampToLines(text_, style_, width(), maxLines_); }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  TextStyle style_;
  int maxLines_;
};

}  // namespace quvrel
