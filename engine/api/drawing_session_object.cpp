/*
 * Joins a sheet's tools, selection, adjustment and lettering to its history steps. beginMark()
 * settles other edits, then opens a step only if the current layer gives a surface, and markOpen_
 * records it until endMark() closes it. The settle functions end whatever is under way, in a fixed
 * order.
 */
#include "api/drawing_session_object.h"

#include "api/worker_pool.h"

#include "core/compositor.h"
#include "marks/line_redraw.h"

namespace quvrel::engine {

namespace {

class SessionComposite final : public CompositeSource {
 public:
  explicit SessionComposite(const DrawingSession& session) : session_(session) {}
  int width() const override { return session_.width(); }
  int height() const override { return session_.height(); }
  bool compositeTile(int tx, int ty, std::uint8_t* out) const override {
    compositeArea(session_.compositeLayers(false), tx * kTileSize, ty * kTileSize, kTileSize, kTileSize, out,
                  kTileSize * 4);
    return true;
  }

 private:
  const DrawingSession& session_;
};

}  // namespace

DrawingSessionObject::DrawingSessionObject(std::unique_ptr<DrawingSession> session, std::vector<ItemState> lettering)
    : session_(std::move(session)),
      selection_(std::make_unique<SheetSelection>(*session_)),
      adjustment_(std::make_unique<AdjustmentPreview>(
          *session_, [](std::function<void()> job) { return previewWorkers().submit(std::move(job)); },
          previewWorkerCount())),
      lettering_(*session_),
      composite_(std::make_unique<SessionComposite>(*session_)) {
  lettering_.restore(std::move(lettering));
}

PaintSurface* DrawingSessionObject::beginMark() {
  // Comes before the surface is fetched, so the pointer is not one from before those edits.
  settleEdits();
  PaintSurface* surface = session_->currentSurface();
  if (!surface) return nullptr;
  session_->beginEdit();
  markOpen_ = true;
  return surface;
}

void DrawingSessionObject::endMark() {
  if (!markOpen_) return;
  markOpen_ = false;
  session_->endEdit();
}

void DrawingSessionObject::settleMarks() {
  // Gestures end first so that the finished mark can be taken, and it is handed over while its
  // step is still open.
  tools_.endGestures();
  // A layer that keeps its lines keeps the path of a stroke or shape, not only its pixels.
  if (const auto finished = tools_.brushes().takeFinishedMark())
    if (auto kept = keptMarkOf(*finished)) session_->keepMark(std::move(*kept));
  endMark();
  lettering_.endDrag();
}

// The mark's step closes before the adjustment hands over its edits; keep() may wait for
// rendering.
void DrawingSessionObject::settleEdits() {
  settleMarks();
  selection_->settle();
  adjustment_->keep();
}

}  // namespace quvrel::engine
