/*
 * Answers the canvas's questions about items without changing them: what lies under a point, where
 * frames, carets and selections are drawn, and which style applies at an offset. Shapes go from
 * item units through itemPlacement to the sheet and through the view to the canvas; points from
 * the pointer take the inverse way. The text queries lay the item's text out on each call and
 * return an empty or zero answer when the item or its layout geometry is absent.
 */
#include "lettering/item_queries.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "lettering/balloon_geometry.h"

namespace quvrel::engine {

namespace {

// How near the pointer must come to a thin part of an item, in canvas pixels.
constexpr double kHitTolerance = 4.0;

QTransform viewTransform(const SheetView& view) {
  const auto t = view.transform();
  return QTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
}

void putPoint(std::vector<float>& out, QPointF p) {
  out.push_back(float(p.x()));
  out.push_back(float(p.y()));
}

std::vector<float> corners(const QRectF& r, const QTransform& t) {
  std::vector<float> out;
  for (QPointF p : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) putPoint(out, t.map(p));
  return out;
}

bool near(const QPainterPath& path, QPointF p, double reach) {
  if (path.isEmpty()) return false;
  if (path.contains(p)) return true;
  if (reach <= 0) return false;
  QPainterPathStroker stroker;
  // A stroke lies half on each side of its path, so twice the reach covers `reach` outwards and
  // inwards.
  stroker.setWidth(2 * reach);
  return stroker.createStroke(path).contains(p);
}

}  // namespace

std::vector<LetteringItemStamp> itemStamps(const LetteringItems& items) {
  std::vector<LetteringItemStamp> out;
  out.reserve(items.entries().size());
  for (const auto& e : items.entries()) {
    const QTransform t = itemPlacement(e.state.item);
    out.push_back({e.state.item.id, e.revision,
                   {float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()), float(t.dy())}});
  }
  return out;
}

std::optional<BubbleHit> itemAt(const LetteringItems& items, const SheetView& view, QPointF canvasPoint) {
  const QPointF onSheet = viewTransform(view).inverted().map(canvasPoint);
  // Dividing by the zoom keeps the tolerance constant on screen: at a zoom of 2 it is 2 sheet
  // pixels. The lower bound on the zoom prevents a division by zero.
  const double tolerance = kHitTolerance / std::max(view.zoom(), SheetView::kMinZoom);
  const auto& entries = items.entries();
  // Backwards, because later items are painted over earlier ones.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const LetteringItem& item = it->state.item;
    const QPointF p = itemPlacement(item).inverted().map(onSheet);
    // Half the outline's width lies outside the path, so it counts as part of the item: a
    // tolerance of 2 and an outline of 6 reach 5. A negative or non-finite outline adds nothing.
    const double reach = tolerance + std::max(0.0, std::isfinite(item.outline) ? double(item.outline) : 0.0) / 2;
    // Without a balloon there is no path to test, so the text's box stands in, and tails are
    // ignored.
    if (balloonShapeOf(item.shape) == BalloonShape::none) {
      if (itemBox(item).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(p))
        return BubbleHit{item.id, "body", 0};
      continue;
    }
    // The body is tested before the tails, so a point where they overlap reports the body.
    if (near(balloonBody(item), p, reach)) return BubbleHit{item.id, "body", 0};
    for (int k = 0; k < int(item.tail.size()); ++k)
      if (near(balloonTail(item, k), p, reach)) return BubbleHit{item.id, "tail", std::uint32_t(k)};
  }
  return std::nullopt;
}

