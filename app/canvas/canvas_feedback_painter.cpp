/*
 * Draws the feedback that lies over the sheet and works out the area it covers. Both paint and
 * bounds read the editor afresh, go through the same parts in the same order and do nothing
 * without a view state. What lives on the sheet, such as vanishing points and the mannequin, is
 * first mapped through the view transform, so stroke widths and handle sizes stay in canvas pixels
 * at any zoom. A part added to paint needs its counterpart in bounds, since the canvas repaints by
 * that area.
 */
#include "canvas/canvas_feedback_painter.h"

#include <QLineF>
#include <QPainterPath>

#include <algorithm>

#include "canvas/canvas_editor.h"
#include "canvas/guide_markers.h"
#include "canvas/pose_mannequin_painter.h"
#include "canvas/sheet_backdrop_painter.h"
#include "kit/app_palette.h"
#include "kit/point_pairs.h"
#include "kit/theme.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

namespace {

constexpr double kHandleSide = 8.0;
constexpr double kKnobRadius = 6.0;

// The box's corners and rotation handle from the editor's companion record.
struct BoxData {
  QList<float> corners;
  std::optional<QPointF> rotation;
};

// Without a companion record the corners stay empty, which paintTransformBox and bounds both take
// as no box. With one, the rotation handle is set too.
BoxData boxOf(const CanvasEditor& editor) {
  BoxData box;
  if (const std::optional<SelectionOutline>& c = editor.selectionCompanion()) {
    box.corners = c->points;
    box.rotation = QPointF(c->value2, c->value3);
  }
  return box;
}

QPen handlePen() { return QPen(AppPalette::current().accentStrong, 1.2); }

void paintTransformBox(QPainter& p, const QList<float>& box, std::optional<QPointF> rotation) {
  // Four corners are eight floats; this also guards corners[0] and corners[1] below.
  if (box.size() < 8) return;
  const std::vector<QPointF> corners = pointPairs(box);
  const QColor accent = AppPalette::current().accentStrong;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlpha(accent, 0.9), 1.0));
  p.drawPolygon(corners.data(), int(corners.size()));
  const QColor faceFill = QColor::fromRgba(0xFFFFFFFE);
  for (const QPointF& h : transformBoxHandles(corners)) {
    // Centres the square on its handle: one at (100, 50) covers 96 to 104 across and 46 to 54
    // down.
    const QRectF square(h - QPointF(kHandleSide / 2, kHandleSide / 2), QSizeF(kHandleSide, kHandleSide));
    p.fillRect(square, faceFill);
    p.setPen(handlePen());
    p.drawRect(square);
  }
  // The stem starts at the middle of the first edge, so the corner order decides on which side the
  // knob stands.
  if (!rotation) return;
  p.setPen(handlePen());
  p.drawLine(QLineF((corners[0] + corners[1]) / 2, *rotation));
  p.setBrush(faceFill);
  p.drawEllipse(*rotation, kKnobRadius, kKnobRadius);
}

}  // namespace

// The last dash is cut at the end of the contour: a length of 23 gives 0–5, 10–15 and 20–23. A
// length of zero gives none.
std::vector<std::pair<double, double>> dashPieces(double length) {
  std::vector<std::pair<double, double>> pieces;
  for (double d = 0; d < length; d += 10) pieces.emplace_back(d, std::min(d + 5, length));
  return pieces;
}

// The modulo joins the last corner back to the first, so four corners give eight handles, with
// corners at even indexes and edge middles at odd ones.
std::vector<QPointF> transformBoxHandles(const std::vector<QPointF>& corners) {
  std::vector<QPointF> handles;
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    handles.push_back(corners[i]);
    handles.push_back((corners[i] + corners[(i + 1) % n]) / 2);
  }
  return handles;
}

bool brushCursorShown(const QString& tool, Panel openPanel) {
  const ToolKind kind = toolKind(tool);
  if (kind == ToolKind::lettering || kind == ToolKind::cursor) return false;
  return openPanel == Panel::none || openPanel == Panel::layers;
}

// Sizes under 2 are raised to 2 so that a tiny brush can still be seen: 0.5 gives radii 3 and 2.
std::pair<double, double> brushRingRadii(double cursorSize) {
  const double r = std::max(cursorSize, 2.0);
  return {r + 1, r};
}

void paintSelectionOutline(QPainter& p, const QList<float>& outline, const QList<float>& box,
                           std::optional<QPointF> rotationHandle) {
  // Returning here drops the transform box as well, so a box is not drawn without its outline.
  if (outline.size() < 4) return;
  const std::vector<QPointF> points = pointPairs(outline);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgba(0xE6FFFFFE), 1.6));
  p.drawPolygon(points.data(), int(points.size()));

  // The dashes run along the closed contour, the closing edge included.
  p.setPen(QPen(QColor::fromRgba(0xCC1C1917), 1.2, Qt::SolidLine, Qt::FlatCap));
  // Entry i is the distance from the start to point i, and one more entry holds the whole
  // perimeter. A square of side 10 gives 0, 10, 20, 30, 40.
  std::vector<double> along{0.0};
  for (std::size_t i = 0; i < points.size(); ++i)
    along.push_back(along.back() + QLineF(points[i], points[(i + 1) % points.size()]).length());
  // Finds the point at distance d by moving `edge` forward only, so calls that share an edge
  // counter must come with rising distances.
  auto pointAt = [&](double d, std::size_t& edge) {
    while (edge + 1 < points.size() && along[edge + 1] < d) ++edge;
    const double len = along[edge + 1] - along[edge];
    // Two equal neighbouring points make an edge of length zero, which would otherwise divide by
    // zero.
    const double f = len > 0 ? (d - along[edge]) / len : 0.0;
    return points[edge] + (points[(edge + 1) % points.size()] - points[edge]) * f;
  };
  std::size_t edge = 0;
  for (const auto& [from, to] : dashPieces(along.back())) {
    QPainterPath dash(pointAt(from, edge));
    // The dash walks on its own copy, and `edge` stays where the dash began. On a square of side
    // 13 the dash 10–15 starts on edge 0, passes the corner at 13 and ends 2 along edge 1.
    std::size_t e = edge;
    // A dash that turns a corner follows it.
    while (e + 1 < points.size() && along[e + 1] < to) {
      ++e;
      dash.lineTo(points[e]);
    }
    dash.lineTo(pointAt(to, e));
    p.drawPath(dash);
  }
  paintTransformBox(p, box, rotationHandle);
  p.restore();
}

