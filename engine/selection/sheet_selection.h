#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/drawing_session.h"
#include "core/session_records.h"
#include "selection/floating_piece.h"
#include "selection/piece_placement.h"
#include "selection/selection_mask.h"

namespace quvrel::engine {

// The selection of one sheet: its outline as taken (sheet pixels), the mask that painting
// honours, and the piece that floats while the selection is transformed. Points from the canvas
// arrive in canvas pixels and are taken to the sheet through the session's view; outlines and
// handles go back in canvas pixels.
//
// Transforming lifts the selected pixels of the current layer into a floating piece; the layer is
// untouched until the piece is placed for good (release, or any other edit of the drawing, which
// places it first), and that placing is one step of the drawing's history. Undo while a piece
// floats puts it back where it was taken from.
class SheetSelection final : public SelectionCoverage {
 public:
  explicit SheetSelection(DrawingSession& session);
  ~SheetSelection() override;
  SheetSelection(const SheetSelection&) = delete;
  SheetSelection& operator=(const SheetSelection&) = delete;

  bool exists() const { return !outline_.empty(); }
  bool floating() const { return floating_ != nullptr; }
  const TransformSettings& transform() const { return transform_; }

  // A new selection (a piece still floating is placed first). A rectangle of no size, a lasso
  // of fewer than three points, numbers that are not finite or a shape wholly off the sheet
  // leave no selection.
  void selectRectangle(PointF from, PointF to);
  void selectLasso(const std::vector<float>& points);
  void selectAll();
  // The selection goes; a floating piece goes back where it was taken from.
  void clear();

  // Places the selection by the transform, lifting it off the current layer first; fails with
  // the layer's refusal ("layer is locked") and changes nothing then.
  void place(const TransformSettings& transform);
  // The transform a handle drag from `from` to `to` makes of `start`.
  TransformSettings dragged(const TransformSettings& start, int handle, PointF from, PointF to, bool constrain,
                            bool distort) const;
  // Places a floating piece for good, as one history step; the selection becomes the placed
  // outline. False when nothing floated.
  bool release();
  // Before any other edit of the drawing.
  void settle() { release(); }
  // Undo while a piece floats: the piece goes back and the selection is as taken.
  bool cancelFloating();

  // The clipboard commands; each is false when there is nothing to act on. Cut, delete, fill and
  // paste fail with the current layer's refusal; crop with "layer is locked" when it would
  // change a locked layer.
  bool copy();
  bool cut();
  bool erase();
  bool fill(std::uint32_t argb);
  bool crop();
  bool paste();
  static bool canPaste();

  // In canvas pixels: the placed outline (and whether a piece floats), the transform box's
  // corners with its knob and centre, the handle at a point and whether a point lies inside.
  std::optional<SelectionPath> outline() const;
  std::optional<SelectionOutline> companion() const;
  int handleAt(PointF point) const;
  bool contains(PointF point) const;

  // SelectionCoverage
  const std::uint8_t* coverageTile(int tx, int ty) const override;

 private:
  PiecePlacement placement() const { return {box_, transform_}; }
  // The outline as placed now, in sheet pixels.
  std::vector<PointF> placedOutline() const;
  // Makes the polygon (sheet pixels) the selection, clipped to the sheet unless kept whole.
  void take(std::vector<PointF> polygon, bool clip = true);
  const SelectionMask& mask() const;
  const Layer& currentEditableLayer() const;
  void dropFloating();
  void markDirty(int tx, int ty) { session_.markTileDirty(tx, ty); }
  FloatingPiece::DirtyFn dirtyFn() {
    return [this](int tx, int ty) { markDirty(tx, ty); };
  }
  PointF toSheet(PointF canvas) const { return session_.view().canvasToSheet(canvas); }
  PointF toCanvas(PointF sheet) const { return session_.view().sheetToCanvas(sheet); }

  DrawingSession& session_;
  std::vector<PointF> outline_;
  PixelRect box_;
  TransformSettings transform_ = identityTransform();
  std::unique_ptr<FloatingPiece> floating_;
  mutable std::mutex maskLock_;
  mutable std::atomic<bool> maskReady_{false};
  mutable SelectionMask mask_;
};

}  // namespace quvrel::engine
