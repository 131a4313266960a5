#pragma once

#include <QString>
#include <QWidget>

#include "kit/text_style.h"

class QLineEdit;

namespace quvrel {



// The framed one-line text field of the studio's popovers: a box in the background colour with a
// border in the accent while it has the focus, and in the line colour otherwise; the text in
// Geist 13, or GeistMono 12.5 when monospaced. The line edit is open to its owner for the text,
// its signals and any input option (validator, echo mode, length).
class FieldBox : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    double width = 200;
    double height = 34;
    double radius = 8;
    bool monospaced = false;
    QString text;
    QString placeholder;
  };
  explicit FieldBox(Options options, QWidget* parent = nullptr);
  QLineEdit* lineEdit() const { return edit_; }
  bool hasInputFocus() const;
  static TextStyle textStyle(bool monospaced);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void restyle();
  Options options_;
  QLineEdit* edit_;
};

}  // namespace quvrel
