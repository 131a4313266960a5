// The drawing guide's engine functions: the straight and ellipse rulers placed from two canvas
// points, the perspective's vanishing points (sheet pixels, both ways), clearing the guide, and
// the ruler's outline as the canvas draws it. The marks follow the guide (see MarkTools).
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"

namespace quvrel::engine {

namespace {

using Session = std::shared_ptr<DrawingSessionObject>;

}  // namespace

void enginePlaceStraightRuler(const Session& sheet, float x1, float y1, float x2, float y2) {
  sheet->tools().guide().placeStraight(sheet->toSheet(x1, y1), sheet->toSheet(x2, y2));
}

void enginePlaceEllipseRuler(const Session& sheet, float x1, float y1, float x2, float y2) {
  sheet->tools().guide().placeEllipse(sheet->toSheet(x1, y1), sheet->toSheet(x2, y2));
}

void enginePerspectivePoints(const Session& sheet, const std::vector<float>& points, bool flag) {
  sheet->tools().guide().setPerspective(points, flag);
}

void engineClearRuler(const Session& sheet) { sheet->tools().guide().clear(); }

// In canvas pixels, through the view as it is now: the canvas reads it again when the view moves.
std::vector<float> engineRulerPoints(const Session& sheet) {
  const DrawingSession& s = sheet->session();
  std::vector<float> flat;
  for (const PointF& p : sheet->tools().guide().outline(s.width(), s.height())) {
    const PointF c = s.view().sheetToCanvas(p);
    flat.push_back(float(c.x));
    flat.push_back(float(c.y));
  }
  return flat;
}

std::vector<float> engineVanishingPoints(const Session& sheet) {
  return sheet->tools().guide().vanishingPointValues();
}

}  // namespace quvrel::engine
