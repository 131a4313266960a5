#pragma once

#include <QColor>
#include <QString>

#include "kit/pressable_area.h"
#include "kit/tween.h"

#include <functional>
#include <optional>

namespace quvrel {

// A square (or rectangular) button showing one icon, with hover, press, selected and disabled
// looks and a hover tip (the tip text, or the label when none is given).
class IconButton : public PressableArea {
  Q_OBJECT
 public:
  struct Options {
    QString label;
    QString tipText;
    QString tipShortcut;
    QString tipDetail;
    std::optional<TooltipSide> tipSide;
    Action action;
    QString icon;
    std::function<void(QPainter&, const QRectF&, const QColor&)> customIcon;  // drawn instead of the named icon
    bool selected = false;
    double width = 34;
    std::optional<double> height;
    double iconSize = 18;
    double radius = 8;  // passed through themeScaledSize
    std::optional<QColor> iconColour;
  };

  explicit IconButton(Options options, QWidget* parent = nullptr);

  void setOptions(Options options);
  const Options& options() const { return options_; }
  void setSelected(bool selected);

  // The look for the current state, once the animations have settled.
  QColor targetFill() const;
  QColor targetIconColour() const;
  double targetScale() const;
  double opacity() const { return isActionEnabled() ? 1.0 : 0.32; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();
  void refreshLook();

  Options options_;
  Tween fill_;
  Tween iconColour_;
  Tween scale_;
};

}  // namespace quvrel
