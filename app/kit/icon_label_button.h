#pragma once

#include <QSizeF>
#include <QString>

#include "kit/box_decoration.h"
#include "kit/face_tile.h"

#include <optional>

class QPainter;

namespace quvrel {

// A quiet 32-high button: the icon at 15 and, unless icon-only, 6 then the label, 10 of margin at
// each side, on the ink at 5 % (10 % while hovered). With the accent flag the icon and label take
// the accent while hovered. An icon-only button is 32 × 32 and shows its label as its tip.
struct IconLabelButtonFace {
  QString label{};
  QString icon{};
  bool accent = false;
  bool iconOnly = false;
  bool hovered = false;
  std::optional<BoxDecoration> frame{};  // the eased background; none: the one of the state
  bool operator==(const IconLabelButtonFace&) const = default;
  BoxDecoration stateFrame() const;
  QString accessibleLabel() const { return label; }
  void paint(QPainter& painter, QSizeF size) const;
};
BoxDecoration iconLabelButtonDecoration(bool hovered);
// The width the button takes: 32 when icon-only, else the margins, icon, gap and label.
double iconLabelButtonWidth(const QString& label, bool iconOnly);

class IconLabelButton : public FaceTile<IconLabelButtonFace> {
  Q_OBJECT
 public:
  static constexpr int kHeight = 32;
  IconLabelButton(IconLabelButtonFace face, Action action, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Narrower than its label the button cuts it with an ellipsis.
  QSize minimumSizeHint() const override { return {kHeight, kHeight}; }

 protected:
  void faceChanged() override;
};

}  // namespace quvrel
