#pragma once

#include <memory>
#include <vector>

#include "core/sheet_view.h"
#include "selection/piece_resampler.h"
#include "selection/selection_mask.h"

namespace quvrel::engine {

// Pixels copied from a selection, with where they stood on their sheet and the selection's
// outline there (sheet pixels).
struct ClipboardPiece {
  PixelRect box;
  PiecePixels pixels;
  std::vector<PointF> outline;
};

// The engine's clipboard: one for the running program, shared by every sheet, so that a piece
// copied on one panel can be pasted on another.
class SelectionClipboard {
 public:
  static SelectionClipboard& instance();

  void put(std::shared_ptr<const ClipboardPiece> piece);
  std::shared_ptr<const ClipboardPiece> get() const;
  bool empty() const { return !get(); }
  void clear() { put(nullptr); }

 private:
  SelectionClipboard() = default;
  std::shared_ptr<const ClipboardPiece> piece_;
};

}  // namespace quvrel::engine
