/*
 * Builds a floating card's outline as a path: a rounded rectangle inset in the painted area, whose
 * radius depends on the window style, joined in the balloon kinds by a curved tail toward the
 * anchor. The outline function calls the others in turn.
 */
#include "kit/card_surface.h"

#include <algorithm>

#include "kit/appearance.h"

namespace quvrel {

QRectF cardSurfaceRect(const QSizeF& size) {
  return QRectF(QPointF(14, 14), QPointF(size.width() - 14, size.height() - 14));
}

double cardSurfaceRadius(const QRectF& surface, WindowStyle kind) {
  if (isBalloon(kind)) return std::min(surface.height() / 2, 16.0);
  if (isTone(kind)) return 9;
  if (kind == WindowStyle::board) return 3;
  return 2;
}

QPainterPath cardSurfacePath(const QSizeF& size, WindowStyle kind) {
  const QRectF r = cardSurfaceRect(size);
  QPainterPath path;
  // An area of 28 px or less either way has nothing left inside the insets. The empty path also
  // tells cardOutlinePath to leave out the tail.
  if (r.width() <= 0 || r.height() <= 0) return path;
  const double radius = cardSurfaceRadius(r, kind);
  path.addRoundedRect(r, radius, radius);
  return path;
}

QPainterPath cardTailPath(const QRectF& R, const CardTail& tail) {
  const double r = std::min(R.height() / 2, 16.0);
  const QPointF A = tail.anchor.value_or(QPointF(R.center().x(), 2));
  // When a small card makes lo exceed hi, lo wins; std::clamp would be undefined there.
  const auto clamp = [](double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); };
  QPointF F, T, g, n;
  switch (tail.side) {
    case TooltipSide::below:
    case TooltipSide::above: {
      const bool below = tail.side == TooltipSide::below;
      // The tip may go nearer the corner than the base. With R.left() 14, r 16 and an anchor at x
      // 0, the base centre stops at 37 and the tip at 20, so the tail leans.
      F = QPointF(clamp(A.x(), R.left() + r + 7, R.right() - r - 7), below ? R.top() : R.bottom());
      T = QPointF(clamp(A.x(), R.left() + 6, R.right() - 6), below ? A.y() + 2 : A.y() - 2);
      g = QPointF(1, 0);
      n = QPointF(0, below ? 1 : -1);
      break;
    }
    case TooltipSide::right:
    case TooltipSide::left: {
      const bool right = tail.side == TooltipSide::right;
      F = QPointF(right ? R.left() : R.right(), clamp(A.y(), R.top() + 9, R.bottom() - 9));
      T = QPointF(right ? A.x() + 2 : A.x() - 2, clamp(A.y(), R.top() + 4, R.bottom() - 4));
      g = QPointF(0, 1);
      n = QPointF(right ? 1 : -1, 0);
      break;
    }
  }
  const QPointF M = F - 7 * g + 4 * n, N = F + 7 * g + 4 * n, U = F * 0.45 + T * 0.55;
  QPainterPath path(M);
  path.quadTo(U - 2 * g, T);
  path.quadTo(U + 4 * g, N);
  path.closeSubpath();
  return path;
}

QPainterPath cardOutlinePath(const QSizeF& size, WindowStyle kind, const std::optional<CardTail>& tail) {
  QPainterPath body = cardSurfacePath(size, kind);
  if (!isBalloon(kind) || !tail || body.isEmpty()) return body;
  return body.united(cardTailPath(cardSurfaceRect(size), *tail)).simplified();
}

}  // namespace quvrel
