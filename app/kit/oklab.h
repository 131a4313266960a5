#pragma once

#include <QColor>

#include <array>

namespace quvrel {

// OKLab (L, a, b) of an sRGB colour; alpha is ignored.
std::array<double, 3> srgbToOklab(const QColor& colour);

// The colour t of the way from base to tint in OKLab (t = 1: the tint; t may leave 0..1), brought
// back to opaque 8-bit sRGB with the channels clamped.
QColor oklabMix(const QColor& tint, const QColor& base, double t);

}  // namespace quvrel
