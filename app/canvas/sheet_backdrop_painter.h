#pragma once

#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>
#include <optional>
#include <vector>

namespace quvrel {

class CanvasEditor;

// The engine's view transform (a, b, c, d, tx, ty) as the 4 × 4 column-major matrix that the
// canvas concatenates: a sheet point (x, y) lands at (a x + c y + tx, b x + d y + ty).
std::array<double, 16> viewMatrix(const std::vector<float>& six);
// The same map as a QTransform; none unless there are six numbers.
std::optional<QTransform> viewTransformOf(const std::vector<float>& six);
// A zoom that is not positive (or not a number) counts as 1.
double effectiveZoom(double zoom);

// Centres of the desk's dot grid, flat x, y pairs: one dot every 22 pixels, the first at (11, 11),
// ceil(width / 22) columns by ceil(height / 22) rows.
std::vector<float> dotGridPoints(QSizeF size);

// The bottom layer of the canvas: the desk with its fixed dot grid, the sheet's two soft shadows,
// the white sheet and the grid templates that lie beneath the drawing. An immutable value; a new
// one that compares unequal is repainted. It holds the template of any kind, so that a change of
// the template paints the scene again, the drawing and the templates over it included.
struct SheetBackdropPainter {
  std::optional<std::vector<float>> viewTransform;
  double zoom = 1.0;
  double sheetWidth = 0.0;
  double sheetHeight = 0.0;
  std::optional<QString> templateKey;
  QPointF templatePosition{0.5, 0.5};
  double templateScale = 1.0;
  bool templatePlacing = false;

  // Numbers compare exactly: a NaN never equals anything, so it always repaints.
  bool operator==(const SheetBackdropPainter&) const = default;

  static SheetBackdropPainter of(const CanvasEditor& editor);
  void paint(QPainter& p, QSizeF size) const;
};

// The colour of a template's lines: the accent while it is being placed, a quiet grey otherwise.
QColor guideTemplateColour(bool placing);

// One soft shadow of a rectangle: offset down by `offset` and blurred with `sigma`, both in the
// units of the painter's current coordinates (screen pixels for the sheet's shadows). The part
// under the rectangle itself is left out: the sheet covers it.
void paintRectShadow(QPainter& p, const QRectF& rect, double offset, double sigma, const QColor& colour);

}  // namespace quvrel