ItemFrame itemFrame(const LetteringItem& item, const SheetView& view, double handleDistance) {
  // Qt applies the left factor first: item to sheet, then sheet to canvas.
  const QTransform t = itemPlacement(item) * viewTransform(view);
  const QRectF box = itemBox(item);
  ItemFrame frame;
  frame.corners = corners(box, t);
  const QPointF centre = t.map(QPointF(0, 0));
  const QPointF top = t.map(QPointF(0, box.top()));
  QPointF out = top - centre;
  const double length = std::hypot(out.x(), out.y());
  // An item squeezed to almost nothing on screen has no direction of its own; straight up replaces
  // it.
  out = length > 1e-9 ? out / length : QPointF(0, -1);
  const double distance = std::isfinite(handleDistance) && handleDistance > 0 ? handleDistance : 30.0;
  // The distance is added after mapping, so it stays the same on screen at every zoom. A centre at
  // (100, 100) and a top at (100, 50) put a handle at distance 30 at (100, 20).
  putPoint(frame.rotationHandle, top + out * distance);
  putPoint(frame.anchor, centre);
  if (balloonShapeOf(item.shape) != BalloonShape::none)
    for (const TailPoint& tail : item.tail) putPoint(frame.tailTips, t.map(QPointF(tail.tipX, tail.tipY)));
  return frame;
}

std::vector<float> caretQuad(const LetteringItems& items, const SheetView& view, std::uint64_t id, int offset) {
  const auto* e = items.find(id);
  if (!e) return {};
  const TextLayout layout = items.textLayout(id);
  if (!layout.geometry) return {};
  const QLineF caret = layout.geometry->caret(offset);
  // As wide as a stem of the letters, across the caret's line.
  const double width = std::max(1.0, 0.06 * double(e->state.item.fontSize));
  // The caret's direction turned by a quarter: from (10, 0) to (10, 20) it gives (20, 0), which a
  // font size of 50 then shortens to (3, 0). A caret of no length widens along x.
  QPointF across(caret.dy(), -caret.dx());
  const double length = std::hypot(across.x(), across.y());
  across = length > 1e-9 ? across / length * width : QPointF(width, 0);
  const QTransform t = itemPlacement(e->state.item) * viewTransform(view);
  std::vector<float> out;
  for (QPointF p : {caret.p1(), caret.p2(), caret.p2() + across, caret.p1() + across}) putPoint(out, t.map(p));
  return out;
}

std::vector<float> selectionQuads(const LetteringItems& items, const SheetView& view, std::uint64_t id, int start,
                                  int end) {
  const auto* e = items.find(id);
  if (!e) return {};
  const TextLayout layout = items.textLayout(id);
  if (!layout.geometry) return {};
  const QTransform t = itemPlacement(e->state.item) * viewTransform(view);
  std::vector<float> out;
  for (const QPolygonF& quad : layout.geometry->selection(start, end))
    for (QPointF p : quad) putPoint(out, t.map(p));
  return out;
}

std::uint32_t textOffsetAt(const LetteringItems& items, const SheetView& view, std::uint64_t id, QPointF canvasPoint) {
  const auto* e = items.find(id);
  if (!e) return 0;
  const TextLayout layout = items.textLayout(id);
  if (!layout.geometry) return 0;
  const QTransform t = itemPlacement(e->state.item) * viewTransform(view);
  // A negative offset would wrap to a huge number in the unsigned result.
  return std::uint32_t(std::max(0, layout.geometry->offsetAt(t.inverted().map(canvasPoint))));
}

std::optional<LetteringParams> textStyleAt(const LetteringItems& items, std::uint64_t id, int offset) {
  const auto* e = items.find(id);
  if (!e) return std::nullopt;
  const QString text = QString::fromStdString(e->state.item.text);
  const int at = clampOffset(text, offset);
  // The character before the offset; a pair's first half stands for the pair.
  int index = at > 0 ? at - 1 : 0;
  // The index is above 0 only when the text has characters, so empty text is not read here. With a
  // single letter and an emoji, offset 3 gives index 2, the pair's second half, and steps back to
  // 1.
  if (index > 0 && text.at(index).isLowSurrogate()) --index;
  const ResolvedStyle s = styleAtIndex(e->state.item, e->state.spans, index);
  return LetteringParams{s.font, s.size, s.bold, s.italic, s.colour, false};
}

QuadShape itemGuide(const LetteringItem& item, const SheetView& view) {
  const TextArea area = textAreaOf(item);
  return QuadShape{corners(area.box, itemPlacement(item) * viewTransform(view)), area.oval};
}

}  // namespace quvrel::engine
