#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

#include "api/engine_records.h"
#include "lettering/text_layout.h"

class QPainter;

namespace quvrel::engine {

struct ItemState;

// One filled region of an item's picture, in item units, filled with the non-zero winding rule.
struct PicturePath {
  QPainterPath path;
  std::uint32_t colour = 0;        // ARGB
  std::uint32_t secondColour = 0;  // 0: a plain fill; else the end colour of a vertical gradient
  float gradientTop = 0;
  float gradientBottom = 0;
};

// An item as the artist sees it, from the bottom up: the balloon's fill and line (tails, the
// connector to the item it continues), then the text's effect, outline and fill.
// `previous` is the item before it when it continues that one, else null.
std::vector<PicturePath> drawItem(const ItemState& state, const LetteringItem* previous, const TextLayouter& layouter,
                                  const QString& text);
std::vector<PicturePath> drawItem(const ItemState& state, const LetteringItem* previous, const TextLayouter& layouter);
// The two halves of drawItem: the balloon, and the text with its effects.
std::vector<PicturePath> drawBalloon(const LetteringItem& item, const LetteringItem* previous);
std::vector<PicturePath> drawText(const ItemState& state, const TextLayouter& layouter, const QString& text);
// What drawText draws from: two items whose keys are equal have the same text picture.
ItemState textKeyOf(const ItemState& state);
// Only `text`, laid out as the item's own text would be, filled in one colour.
std::vector<PicturePath> drawTextOnly(const ItemState& state, const QString& text, std::uint32_t colour,
                                      const TextLayouter& layouter);

// The wire form: every path one colour, its end after its start.
VectorPicture toVectorPicture(const std::vector<PicturePath>& paths);
// Paints the paths in item units through the painter's transform.
void paintPicture(QPainter& painter, const std::vector<PicturePath>& paths);
QRectF boundsOf(const std::vector<PicturePath>& paths);

}  // namespace quvrel::engine
