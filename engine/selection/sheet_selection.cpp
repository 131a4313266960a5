/*
 * Keeps one sheet's selection and carries out the commands on it. Each new shape goes through
 * take, which sets the outline and box, resets the transform and discards the mask; mask() builds
 * it again when it is next needed. place lifts pixels into a floating piece that the session shows
 * in the layer's stead, and release writes that piece to the layer and takes its placed outline as
 * the new selection. Commands that need settled pixels call settle first, while copy, cut and
 * erase work on the floating piece itself.
 */
#include "selection/sheet_selection.h"

#include <algorithm>
#include <cmath>

#include "core/compositor.h"
#include "core/engine_errors.h"
#include "selection/selection_clipboard.h"

namespace quvrel::engine {

namespace {

// A lasso beyond this many points keeps every second, third, … point.
constexpr std::size_t kMaxLassoPoints = 100000;
// How near the pointer must come to a handle, and how far the knob stands out, in canvas pixels.
constexpr double kHandleReach = 10.0;
constexpr double kKnobReach = 12.0;
constexpr double kKnobDistance = 24.0;

bool finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The polygon cut to the rectangle (0, 0)–(w, h), edge by edge.
std::vector<PointF> clippedTo(const std::vector<PointF>& polygon, double w, double h) {
  // Four passes, one for each side, each cutting what the last one left. cross runs only for an
  // edge whose ends lie on different sides, so its divisor is not zero: from x = -10 to x = 30 the
  // left side gives t = -10 / -40 = 0.25, which is x = 0.
  std::vector<PointF> out = polygon;
  const auto clip = [&](auto inside, auto cross) {
    std::vector<PointF> in = std::move(out);
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
      const PointF& a = in[i];
      const PointF& b = in[(i + 1) % in.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
  };
  const auto along = [](PointF a, PointF b, double t) { return PointF{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
  clip([](PointF p) { return p.x >= 0; }, [&](PointF a, PointF b) { return along(a, b, a.x / (a.x - b.x)); });
  clip([&](PointF p) { return p.x <= w; }, [&](PointF a, PointF b) { return along(a, b, (a.x - w) / (a.x - b.x)); });
  clip([](PointF p) { return p.y >= 0; }, [&](PointF a, PointF b) { return along(a, b, a.y / (a.y - b.y)); });
  clip([&](PointF p) { return p.y <= h; }, [&](PointF a, PointF b) { return along(a, b, (a.y - h) / (a.y - b.y)); });
  return out;
}

// Whether the polygon encloses any area: the triangles of a fan from its first point, taken
// without their signs, so that a lasso crossing itself still counts.
bool enclosesArea(const std::vector<PointF>& p) {
  if (p.size() < 3) return false;
  double sum = 0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i)
    sum += std::abs((p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i].y - p[0].y) * (p[i + 1].x - p[0].x));
  // In square sheet pixels: a square of 0.5 by 0.5 just passes, anything smaller counts as no
  // selection.
  return sum / 2 >= 0.25;
}

// Non-zero winding, as the mask is filled.
bool inside(PointF q, const std::vector<PointF>& p) {
  int winding = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const PointF& a = p[i];
    const PointF& b = p[(i + 1) % p.size()];
    const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
    // An edge counts when it starts at or above the point's row and ends below it, or the reverse.
    // Including one end and not the other keeps a vertex exactly on the row from being counted for
    // both its edges.
    if (a.y <= q.y) {
      if (b.y > q.y && side > 0) ++winding;
    } else if (b.y <= q.y && side < 0) {
      --winding;
    }
  }
  return winding != 0;
}

PointF midpoint(PointF a, PointF b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

bool transparent(const PiecePixels& p) {
  return std::all_of(p.px.begin(), p.px.end(), [](std::uint8_t v) { return v == 0; });
}

// v * coverage / 255, rounded, without a division: 200 at coverage 128 gives t = 25728, then
// (25728 + 100) >> 8 = 100. Coverage 255 returns v unchanged.
inline std::uint8_t weighed(std::uint8_t v, std::uint8_t coverage) {
  std::uint32_t t = std::uint32_t(v) * coverage + 128;
  return std::uint8_t((t + (t >> 8)) >> 8);
}

// A tile's pixels with each weighed by a coverage (or by its complement).
TilePtr weighedTile(const TileBuffer& t, const std::uint8_t* coverage, bool complement) {
  // The weighing is done on a copy, leaving the layer's tile as it is. All four channels are
  // scaled alike, as suits premultiplied pixels; with the complement, coverage 200 keeps 55 / 255
  // of a pixel.
  TilePtr out = copyTile(t);
  for (int p = 0; p < kTileSize * kTileSize; ++p) {
    const std::uint8_t c = complement ? std::uint8_t(255 - coverage[p]) : coverage[p];
    for (int k = 0; k < 4; ++k) out->px[p * 4 + k] = weighed(out->px[p * 4 + k], c);
  }
  return out;
}

}  // namespace

SheetSelection::SheetSelection(DrawingSession& session) : session_(session) {}

// The session was given pointers to this object and to the floating preview, so both are withdrawn
// before they go. A piece still floating is not written to its layer.
SheetSelection::~SheetSelection() {
  session_.setSelectionCoverage(nullptr);
  session_.showLayerAs(0, nullptr);
}

// The one place where outline_ changes. A polygon that encloses too little or misses the sheet is
// emptied, which leaves no selection and hands the session a null coverage instead of a mask of
// zeros. The transform starts again at identity because the new outline is already where it
// belongs.
void SheetSelection::take(std::vector<PointF> polygon, bool clip) {
  if (clip) polygon = clippedTo(polygon, session_.width(), session_.height());
  const PixelRect box = polygonBounds(polygon, session_.width(), session_.height());
  if (!enclosesArea(polygon) || box.empty()) polygon.clear();
  {
    const std::lock_guard lock(maskLock_);
    maskReady_ = false;
    mask_ = SelectionMask();
  }
  outline_ = std::move(polygon);
  box_ = outline_.empty() ? PixelRect{} : box;
  transform_ = identityTransform();
  session_.setSelectionCoverage(outline_.empty() ? nullptr : this);
}

// Builds the mask on first use. The flag is tested again under the lock so that callers arriving
// together build it once, and the release store pairs with the acquire load so that whoever sees
// the flag also sees the finished mask. The reference describes the selection only until the next
// take.
const SelectionMask& SheetSelection::mask() const {
  if (!maskReady_.load(std::memory_order_acquire)) {
    const std::lock_guard lock(maskLock_);
    if (!maskReady_.load(std::memory_order_relaxed)) {
      mask_ = SelectionMask::fromPolygon(session_.width(), session_.height(), outline_);
      maskReady_.store(true, std::memory_order_release);
    }
  }
  return mask_;
}

const std::uint8_t* SheetSelection::coverageTile(int tx, int ty) const {
  return exists() ? mask().tile(tx, ty) : nullptr;
}

void SheetSelection::selectRectangle(PointF from, PointF to) {
  settle();
  if (!finite(from) || !finite(to)) return take({});
  std::vector<PointF> corners;
  // All four corners are mapped, not just two, because under a turned view the canvas rectangle
  // becomes a slanted one on the sheet.
  for (const PointF& c : {from, PointF{to.x, from.y}, to, PointF{from.x, to.y}}) corners.push_back(toSheet(c));
  // Square to the sheet (the view is not turned aslant): the rectangle takes whole pixels.
  bool square = true;
  for (std::size_t i = 0; i < 4; ++i) {
    const PointF& a = corners[i];
    const PointF& b = corners[(i + 1) % 4];
    square = square && (std::abs(a.x - b.x) < 1e-6 || std::abs(a.y - b.y) < 1e-6);
  }
  // Rounding opens the exact rectangle path in fromPolygon: edges at 10.4 and 20.6 become 10 and
  // 21, 11 whole columns. A drag from 10.1 to 10.4 shrinks to nothing, and take then leaves no
  // selection.
  if (square)
    for (PointF& c : corners) c = {std::round(c.x), std::round(c.y)};
  take(std::move(corners));
}

void SheetSelection::selectLasso(const std::vector<float>& points) {
  settle();
  const std::size_t count = points.size() / 2;
  if (count < 3) return take({});
  // Rounded up so that the limit holds: 250000 points give a step of 3 and keep 83334. Up to the
  // limit the step is 1.
  const std::size_t step = (count + kMaxLassoPoints - 1) / kMaxLassoPoints;
  std::vector<PointF> polygon;
  polygon.reserve(count / step + 1);
  for (std::size_t i = 0; i < count; i += step) {
    const PointF p{points[2 * i], points[2 * i + 1]};
    if (!finite(p)) return take({});
    polygon.push_back(toSheet(p));
  }
  take(std::move(polygon));
}

void SheetSelection::selectAll() {
  settle();
  const double w = session_.width(), h = session_.height();
  take({{0, 0}, {w, 0}, {w, h}, {0, h}});
}

void SheetSelection::clear() {
  dropFloating();
  take({});
}

const Layer& SheetSelection::currentEditableLayer() const {
  // The refusal has to come first, since the layer found on the next line is dereferenced without
  // a test.
  session_.requireEditable(session_.currentLayerId());
  return *session_.findLayer(session_.currentLayerId());
}

void SheetSelection::place(const TransformSettings& requested) {
  if (!exists()) return;
  const std::optional<TransformSettings> t = normalisedTransform(requested);
  if (!t) return;
  if (!floating_) {
    // An identity transform does not lift anything, so a click on the box without movement leaves
    // the layer alone. Once a piece floats, identity is placed like any other transform, for it
    // may have been dragged back.
    if (isIdentityTransform(*t)) return;
    const Layer& layer = currentEditableLayer();
    // A refusal by the layer is thrown before this point, while floating_ and transform_ still
    // hold their old values.
    floating_ = FloatingPiece::lift(layer, mask(), box_, dirtyFn());
    session_.showLayerAs(layer.id(), &floating_->preview());
  }
  const Layer* layer = session_.findLayer(floating_->layerId());
  if (!layer) return dropFloating();
  // Set before placing, because placement() reads transform_.
  transform_ = *t;
  floating_->place(*layer, placement().pieceToSheet(), dirtyFn());
}

// Works from the transform passed in as the start and the two pointer positions, not from
// transform_, so the caller can repeat it during a drag without the steps adding up. Unusable
// input gives start back.
TransformSettings SheetSelection::dragged(const TransformSettings& start, int handle, PointF from, PointF to,
                                          bool constrain, bool distort) const {
  const std::optional<TransformSettings> t = normalisedTransform(start);
  if (!exists() || !t || !finite(from) || !finite(to)) return start;
  return PiecePlacement{box_, *t}.dragged(handle, toSheet(from), toSheet(to), constrain, distort);
}

std::vector<PointF> SheetSelection::placedOutline() const {
  if (isIdentityTransform(transform_)) return outline_;
  const QTransform map = placement().pieceToSheet();
  std::vector<PointF> out;
  out.reserve(outline_.size());
  for (const PointF& p : outline_) {
    // The map starts from the piece's own pixels, whose origin is the box's top left corner, so
    // the box position is taken off first. A point at x = 130 in a box at x = 100 goes in as 30.
    const QPointF q = map.map(QPointF(p.x - box_.x, p.y - box_.y));
    out.push_back({q.x(), q.y()});
  }
  return out;
}

bool SheetSelection::release() {
  if (!floating_) return false;
  const Layer* layer = session_.findLayer(floating_->layerId());
  // A pasted piece is not lifted from the layer, so even at identity its pixels still have to be
  // written.
  const bool unchanged = floating_->lifted() && isIdentityTransform(transform_);
  // Lifted and put back where it was: nothing to write, so the edges keep their exact pixels.
  const bool placed = layer && layer->editable() && !unchanged && session_.applyTileEdits(floating_->edits(true));
  // Worked out while transform_ still holds the placement, since take resets it. If the layer is
  // gone or no longer editable, nothing is written, yet the piece is dropped and the selection
  // still moves to this outline.
  std::vector<PointF> where = placedOutline();
  dropFloating();
  take(std::move(where));
  return placed;
}

// Dragging changes transform_ but not outline_ or box_, so resetting the transform is enough to
// bring the selection back to where it was taken.
bool SheetSelection::cancelFloating() {
  if (!floating_) return false;
  dropFloating();
  transform_ = identityTransform();
  return true;
}

// The touched tiles are marked and the preview withdrawn from the session before the piece is
// freed, since both belong to it. Index 19 in a grid of 8 columns is tile (3, 2). transform_ is
// left to the callers.
void SheetSelection::dropFloating() {
  if (!floating_) return;
  const int columns = floating_->preview().columns();
  for (int i : floating_->touchedTiles()) markDirty(i % columns, i / columns);
  session_.showLayerAs(0, nullptr);
  floating_.reset();
}

bool SheetSelection::copy() {
  if (!exists()) return false;
  auto piece = std::make_shared<ClipboardPiece>();
  if (floating_) {
    int left = 0, top = 0;
    piece->pixels = floating_->placedPixels(left, top);
    piece->box = {left, top, piece->pixels.width, piece->pixels.height};
    piece->outline = placedOutline();
  } else {
    // Copying only reads, so a locked layer will do; the layer must merely exist.
    const Layer* layer = session_.findLayer(session_.currentLayerId());
    if (!layer) throw EngineError(errors::kNoSuchLayer);
    piece->pixels = maskedPixels(*layer, mask(), box_);
    piece->box = box_;
    piece->outline = outline_;
  }
  // Nothing visible to copy: the clipboard keeps what it held.
  if (piece->pixels.empty() || transparent(piece->pixels)) return false;
  SelectionClipboard::instance().put(std::move(piece));
  return true;
}

bool SheetSelection::cut() {
  if (!exists()) return false;
  // Asked before copying, so that a layer's refusal leaves the clipboard as it was. With a piece
  // floating, the layer was already checked when the piece was lifted or pasted.
  if (!floating_) currentEditableLayer();
  if (!copy()) return false;
  if (floating_) {
    session_.applyTileEdits(floating_->edits(false));
    dropFloating();
    transform_ = identityTransform();
    return true;
  }
  erase();
  return true;
}

bool SheetSelection::erase() {
  if (!exists()) return false;
  if (floating_) {
    const bool changed = session_.applyTileEdits(floating_->edits(false));
    dropFloating();
    transform_ = identityTransform();
    return changed;
  }
  const Layer& layer = currentEditableLayer();
  const SelectionMask& m = mask();
  std::vector<TileEdit> edits;
  // The mask's indexes are used directly on the layer, which holds only while both grids have the
  // same number of columns.
  for (int i : m.coveredTiles()) {
    const TilePtr& t = layer.tile(i);
    if (!t) continue;
    const int tx = i % layer.columns(), ty = i / layer.columns();
    // A wholly covered tile is dropped with a null edit instead of being kept as a tile of zeros;
    // a partly covered one keeps the complement, so soft edges fade.
    edits.push_back({layer.id(), i, m.tileFull(tx, ty) ? nullptr : weighedTile(*t, m.tile(tx, ty), true)});
  }
  return session_.applyTileEdits(std::move(edits));
}

bool SheetSelection::fill(std::uint32_t argb) {
  if (!exists()) return false;
  settle();
  // Settling takes the placed outline as the new selection, and a piece dragged wholly off the
  // sheet leaves none.
  if (!exists()) return false;
  const Layer& layer = currentEditableLayer();
  const std::uint32_t a = argb >> 24;
  if (a == 0) return false;
  // Rounded to the nearest: colour 100 at alpha 128 gives (12800 + 127) / 255 = 50.
  const auto premultiplied = [&](std::uint32_t c) { return std::uint8_t((c * a + 127) / 255); };
  const std::uint8_t colour[4] = {premultiplied((argb >> 16) & 0xFF), premultiplied((argb >> 8) & 0xFF),
                                  premultiplied(argb & 0xFF), std::uint8_t(a)};
  const SelectionMask& m = mask();
  std::vector<TileEdit> edits;
  alignas(64) std::uint8_t paint[kTileBytes];
  for (int i : m.coveredTiles()) {
    const int tx = i % layer.columns(), ty = i / layer.columns();
    const std::uint8_t* cov = m.tile(tx, ty);
    // Coverage scales the alpha together with the colours, so the paint stays premultiplied: alpha
    // 128 under coverage 128 becomes 64.
    for (int p = 0; p < kTileSize * kTileSize; ++p)
      for (int k = 0; k < 4; ++k) paint[p * 4 + k] = weighed(colour[k], cov[p]);
    // Filling can reach tiles the layer does not hold yet; these start empty.
    TilePtr out = layer.tile(i) ? copyTile(*layer.tile(i)) : newEmptyTile();
    blendPixels(out->px, paint, kTileSize * kTileSize, BlendMode::Normal, 1.0f, layer.alphaLocked());
    edits.push_back({layer.id(), i, std::move(out)});
  }
  return session_.applyTileEdits(std::move(edits));
}

bool SheetSelection::crop() {
  if (!exists()) return false;
  settle();
  if (!exists()) return false;
  const SelectionMask& m = mask();
  std::vector<TileEdit> edits;
  // The edits of all layers are gathered before any is applied, so a locked layer further on
  // throws while no layer has been cropped. A locked layer whose pixels all lie in full tiles adds
  // no edits and does not stand in the way.
  for (const auto& layer : session_.layers()) {
    const std::size_t before = edits.size();
    for (int i = 0; i < layer->tileCount(); ++i) {
      const TilePtr& t = layer->tile(i);
      const int tx = i % layer->columns(), ty = i / layer->columns();
      if (!t || m.tileFull(tx, ty)) continue;
      edits.push_back({layer->id(), i, m.tileEmpty(tx, ty) ? nullptr : weighedTile(*t, m.tile(tx, ty), false)});
    }
    // A locked layer keeps the crop from happening at all.
    if (edits.size() > before && layer->props().locked) throw EngineError(errors::kLayerLocked);
  }
  session_.applyTileEdits(std::move(edits));
  take({});
  return true;
}

bool SheetSelection::paste() {
  settle();
  const std::shared_ptr<const ClipboardPiece> piece = SelectionClipboard::instance().get();
  if (!piece) return false;
  const Layer& layer = currentEditableLayer();
  // Back where it was copied from; a piece from a larger sheet that would land wholly off this
  // one comes to its middle.
  PixelRect box = piece->box;
  const bool off = box.right() <= 0 || box.bottom() <= 0 || box.x >= session_.width() || box.y >= session_.height();
  // On a sheet 1000 wide, a piece 200 wide from x = 1500 moves by (1000 - 200) / 2 - 1500 = -1100,
  // to x = 400. Both axes are centred even if just one was off.
  const int dx = off ? (session_.width() - box.width) / 2 - box.x : 0;
  const int dy = off ? (session_.height() - box.height) / 2 - box.y : 0;
  box.x += dx;
  box.y += dy;
  std::vector<PointF> outline;
  for (const PointF& p : piece->outline) outline.push_back({p.x + dx, p.y + dy});
  dropFloating();
  // Not clipped, so the parts of the outline beyond the sheet stay with the piece and can be
  // dragged back into view.
  take(std::move(outline), false);
  if (!exists()) return false;
  // take has set box_ to the bounds within the sheet; the piece needs its full box, or its pixels
  // would no longer match the placement.
  box_ = box;
  floating_ = FloatingPiece::pasted(layer, piece->pixels);
  session_.showLayerAs(layer.id(), &floating_->preview());
  floating_->place(layer, placement().pieceToSheet(), dirtyFn());
  return true;
}

bool SheetSelection::canPaste() { return !SelectionClipboard::instance().empty(); }

std::optional<SelectionPath> SheetSelection::outline() const {
  if (!exists()) return std::nullopt;
  SelectionPath path;
  for (const PointF& p : placedOutline()) {
    const PointF c = toCanvas(p);
    path.points.push_back(float(c.x));
    path.points.push_back(float(c.y));
  }
  path.flag2 = floating();
  return path;
}

namespace {

// The transform box on the canvas: its corners, its eight handles and its knob.
struct CanvasBox {
  std::array<PointF, 4> corners;
  std::array<PointF, 8> handles;
  PointF knob;
  PointF centre;
};

// Even handles are the corners and odd ones the middle of the edge that follows, so handle 1 is
// the middle of the top edge. For a box from (0, 0) to (100, 50) that is (50, 0), the middle is
// (50, 25), and the knob stands at (50, -24).
CanvasBox canvasBox(const std::array<PointF, 4>& corners, PointF centre) {
  CanvasBox b;
  b.corners = corners;
  b.centre = centre;
  for (std::size_t i = 0; i < 4; ++i) {
    b.handles[2 * i] = corners[i];
    b.handles[2 * i + 1] = midpoint(corners[i], corners[(i + 1) % 4]);
  }
  // The knob stands out from the middle of the top edge, away from the box.
  const PointF top = b.handles[1];
  const PointF middle{(corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4,
                      (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4};
  PointF out{top.x - middle.x, top.y - middle.y};
  double length = std::hypot(out.x, out.y);
  // A box without height has its top edge running through its middle, which gives no direction.
  // The edge's perpendicular serves instead: from (0, 0) to (100, 0) it is (0, -100), again
  // upwards.
  if (length < 1e-6) {
    out = {corners[1].y - corners[0].y, corners[0].x - corners[1].x};
    length = std::hypot(out.x, out.y);
  }
  // A box shrunk to a point has no edge either; a fixed upward direction avoids dividing by zero.
  if (length < 1e-6) out = {0, -1}, length = 1;
  b.knob = {top.x + out.x / length * kKnobDistance, top.y + out.y / length * kKnobDistance};
  return b;
}

}  // namespace

std::optional<SelectionOutline> SheetSelection::companion() const {
  if (!exists()) return std::nullopt;
  const PiecePlacement p = placement();
  std::array<PointF, 4> corners = p.corners();
  for (PointF& c : corners) c = toCanvas(c);
  const CanvasBox box = canvasBox(corners, toCanvas(p.centre()));
  SelectionOutline o;
  for (const PointF& c : box.corners) {
    o.points.push_back(float(c.x));
    o.points.push_back(float(c.y));
  }
  o.value2 = float(box.knob.x);
  o.value3 = float(box.knob.y);
  o.value4 = float(box.centre.x);
  o.value5 = float(box.centre.y);
  return o;
}

// Tests in canvas pixels, so the handles are as easy to hit at any zoom. The order decides where
// areas overlap: knob, corners, edge middles, then the inside as a move. Results are the handle's
// index plus one, so corners are 1, 3, 5, 7 and edge middles 2, 4, 6, 8.
int SheetSelection::handleAt(PointF point) const {
  if (!exists() || !finite(point)) return handles::kNone;
  const PiecePlacement p = placement();
  std::array<PointF, 4> corners = p.corners();
  for (PointF& c : corners) c = toCanvas(c);
  const CanvasBox box = canvasBox(corners, toCanvas(p.centre()));
  const auto near = [&](PointF h, double reach) {
    return std::abs(point.x - h.x) <= reach && std::abs(point.y - h.y) <= reach;
  };
  if (near(box.knob, kKnobReach)) return handles::kRotate;
  // Corners before the middles of the edges: on a small box they crowd together.
  for (int i = 0; i < 8; i += 2)
    if (near(box.handles[std::size_t(i)], kHandleReach)) return i + 1;
  for (int i = 1; i < 8; i += 2)
    if (near(box.handles[std::size_t(i)], kHandleReach)) return i + 1;
  if (inside(point, {corners.begin(), corners.end()})) return handles::kMove;
  return handles::kNone;
}

// Tests the selection's real shape, whereas handleAt takes the whole transform box: a point in the
// box but outside a lasso is a move there and not contained here.
bool SheetSelection::contains(PointF point) const {
  return exists() && finite(point) && inside(toSheet(point), placedOutline());
}

}  // namespace quvrel::engine
