#pragma once

#include <QString>

#include "kit/pressable_area.h"
#include "kit/tween.h"

namespace quvrel {

class OutsetShadow;

// The workspace's save button: a 42 px pill with the "disquette" icon and its label; its tip
// shows the label and the shortcut.
class SavePillButton : public PressableArea {
  Q_OBJECT
 public:
  SavePillButton(const QString& label, Action action, const QString& shortcut, QWidget* parent = nullptr);
  void setContent(const QString& label, Action action, const QString& shortcut);
  QColor targetFill() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  Tween fill_;
  OutsetShadow* shadow_;
};

}  // namespace quvrel
