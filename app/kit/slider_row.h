#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quvrel {

class ValueSlider;

// A labelled slider of the studio's popovers: the label in a box of the given width, the slider
// taking the rest, and the value text right-aligned in 66 at the end. The owner formats the text.
class SliderRow : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString label;
    double value = 0;  // 0..1
    std::function<void(double)> onChange;
    std::function<void(double)> onChangeEnd;
    QString valueText;
    double labelWidth = 90;
  };
  explicit SliderRow(Options options, QWidget* parent = nullptr);
  void setValue(double value, const QString& valueText);
  void setLabel(const QString& label);
  const QString& label() const { return options_.label; }
  ValueSlider* slider() const { return slider_; }
  const QString& valueText() const { return options_.valueText; }
  QSize sizeHint() const override;

  static constexpr double kValueWidth = 66, kPadY = 5;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options options_;
  ValueSlider* slider_;
};

}  // namespace quvrel
