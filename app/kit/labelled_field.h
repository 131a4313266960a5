#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace quvrel {

class FlowLayout;

// Gaps of a row of controls that wraps onto new rows.
struct WrapGaps {
  int horizontal = 8;
  int vertical = 8;
  bool centred = false;
};

// A form field of a settings column: the label, an optional help line under it, the control (or a
// wrapping row of controls) and an optional error line, with room below for the next field. The
// texts are painted in the current palette, so the field follows a change of appearance at once.
class LabelledField : public QWidget {
  Q_OBJECT
 public:
  LabelledField(QString label, QString help, QWidget* control, QWidget* parent = nullptr);
  LabelledField(QString label, QString help, const std::vector<QWidget*>& controls, WrapGaps gaps,
                QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setHelp(const QString& help);
  void setError(const QString& error);
  const QString& labelText() const { return label_; }
  const QString& help() const { return help_; }
  const QString& error() const { return error_; }
  // The control, or the widget holding the wrapping row.
  QWidget* control() const { return control_; }

  static constexpr int kBelow = 22, kControlGap = 8;

 private:
  void build(QWidget* control);
  QString label_, help_, error_;
  QWidget* caption_ = nullptr;
  QWidget* errorLine_ = nullptr;
  QWidget* control_ = nullptr;
};

}  // namespace quvrel
