#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/engine_records.h"
#include "lettering/lettering_items.h"

class QImage;
class QPainter;

// Item pictures that the engine paints itself: the style previews of the lettering panel and the
// items over an exported sheet.
namespace quvrel::engine {

// The item with the patch's fields in place of its own.
LetteringItem patched(const LetteringItem& item, const BubbleStylePatch& patch);

// The item (a speech balloon when no item has that id) with the patch applied and `text` as its
// words, fitted into width × height with a margin: straight RGBA, rows from the top. Empty for a
// size of no pixels or of more than 2048 on a side.
std::vector<std::uint8_t> renderItemPreview(const LetteringItems& items, std::uint64_t id,
                                            const BubbleStylePatch& patch, const std::string& text, int width,
                                            int height);

// A premultiplied picture as the previews answer it: straight RGBA, rows from the top, no padding.
std::vector<std::uint8_t> straightRgba(const QImage& premultiplied);

// Every item in reading order, in sheet pixels through the painter's transform.
void paintItems(QPainter& painter, const LetteringItems& items);
void paintItems(QPainter& painter, const std::vector<ItemState>& items, const TextLayouter& layouter);

}  // namespace quvrel::engine
