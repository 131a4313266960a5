#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace quvrel {

// One line of a guide template, through its points, in sheet pixels (y downwards).
using TemplatePolyline = std::vector<QPointF>;
using TemplateLines = std::vector<TemplatePolyline>;

// A construction drawing laid over the sheet to draw by: a scene, a grid or a figure aid. It is
// never part of the artwork. Its lines are made afresh from the sheet's size at every paint.
struct GuideTemplate {
  QString key;
  QString group;  // "scenes", "grids" or "figures"
  QString labelKey;
  bool beneathDrawing = false;  // painted on the sheet under the drawing, not over it
  TemplateLines (*geometry)(double width, double height) = nullptr;
};

// The nine templates, in the order the panel lists them: street, room, landscape, 1pt, 2pt, iso,
// face, figure, bust.
const std::vector<GuideTemplate>& guideTemplates();
// The template of a key; none for none or a key the catalogue lacks.
const GuideTemplate* findGuideTemplate(const std::optional<QString>& key);

// The width of a template's lines in sheet pixels: in proportion to the sheet, and at least one
// pixel of the sheet and one of the screen.
double templateLineWidth(double sheetWidth, double sheetHeight, double zoom);

// Draws the template, clipped to the sheet, centred on `position` (fractions of the sheet's width
// and height) and scaled about it; the lines keep `lineWidth` sheet pixels at any scale.
void drawGuideTemplate(QPainter& painter, const GuideTemplate& entry, QSizeF sheet, const QColor& colour,
                       double lineWidth, QPointF position = {0.5, 0.5}, double scale = 1);

// The pieces templates are made of.
TemplatePolyline templateLine(double x1, double y1, double x2, double y2);
// The closed outline (x1, y1), (x2, y1), (x2, y2), (x1, y2), (x1, y1).
TemplatePolyline templateRect(double x1, double y1, double x2, double y2);
// segments + 1 points, the last repeating the first.
TemplatePolyline templateEllipse(double cx, double cy, double rx, double ry, int segments = 64);
// 28 points of the cubic Bézier after p0 (the caller puts p0 first).
TemplatePolyline templateCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
// The six lines of a building front and its side running toward the vanishing point.
TemplateLines templateBuilding(double outerX, double top, double frontX, double bottom, QPointF vanishing);

// The templates' own lines, as the catalogue gives them.
TemplateLines streetTemplate(double w, double h);
TemplateLines roomTemplate(double w, double h);
TemplateLines landscapeTemplate(double w, double h);
TemplateLines onePointTemplate(double w, double h);
TemplateLines twoPointTemplate(double w, double h);
TemplateLines isometricTemplate(double w, double h);
TemplateLines faceTemplate(double w, double h);
TemplateLines figureTemplate(double w, double h);
TemplateLines bustTemplate(double w, double h);
// The isometric grid's spacing: a fourteenth of the short side, at least 28 pixels.
double isometricSpacing(double w, double h);

// The small picture of a template in the templates panel: the template laid out for the sheet's
// size, scaled down to the preview's width, its lines 1.2 pixels wide there.
struct TemplatePreviewPainter {
  const GuideTemplate* entry = nullptr;
  QSizeF templateSize;

  static constexpr QRgb kLineColour = 0xFF9AA3AD;
  static constexpr double kLineWidth = 1.2;

  bool operator==(const TemplatePreviewPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
