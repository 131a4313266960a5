#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quvrel {

class IconButton;
class PaintBox;

// The value a step of delta (−1 or +1) proposes, rounded to a whole number, or none when the
// unrounded candidate leaves [minimum, maximum] by more than 1e-9.
std::optional<double> stepperCandidate(double value, double delta, double minimum, double maximum);
QString formatStepperValue(double value);  // no decimals, halves away from zero

// A value between a minus and a plus button.
class NumberStepper : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    double value = 0;
    double minimum = 0;
    double maximum = 100;
    QString unit;
    bool compact = false;
    std::function<void(double)> onChange;
  };
  explicit NumberStepper(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);
  void setValue(double value);
  const Options& options() const { return options_; }
  IconButton* minusButton() const { return minus_; }
  IconButton* plusButton() const { return plus_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();
  Options options_;
  IconButton* minus_;
  IconButton* plus_;
  PaintBox* value_;
};

}  // namespace quvrel
