/*
 * Works out the geometry of an export: the output size in pixels and, in that pixel space, the
 * places of sheets, clips, lines and the trim and bleed boxes. The sheet, panel and page functions
 * each build an ExportPicture from snapshots and options, with the dpi setting the scale; no
 * pixels are drawn here. Sheets are shared const objects, so a picture and its scaled copy refer
 * to the same layers.
 */
#include "export/export_picture.h"

#include <algorithm>
#include <cmath>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

constexpr double kMmPerInch = 25.4;
// Crop marks stand outside the bleed: from 2 mm past it, 5 mm long, in a zone of 9 mm.
constexpr double kMarkGapMm = 2.0;
constexpr double kMarkLengthMm = 5.0;
// Must stay larger than gap plus length: 2 + 5 = 7 mm, which leaves 2 mm of paper beyond the
// marks.
constexpr double kMarkZoneMm = 9.0;
// A hairline of a quarter point, never thinner than a pixel.
constexpr double kMarkWidthMm = 0.25 / 72.0 * kMmPerInch;

// The limit is tested on the double, before the cast, because converting a value too large for int
// is undefined. Anything that rounds below 1 becomes 1, so a picture always has pixels.
int outputSide(double pixels) {
  const double side = std::max(1.0, std::round(pixels));
  if (side > kMaxExportSide) throw EngineError(errors::kExportTooLarge);
  return static_cast<int>(side);
}

// Needs at least one point, so callers test for an empty outline first. The 1e-3 floor on both
// sides keeps panelExportPicture from dividing by zero when an outline is flat.
QRectF boundsOf(const std::vector<PagePoint>& outline) {
  double x0 = outline.front().x, x1 = x0, y0 = outline.front().y, y1 = y0;
  for (const auto& p : outline) {
    x0 = std::min<double>(x0, p.x);
    x1 = std::max<double>(x1, p.x);
    y0 = std::min<double>(y0, p.y);
    y1 = std::max<double>(y1, p.y);
  }
  return {x0, y0, std::max(x1 - x0, 1e-3), std::max(y1 - y0, 1e-3)};
}

// An outline that is its own bounding box needs no clipping.
bool fillsBounds(const QPolygonF& polygon, const QRectF& bounds) {
  if (polygon.size() != 4) return false;
  for (const QPointF& p : polygon) {
    const bool onX = std::abs(p.x() - bounds.left()) < 1e-3 || std::abs(p.x() - bounds.right()) < 1e-3;
    const bool onY = std::abs(p.y() - bounds.top()) < 1e-3 || std::abs(p.y() - bounds.bottom()) < 1e-3;
    if (!onX || !onY) return false;
  }
  return true;
}

// A convex polygon moved inward by d on every side (a panel's border drawn inside its outline).
QPolygonF insetConvex(const QPolygonF& polygon, double d) {
  const int n = static_cast<int>(polygon.size());
  if (n < 3 || d <= 0) return polygon;
  // This sum is twice the signed area; its sign tells which way the outline runs, so either
  // direction is moved inward. For the square (0,0), (10,0), (10,10), (0,10) it is 200, and the
  // first edge's normal is (0,1), pointing into the square.
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const QPointF& a = polygon[i];
    const QPointF& b = polygon[(i + 1) % n];
    area += a.x() * b.y() - b.x() * a.y();
  }
  const double side = area > 0 ? 1.0 : -1.0;  // inward normals point left of clockwise edges
  struct Line {
    QPointF p, dir;
  };
  std::vector<Line> lines;
  for (int i = 0; i < n; ++i) {
    const QPointF a = polygon[i];
    const QPointF b = polygon[(i + 1) % n];
    const QPointF dir = b - a;
    const double len = std::hypot(dir.x(), dir.y());
    // A repeated point makes an edge without a direction; dividing by its length would fail.
    if (len < 1e-9) continue;
    const QPointF normal(-dir.y() / len * side, dir.x() / len * side);
    lines.push_back({a + normal * d, dir / len});
  }
  QPolygonF out;
  const int m = static_cast<int>(lines.size());
  for (int i = 0; i < m; ++i) {
    const Line& l1 = lines[(i + m - 1) % m];
    const Line& l2 = lines[i];
    // Each new corner is where two neighbouring shifted edges meet. With d = 1 the square's first
    // corner moves from (0,0) to (1,1).
    const double cross = l1.dir.x() * l2.dir.y() - l1.dir.y() * l2.dir.x();
    // Neighbouring edges on one line have no single meeting point, so the shifted start of the
    // second is used instead of dividing by almost zero.
    if (std::abs(cross) < 1e-9) {
      out << l2.p;
      continue;
    }
    const QPointF delta = l2.p - l1.p;
    const double t = (delta.x() * l2.dir.y() - delta.y() * l2.dir.x()) / cross;
    out << l1.p + l1.dir * t;
  }
  // A panel narrower than its border keeps its outline.
  return out.boundingRect().width() > 0 && out.boundingRect().height() > 0 ? out : polygon;
}

