#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QMargins>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace quvrel {

// A shadow in logical pixels; a hard shadow has blur 0 and spread 0. The blur is a radius, as
// design tools give it: the Gaussian sigma is 0.57735 × blur + 0.5.
struct Shadow {
  QColor colour;
  QPointF offset;
  double blur = 0;
  double spread = 0;
  bool isHard() const { return blur <= 0 && spread == 0; }
  bool operator==(const Shadow&) const = default;
};
using Shadows = std::vector<Shadow>;

struct BorderSide {
  QColor colour = Qt::transparent;
  double width = 0;  // 0: no border on this side
  bool operator==(const BorderSide&) const = default;
};

struct Border {
  BorderSide top, right, bottom, left;
  static Border all(const QColor& colour, double width) {
    const BorderSide s{colour, width};
    return {s, s, s, s};
  }
  bool isUniform() const { return top == right && right == bottom && bottom == left; }
  bool isNone() const { return top.width <= 0 && right.width <= 0 && bottom.width <= 0 && left.width <= 0; }
  bool operator==(const Border&) const = default;
};

struct CornerRadii {
  double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
  static CornerRadii all(double r) { return {r, r, r, r}; }
  bool operator==(const CornerRadii&) const = default;
};

enum class BoxShape { rectangle, circle };

// The look of a control's box: what the theme operations hand back and paintBoxDecoration draws.
struct BoxDecoration {
  std::optional<QColor> fill;
  Border border;
  CornerRadii radius;
  Shadows shadows;
  std::optional<QLinearGradient> gradient;  // in object coordinates (0..1 over the box)
  BoxShape shape = BoxShape::rectangle;
  bool operator==(const BoxDecoration&) const = default;
};

// The same decoration with another fill colour.
BoxDecoration decorationWithColour(BoxDecoration decoration, const QColor& colour);
// The same decoration without its shadows (for a box whose parent casts them).
BoxDecoration withoutShadows(BoxDecoration decoration);

// The outline of a box: a rounded rectangle (radii clamped to half the sides) or the inscribed circle.
QPainterPath boxPath(const QRectF& rect, const CornerRadii& radius, BoxShape shape = BoxShape::rectangle);

// Shadows, then fill and gradient, then the border drawn inside the box.
void paintBoxDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration);

// How far the shadows reach past the box on each side, blur, spread and offset included: a widget
// that paints them needs this much room around the box for them to fade out fully.
QMargins shadowExtent(const Shadows& shadows);

// Draws the shadow of a path. Hard shadows are filled directly; blurred ones come from a cache of
// ready images keyed by path, blur, spread, colour and device pixel ratio, so a repaint is one blit.
void paintShadow(QPainter& painter, const QPainterPath& path, const Shadow& shadow);

// Blurs the path's shape with the given sigma (device pixels) into an image; the image's origin
// lies at `origin` in the path's coordinates. Exposed for the surface painters and tests.
QImage blurredShape(const QPainterPath& path, double sigma, const QColor& colour, double dpr, QPointF* origin);

}  // namespace quvrel

namespace quvrel {
// The blur radius whose Gaussian has the given sigma (the inverse of the rule above).
inline double blurForSigma(double sigma) { return sigma > 0.5 ? (sigma - 0.5) / 0.57735 : 0.0001; }
}  // namespace quvrel