namespace {

// The vanishing points on the canvas, while the guide is a perspective.
std::vector<QPointF> shownVanishingPoints(const CanvasEditor& editor, const CanvasGuides& guides) {
  if (guides.rulerMode != QLatin1String("perspective") || !editor.viewState()) return {};
  const auto& t = editor.viewState()->transform;
  return vanishingPointsOnCanvas(guides.vanishingPoints, std::vector<float>(t.begin(), t.end()));
}

// The mannequin where the view shows it: kept on the sheet, drawn in canvas pixels.
PoseMannequinPainter shownPose(const CanvasEditor& editor, const CanvasGuides& guides) {
  // A painter without a figure is returned when there is no pose, no view state or no usable
  // transform, so callers need no check of their own.
  PoseMannequinPainter painter;
  if (!guides.pose || !editor.viewState()) return painter;
  const auto& t = editor.viewState()->transform;
  const std::optional<QTransform> view = viewTransformOf(std::vector<float>(t.begin(), t.end()));
  if (!view) return painter;
  painter.figure = guides.pose->mapped(*view);
  painter.highlighted = guides.highlightedJoint;
  return painter;
}

}  // namespace

void CanvasFeedbackPainter::paint(QPainter& p, QSizeF) const {
  if (!editor || !editor->viewState()) return;
  const CanvasGuides guides = editor->canvasGuides();
  paintRulerOutline(p, guides.rulerOutline);
  paintVanishingMarkers(p, shownVanishingPoints(*editor, guides), guides.draggedVanishingPoint);
  shownPose(*editor, guides).paint(p, QSizeF());
  if (const std::optional<SelectionPath>& outline = editor->selectionOutline()) {
    const BoxData box = boxOf(*editor);
    paintSelectionOutline(p, outline->points, box.corners, box.rotation);
  }
  editor->paintLetteringOverlay(p);
  const std::optional<QPointF> hover = editor->hoverPosition();
  // The dark ring lies just outside the light one, so one of them stands out on light and dark
  // drawing alike.
  if (hover && brushCursorShown(editor->currentTool(), editor->openPanel())) {
    const auto [outer, inner] = brushRingRadii(editor->brushCursorSize());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(0x8C1C1917), 1));
    p.drawEllipse(*hover, outer, outer);
    p.setPen(QPen(QColor::fromRgba(0xE6FFFFFE), 1));
    p.drawEllipse(*hover, inner, inner);
    p.restore();
  }
}

// The area starts null, and uniting with a null rectangle changes nothing, so parts that are not
// shown do not stretch it to the origin.
QRectF CanvasFeedbackPainter::bounds() const {
  QRectF area;
  if (!editor || !editor->viewState()) return area;
  const CanvasGuides guides = editor->canvasGuides();
  area |= rulerOutlineBounds(guides.rulerOutline);
  area |= vanishingMarkersBounds(shownVanishingPoints(*editor, guides));
  area |= shownPose(*editor, guides).bounds();
  // The same limit of two points as in paintSelectionOutline, box included.
  if (const std::optional<SelectionPath>& outline = editor->selectionOutline(); outline && outline->points.size() >= 4) {
    QPolygonF polygon;
    for (const QPointF& point : pointPairs(outline->points)) polygon << point;
    // Leaves room for half the 1.6 wide pen and its smoothed edge.
    area |= polygon.boundingRect().adjusted(-2, -2, 2, 2);
    const BoxData box = boxOf(*editor);
    if (box.corners.size() >= 8) {
      QPolygonF corners;
      for (const QPointF& point : pointPairs(box.corners)) corners << point;
      if (box.rotation) corners << *box.rotation;
      // Half a handle, the knob's radius and 2 for the pen: 4 + 6 + 2 = 12 around the corners and
      // the knob's centre.
      const double m = kHandleSide / 2 + kKnobRadius + 2;
      area |= corners.boundingRect().adjusted(-m, -m, m, m);
    }
  }
  area |= editor->letteringOverlayBounds();
  const std::optional<QPointF> hover = editor->hoverPosition();
  if (hover && brushCursorShown(editor->currentTool(), editor->openPanel())) {
    // A cursor size of 20 has an outer radius of 21, so the square reaches 23 each way and holds
    // the pen's width too.
    const double r = brushRingRadii(editor->brushCursorSize()).first + 2;
    area |= QRectF(*hover - QPointF(r, r), QSizeF(2 * r, 2 * r));
  }
  return area;
}

}  // namespace quvrel