// Places a sheet over `ideal`; when its pixels already match that size (a page at its own
// resolution), on whole pixels, so they are copied rather than resampled.
QRectF placeSheet(const QRectF& ideal, const ExportSheet& sheet) {
  // A 1000 by 800 sheet whose ideal place is 1000.4 by 799.7 at (12.3, 40.6) goes to (12, 41) at
  // its own size.
  if (std::abs(ideal.width() - sheet.width) <= 1.0 && std::abs(ideal.height() - sheet.height) <= 1.0)
    return QRectF(std::round(ideal.left()), std::round(ideal.top()), sheet.width, sheet.height);
  return ideal;
}

}  // namespace

// Any overlay counts as drawn, but painted tiles count only on shown layers, so a sheet whose
// drawing is all hidden is blank. The answer decides whether a lone panel can be exported and
// whether a page places the panel's sheet.
bool ExportSheet::drawn() const {
  if (!overlays.empty()) return true;
  if (!layers) return false;
  for (const CompositeLayer& c : layers->compositeLayers(true))
    if (c.shown && c.layer->paintedTileCount() > 0) return true;
  return false;
}

std::shared_ptr<const ExportSheet> exportSheetOf(const Project::SheetSnapshot& snapshot) {
  auto picture = std::make_shared<ExportSheet>();
  picture->width = std::max(1, snapshot.width);
  picture->height = std::max(1, snapshot.height);
  picture->layers = Project::restore(snapshot);
  return picture;
}

std::shared_ptr<const ExportSheet> takeExportSheet(const DrawingSession& session) {
  return exportSheetOf(Project::snapshot(session));
}

ExportPicture ExportPicture::scaled(double k) const {
  ExportPicture out = *this;
  out.width = std::max(1, static_cast<int>(std::lround(width * k)));
  out.height = std::max(1, static_cast<int>(std::lround(height * k)));
  // Taken again from the rounded sides so that what reached the old edge reaches the new one: 1001
  // pixels at k = 0.25 become 250, and kx is 250/1001, not 0.25. Line widths and dpi follow kx
  // alone.
  const double kx = static_cast<double>(out.width) / width;
  const double ky = static_cast<double>(out.height) / height;
  const QTransform t = QTransform::fromScale(kx, ky);
  out.dpi = dpi * kx;
  for (PlacedSheet& s : out.sheets) {
    s.target = t.mapRect(s.target);
    s.clip = t.map(s.clip);
  }
  for (VectorLine& l : out.lines) {
    l.points = t.map(l.points);
    l.width *= kx;
  }
  out.trimBox = t.mapRect(trimBox);
  out.bleedBox = t.mapRect(bleedBox);
  return out;
}

ExportPicture sheetExportPicture(std::shared_ptr<const ExportSheet> sheet, const ExportOptions& options) {
  ExportPicture out;
  const double k = static_cast<double>(options.dpi) / kSheetDpi;
  out.width = outputSide(sheet->width * k);
  out.height = outputSide(sheet->height * k);
  out.dpi = options.dpi;
  out.paper = !options.transparent;
  out.trimBox = out.bleedBox = QRectF(0, 0, out.width, out.height);
  // The sheet is moved only now, after its width and height have been read.
  out.sheets.push_back({std::move(sheet), out.trimBox, {}});
  return out;
}

