#pragma once

#include <QPointF>

#include <optional>
#include <string>

#include "api/engine_records.h"

namespace quvrel::engine {

// A drag of one item's part, with points in sheet pixels: "move" (the whole item, tails with it),
// "tail:<n>" (that tail's tip), "rotate" (about the centre), a corner "nw", "ne", "se", "sw" or an
// edge "n", "e", "s", "w" of its frame (the opposite side stays; the tails' tips stay where they
// point). Each step is worked out from the item as it was when the drag began.
class ItemDrag {
 public:
  static constexpr double kMinSide = 16.0;

  // None when the mode names nothing the item has.
  static std::optional<ItemDrag> start(const LetteringItem& item, const std::string& mode, QPointF from);
  // The item with the pointer at `to`. Constrained: a move keeps to one axis, a tail or a turn to
  // steps of 15 degrees, a corner to the item's proportions.
  LetteringItem at(QPointF to, bool constrain) const;
  std::uint64_t itemId() const { return start_.id; }

 private:
  enum class Part { move, tail, rotate, resize };
  ItemDrag(const LetteringItem& item, Part part, QPointF from) : start_(item), part_(part), from_(from) {}

  LetteringItem moved(QPointF delta, bool constrain) const;
  LetteringItem tailMoved(QPointF delta, bool constrain) const;
  LetteringItem turned(QPointF to, bool constrain) const;
  LetteringItem resized(QPointF delta, bool constrain) const;

  LetteringItem start_;
  Part part_;
  QPointF from_;
  int tail_ = 0;
  int sideX_ = 0;  // -1 the left side moves, 1 the right, 0 neither
  int sideY_ = 0;
};

}  // namespace quvrel::engine
