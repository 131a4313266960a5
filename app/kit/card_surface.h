#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "kit/appearance_values.h"
#include "kit/tip_positioner.h"

#include <optional>

namespace quvrel {

// Where a card lies relative to the control that opened it, and the anchor point in the painter's
// coordinates (default: the surface's horizontal centre at y = 2).
struct CardTail {
  TooltipSide side = TooltipSide::below;
  std::optional<QPointF> anchor;
  bool operator==(const CardTail&) const = default;
};

// The card surface inside a painted area: inset 14 on every side (room for the tail and shadow).
QRectF cardSurfaceRect(const QSizeF& size);
double cardSurfaceRadius(const QRectF& surface, WindowStyle kind);
QPainterPath cardSurfacePath(const QSizeF& size, WindowStyle kind);
// The speech-balloon tail toward the anchor; its base lies 4 px inside the card so the union shows no seam.
QPainterPath cardTailPath(const QRectF& surface, const CardTail& tail);
// The surface, united with the tail in the balloon kinds when a tail is given.
QPainterPath cardOutlinePath(const QSizeF& size, WindowStyle kind, const std::optional<CardTail>& tail);

}  // namespace quvrel
