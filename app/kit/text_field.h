#pragma once

#include <QString>
#include <QWidget>

#include "kit/text_style.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace quvrel {

class PaintBox;
class TextView;

// What an edit leaves in a field: digits only for a numeric field, then at most maxLength UTF-16
// units (0: no limit), never ending on half of a surrogate pair.
QString filterFieldText(const QString& text, bool numeric, int maxLength);

TextStyle fieldTextStyle(bool large);

// The kit's text input: one line or several, in the current style, with a focus ring, a
// placeholder and input limits. Input methods go through the platform editor; the limits apply
// to the text they commit.
class AppTextField : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    int maxLines = 1;
    bool numeric = false;
    QString placeholder;
    bool large = false;
    bool error = false;
    int maxLength = 0;
    std::function<void(const QString&)> onChange;
  };
  explicit AppTextField(Options options, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  void setError(bool error);
  bool hasError() const { return options_.error; }
  bool hasInputFocus() const;
  bool showsPlaceholder() const;
  QWidget* editor() const;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void textEdited(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void edited();
  void refreshLook();
  QMargins padding() const;

  Options options_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* lines_ = nullptr;
  PaintBox* placeholder_;
  bool filtering_ = false;
};

// A label (with an optional help text at its right), the input, and an optional error line.
class FieldBlock : public QWidget {
  Q_OBJECT
 public:
  FieldBlock(const QString& label, QWidget* input, const QString& help = {}, const QString& error = {},
             QWidget* parent = nullptr);
  void setError(const QString& error);
  QString error() const;
  QWidget* input() const { return input_; }

 private:
  QWidget* input_;
  QWidget* errorBox_;
  TextView* error_;
};

}  // namespace quvrel
