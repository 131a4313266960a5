#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <cstdint>
#include <memory>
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

// Where the carets and selections of a laid-out text go, in item units. Offsets are UTF-16
// positions of the item's text; a caret never stands inside a surrogate pair or between a letter
// and the marks composed with it.
class TextGeometry {
 public:
  virtual ~TextGeometry() = default;
  // The nearest caret position at or before `offset` (offsets are clamped to the text).
  virtual int caretOffset(int offset) const = 0;
  // The caret at `offset`: from the top of its line to the bottom.
  virtual QLineF caret(int offset) const = 0;
  // One quad (four corners, clockwise from the top left) per line that the range crosses.
  virtual std::vector<QPolygonF> selection(int start, int end) const = 0;
  // The caret position nearest to a point.
  virtual int offsetAt(QPointF point) const = 0;
};

// An item's text as laid out in its area: what the item's picture fills, outlines and puts its
// effects under, and where its carets go.
struct TextLayout {
  std::vector<GlyphRun> runs;
  // The box of the laid-out lines (not of the glyphs' ink): the vertical range of the text's
  // gradient, and what the area must hold.
  QRectF lines;
  // Whether the text stays inside its area.
  bool fits = true;
  // Null only for a layouter that places no carets.
  std::shared_ptr<const TextGeometry> geometry;

  bool empty() const { return runs.empty(); }
};

// Lays out the text of an item in its area. The pictures, the hit tests and the fit test reach the
// text only through this, so that one layouter can take another's place.
class TextLayouter {
 public:
  virtual ~TextLayouter() = default;
  // `text` is what to lay out in the item's style (its own text, or a sample or hint shown in it);
  // the styled ranges of the item apply only to its own text.
  virtual TextLayout layout(const ItemState& state, const QString& text, const TextArea& area) const = 0;
};

// The layouter the sheets use (lettering/text/rich_text_layouter.h).
const TextLayouter& defaultTextLayouter();

// The family a lettering item is drawn in when its own names none: the first bundled face.
inline constexpr const char* kDefaultLetteringFont = "Comic Neue";

}  // namespace quvrel::engine
