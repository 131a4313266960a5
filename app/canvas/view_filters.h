#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace quvrel {

// A colour matrix of 4 rows by 5 columns, applied to (R, G, B, A, 1) with channels 0 to 255.
using ColourMatrix = std::array<double, 20>;
struct GaussianBlur {
  double sigma = 0.0;  // logical pixels
};
using ViewFilter = std::variant<ColourMatrix, GaussianBlur>;

// The wrapper of a view filter name; none for "aucun" and every unknown name.
std::optional<ViewFilter> viewFilterNamed(const QString& name);

// Applies the filter in place to a premultiplied image whose device pixel ratio is dpr.
void applyViewFilter(QImage& image, const ViewFilter& filter, double dpr);
void applyColourMatrix(QImage& image, const ColourMatrix& m);

}  // namespace quvrel
