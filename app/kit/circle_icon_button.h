#pragma once

#include <QColor>
#include <QString>

#include <optional>

#include "kit/box_decoration.h"
#include "kit/pressable_area.h"

namespace quvrel {

// The round icon button of the studio's popovers, with its hover tip.
class CircleIconButton : public PressableArea {
  Q_OBJECT
 public:
  struct Options {
    QString tip;
    QString icon;
    Action action;
    bool selected = false;
    double size = 34;
    double iconSize = 18;
    std::optional<TooltipSide> tipSide{};
  };
  explicit CircleIconButton(Options options, QWidget* parent = nullptr);
  void setSelected(bool selected);
  const Options& options() const { return options_; }

  // The disc and the icon's colour for a state.
  static BoxDecoration discLook(bool hovered, bool selected);
  static QColor iconColour(bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Options options_;
};

}  // namespace quvrel
