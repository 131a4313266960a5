#pragma once

#include <QString>
#include <QWidget>

namespace quvrel {

// The heading over the content of a section of a large dialog, in the display face, with the
// room below it that separates it from the first field.
class SectionHeading : public QWidget {
  Q_OBJECT
 public:
  explicit SectionHeading(QString text, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

  static constexpr int kBelow = 18;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace quvrel
