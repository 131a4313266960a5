#pragma once

#include <QString>

#include <optional>

#include "kit/box_decoration.h"
#include "kit/face_tile.h"
#include "kit/text_style.h"

class QPainter;

namespace quvrel {


// The square tile of a grid of actions: a 20 px icon over its label (11, centred, at most three
// lines), the icon and label in the danger colour for a dangerous action, else in the accent
// colour while on. The ground is tinted while on, else while hovered and enabled. A disabled tile
// (no action) shows at 40 % and keeps its on tint.
struct OptionTileFace {
  QString icon{};
  QString label{};
  bool on = false;
  bool danger = false;
  bool enabled = true;
  bool hovered = false;
  std::optional<BoxDecoration> frame{};  // the eased ground; none: the ground of the state
  bool operator==(const OptionTileFace&) const = default;
  BoxDecoration stateFrame() const;
  QString accessibleLabel() const { return label; }
  QColor contentColour() const;  // of the icon and the label
  void paint(QPainter& painter, QSizeF size) const;
  // The tile's height at a width: the icon, the gap and the label's lines, with the margins.
  static double heightFor(const QString& label, double width);
};

class OptionTile : public FaceTile<OptionTileFace> {
  Q_OBJECT
 public:
  // The face's `enabled` follows the action: none disables the tile.
  OptionTile(OptionTileFace face, Action action, QWidget* parent = nullptr);
  // Another face and action in place (hover and the ground's easing go on).
  void setContent(OptionTileFace face, Action action);
  void setTip(const QString& text);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;
};

}  // namespace quvrel
