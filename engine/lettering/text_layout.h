#pragma once

#include <QPainterPath>
#include <QRectF>

#include <cstdint>
#include <vector>

namespace quvrel::engine {

struct ItemState;

// Where an item's text goes, in item units: a box, and whether the text should keep within the
// ellipse inscribed in it (round balloons) rather than the box itself.
struct TextArea {
  QRectF box;
  bool oval = false;
};

// Glyph outlines in item units that are filled in one colour (a span of the text).
struct GlyphRun {
  QPainterPath outline;
  std::uint32_t colour = 0;  // ARGB
};

// An item's text as laid out in its area: what the item's picture fills, outlines and puts its
// effects under. Caret and selection geometry will join it with the text editing.
struct TextLayout {
  std::vector<GlyphRun> runs;
  // The box of the laid-out lines (not of the glyphs' ink): the vertical range of the text's
  // gradient, and what the area must hold.
  QRectF lines;
  // Whether the text stays inside its area.
  bool fits = true;

  bool empty() const { return runs.empty(); }
};

// Lays out the text of an item in its area. The pictures, the hit tests and the fit test reach the
// text only through this, so that one layouter can take another's place.
class TextLayouter {
 public:
  virtual ~TextLayouter() = default;
  // `text` is what to lay out in the item's style (its own text, or a sample or hint shown in it).
  virtual TextLayout layout(const ItemState& state, const QString& text, const TextArea& area) const = 0;
};

// Draws the text as one line in the item's font, size, weight and slant (in capitals when the
// item asks for them), centred in its area; line breaks are read as spaces.
class CentredLineLayouter final : public TextLayouter {
 public:
  TextLayout layout(const ItemState& state, const QString& text, const TextArea& area) const override;
};

// The layouter the sheets use.
const TextLayouter& defaultTextLayouter();

// The family a lettering item is drawn in when its own names none.
inline constexpr const char* kDefaultLetteringFont = "Geist";

}  // namespace quvrel::engine
