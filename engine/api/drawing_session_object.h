#pragma once

#include <memory>
#include <mutex>

#include "adjust/adjustment_preview.h"
#include "core/drawing_session.h"
#include "core/sheet_view.h"
#include "lettering/lettering_items.h"
#include "marks/composite_source.h"
#include "marks/mark_tools.h"
#include "selection/sheet_selection.h"

namespace quvrel::engine {

// What a DrawingSession handle holds: one sheet with its marking tools and its selection. Synchronous calls from
// the UI thread and asynchronous ones on the workers reach the same object, so the dispatch holds
// its lock around every function on the sheet (the interface table's "lock" line).
class DrawingSessionObject {
 public:
  explicit DrawingSessionObject(std::unique_ptr<DrawingSession> session, std::vector<ItemState> lettering = {});
  DrawingSessionObject(const DrawingSessionObject&) = delete;
  DrawingSessionObject& operator=(const DrawingSessionObject&) = delete;

  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

  DrawingSession& session() { return *session_; }
  MarkTools& tools() { return tools_; }
  SheetSelection& selection() { return *selection_; }
  AdjustmentPreview& adjustment() { return *adjustment_; }
  LetteringItems& lettering() { return lettering_; }

  // Pointer positions arrive in canvas pixels; marks are made in sheet pixels.
  PointF toSheet(float x, float y) const { return session_->view().canvasToSheet({x, y}); }

  // Closes the step of the mark under way (one that a MarkScope left open).
  void endMark();
  // Keeps whatever mark or lettering drag is under way and closes its step: layer changes, undo
  // and saving must not slip into the middle of a stroke.
  void settleMarks();
  // The same, a floating selection placed for good and an adjustment being tried kept: what
  // every other edit of the drawing does first. Saving only settles the marks, so neither a
  // piece being transformed nor an adjustment is kept by an autosave under the artist's pen (the
  // file keeps the layer as it was).
  void settleEdits();
  bool markOpen() const { return markOpen_; }

  // The sheet's composite, as the eyedropper and the all-layers fill read it.
  const CompositeSource& composite() const { return *composite_; }

 private:
  friend class MarkScope;
  // Opens one history step on the current layer for a mark; nullptr (and no step) when the
  // layer is hidden, locked or missing. Whatever mark was under way is kept first.
  PaintSurface* beginMark();

  std::mutex mutex_;
  std::unique_ptr<DrawingSession> session_;
  std::unique_ptr<SheetSelection> selection_;
  std::unique_ptr<AdjustmentPreview> adjustment_;
  MarkTools tools_;
  LetteringItems lettering_;
  std::unique_ptr<CompositeSource> composite_;
  bool markOpen_ = false;
};

// One mark's history step on the sheet's current layer, opened for the length of a scope and
// closed when it ends, however it ends, unless the mark goes on in later calls (a stroke's moves,
// a gradient's drags): then keepOpen() leaves the step to the call that ends the gesture.
class MarkScope {
 public:
  explicit MarkScope(DrawingSessionObject& sheet) : sheet_(sheet), layer_(sheet.beginMark()) {}
  MarkScope(const MarkScope&) = delete;
  MarkScope& operator=(const MarkScope&) = delete;
  ~MarkScope() {
    if (layer_ && !kept_) sheet_.endMark();
  }

  // The layer to mark; null when it takes no paint (and no step was opened).
  PaintSurface* layer() const { return layer_; }
  explicit operator bool() const { return layer_ != nullptr; }
  void keepOpen() { kept_ = true; }

 private:
  DrawingSessionObject& sheet_;
  PaintSurface* layer_;
  bool kept_ = false;
};

}  // namespace quvrel::engine