ExportPicture panelExportPicture(std::shared_ptr<const ExportSheet> sheet, const PanelInfo& panel,
                                 const PageFormat& format, const ExportOptions& options) {
  ExportPicture out;
  const double k = static_cast<double>(options.dpi) / std::max(1u, format.dpi);
  out.width = outputSide(sheet->width * k);
  out.height = outputSide(sheet->height * k);
  out.dpi = options.dpi;
  out.paper = !options.transparent;
  out.trimBox = out.bleedBox = QRectF(0, 0, out.width, out.height);
  QPolygonF outline;
  if (!panel.outline.empty()) {
    const QRectF bounds = boundsOf(panel.outline);
    // Each axis is stretched on its own so that the outline spans the whole picture: an outline
    // from x = 10 to 60 in a 1000 pixel output gives sx = 20, and a point at 35 lands on 500.
    const double sx = out.width / bounds.width();
    const double sy = out.height / bounds.height();
    for (const PagePoint& p : panel.outline) outline << QPointF((p.x - bounds.left()) * sx, (p.y - bounds.top()) * sy);
  }
  const QRectF frame(0, 0, out.width, out.height);
  out.sheets.push_back({std::move(sheet), frame, fillsBounds(outline, frame) ? QPolygonF() : outline});
  if (options.borders && outline.size() >= 3) {
    const double width = format.frame * options.dpi / kMmPerInch;
    // Moved in by half the width, so that a stroke centred on the path stays inside the picture
    // instead of losing its outer half at the edge.
    if (width > 0) out.lines.push_back({insetConvex(outline, width / 2), true, width});
  }
  return out;
}

ExportPicture pageExportPicture(const PageInfo& page, const PageFormat& format,
                                const std::map<std::uint64_t, std::shared_ptr<const ExportSheet>>& panels,
                                const ExportOptions& options) {
  ExportPicture out;
  const double px = options.dpi / kMmPerInch;
  // Marks bring the bleed in even when options.bleed is off, since they stand outside it. A
  // negative bleed counts as 0.
  const double bleed = (options.bleed || options.marks) ? std::max(0.0f, format.bleed) : 0.0;
  // For a 210 mm wide page with 3 mm bleed and marks, offset is 3 + 9 = 12 mm, so the output
  // covers 234 mm, or 2764 pixels at 300 dpi.
  const double offset = bleed + (options.marks ? kMarkZoneMm : 0.0);
  out.width = outputSide((format.width + 2 * offset) * px);
  out.height = outputSide((format.height + 2 * offset) * px);
  out.dpi = options.dpi;
  out.paper = true;  // a page is printed on paper: no transparency
  out.trimBox = QRectF(offset * px, offset * px, format.width * px, format.height * px);
  out.bleedBox = out.trimBox.adjusted(-bleed * px, -bleed * px, bleed * px, bleed * px);

  const auto toOutput = [&](const PagePoint& p) { return QPointF((p.x + offset) * px, (p.y + offset) * px); };
  for (const PanelInfo& panel : page.panels) {
    if (panel.outline.empty()) continue;
    QPolygonF outline;
    for (const PagePoint& p : panel.outline) outline << toOutput(p);
    const QRectF bounds = boundsOf(panel.outline);
    const QRectF ideal((bounds.left() + offset) * px, (bounds.top() + offset) * px, bounds.width() * px,
                       bounds.height() * px);
    const auto found = panels.find(panel.id);
    // A missing or blank sheet is left out, but the panel still gets its border below.
    if (found != panels.end() && found->second->drawn()) {
      const QRectF target = placeSheet(ideal, *found->second);
      out.sheets.push_back({found->second, target, fillsBounds(outline, ideal) ? QPolygonF() : outline});
    }
    if (options.borders) {
      const double width = format.frame * px;
      if (width > 0) out.lines.push_back({outline, true, width});
    }
  }

  if (options.marks) {
    // With 3 mm bleed the marks run from 5 to 10 mm outside the trim box, within the 12 mm offset.
    const double gap = (bleed + kMarkGapMm) * px;
    const double length = kMarkLengthMm * px;
    const double width = std::max(kMarkWidthMm * px, 1.0);
    const QRectF& t = out.trimBox;
    for (const double x : {t.left(), t.right()}) {
      for (const double y : {t.top(), t.bottom()}) {
        // x and y are copies of the trim box's edges, so comparing doubles with == is exact here.
        // The signs point each corner's two marks away from the page.
        const double outX = x == t.left() ? -1.0 : 1.0;
        const double outY = y == t.top() ? -1.0 : 1.0;
        out.lines.push_back({QPolygonF{{QPointF(x + outX * gap, y), QPointF(x + outX * (gap + length), y)}}, false, width});
        out.lines.push_back({QPolygonF{{QPointF(x, y + outY * gap), QPointF(x, y + outY * (gap + length))}}, false, width});
      }
    }
  }
  return out;
}

}  // namespace quvrel::engine
