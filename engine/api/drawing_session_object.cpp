#include "api/drawing_session_object.h"

#include "core/compositor.h"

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

DrawingSessionObject::DrawingSessionObject(std::unique_ptr<DrawingSession> session)
    : session_(std::move(session)), composite_(std::make_unique<SessionComposite>(*session_)) {}

PaintSurface* DrawingSessionObject::beginMark() {
  settleMarks();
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
  tools_.endGestures();
  endMark();
}

}  // namespace quvrel::engine
