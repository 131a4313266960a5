#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "base/enum_names.h"
#include "kit/appearance_values.h"

#include <optional>
#include <vector>

namespace quvrel {

// The side of its target on which a hover tip opens.
QUVREL_ENUM(TooltipSide, "TooltipSide", below, above, right, left)

// Where a hover tip's bubble goes beside its target, in overlay coordinates. The bubble is laid
// out with a 14 px margin on every side; its visible size is the laid-out size minus 28.
struct TipPlacement {
  TooltipSide side = TooltipSide::below;
  QPointF offset;  // top-left of the laid-out bubble
  QPointF anchor;  // midpoint of the target's facing edge, in the bubble's coordinates
  bool operator==(const TipPlacement&) const = default;
};

double tipGap(WindowStyle kind);
double tipMaxLaidOutWidth(double overlayWidth);
std::vector<TooltipSide> tipSideOrder(std::optional<TooltipSide> preferred);
TipPlacement placeTip(const QRectF& target, const QSizeF& laidOutBubble, const QSizeF& overlay,
                      std::optional<TooltipSide> preferred, WindowStyle kind);

// The bubble's look at fade value t (0..1): opacity, scale about the anchor and slide toward the target.
struct TipFade {
  double opacity = 1;
  double scale = 1;
  QPointF slide;
  bool visible = true;
};
double tipEase(double t);
TipFade tipFade(double t, TooltipSide side);

}  // namespace quvrel
