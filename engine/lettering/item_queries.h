#pragma once

#include <QPointF>

#include <optional>
#include <vector>

#include "api/engine_records.h"
#include "core/sheet_view.h"
#include "lettering/lettering_items.h"

// What the canvas asks of a sheet's items. Points and shapes it gets back are in canvas pixels,
// through the sheet's view; item pictures are in item units with their placement.
namespace quvrel::engine {

std::vector<LetteringItemStamp> itemStamps(const LetteringItems& items);
// The topmost item under a canvas point: its body, one of its tails (by number), or none.
std::optional<BubbleHit> itemAt(const LetteringItems& items, const SheetView& view, QPointF canvasPoint);
// The item's frame (corners from the top left, clockwise), its rotation handle `handleDistance`
// beyond the middle of its top edge, its centre and its tails' tips.
ItemFrame itemFrame(const LetteringItem& item, const SheetView& view, double handleDistance);
// The corners of the item's text area, and whether the text keeps within its inscribed ellipse.
QuadShape itemGuide(const LetteringItem& item, const SheetView& view);

// The text being edited. Offsets are UTF-16 positions of the item's text. The caret's box: its
// top and bottom on the near side, then its bottom and top on the far side (eight values); empty
// without such an item.
std::vector<float> caretQuad(const LetteringItems& items, const SheetView& view, std::uint64_t id, int offset);
// One quad (eight values, clockwise from the top left) per line the range crosses.
std::vector<float> selectionQuads(const LetteringItems& items, const SheetView& view, std::uint64_t id, int start,
                                  int end);
// The caret position nearest to a canvas point (0 without such an item).
std::uint32_t textOffsetAt(const LetteringItems& items, const SheetView& view, std::uint64_t id, QPointF canvasPoint);
// The style of the character before the offset (of the first one at 0): what typing there takes.
std::optional<LetteringParams> textStyleAt(const LetteringItems& items, std::uint64_t id, int offset);

}  // namespace quvrel::engine
