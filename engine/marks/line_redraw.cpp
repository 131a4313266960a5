#include "marks/line_redraw.h"

#include <algorithm>
#include <cstring>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

// The layer as a redraw paints it: whole, whatever the selection and the alpha lock, since the
// marks it makes again were made on it before.
class RedrawSurface final : public PaintSurface {
 public:
  explicit RedrawSurface(PaintSurface& layer) : layer_(layer) {}
  int width() const override { return layer_.width(); }
  int height() const override { return layer_.height(); }
  std::uint8_t* tileForWriting(int tx, int ty) override { return layer_.tileForWriting(tx, ty); }
  const std::uint8_t* tileForReading(int tx, int ty) const override { return layer_.tileForReading(tx, ty); }
  void markDirty(int tx, int ty) override { layer_.markDirty(tx, ty); }

 private:
  PaintSurface& layer_;
};

std::vector<Polyline> polylinesOf(const std::vector<KeptPath>& paths) {
  std::vector<Polyline> out;
  out.reserve(paths.size());
  for (const KeptPath& path : paths) {
    Polyline& line = out.emplace_back();
    line.reserve(path.size());
    for (const KeptPoint& p : path) line.push_back({p.x, p.y, p.pressure});
  }
  return out;
}

// The pixels a change made, laid again over what the redraw has drawn so far: only those it
// changed, so that lines drawn wider now still show around a fill that met them.
void layPixels(PaintSurface& surface, int columns, const KeptMark& mark) {
  for (const KeptMark::ChangedTile& t : mark.tiles) {
    const int tx = t.index % columns, ty = t.index / columns;
    std::uint8_t* out = surface.tileForWriting(tx, ty);
    if (!out) continue;
    static const TileBuffer kClear = [] {
      TileBuffer b;
      std::memset(b.px, 0, kTileBytes);
      return b;
    }();
    const std::uint8_t* before = t.before ? t.before->px : kClear.px;
    const std::uint8_t* after = t.after ? t.after->px : kClear.px;
    for (int i = 0; i < kTileSize * kTileSize * 4; i += 4)
      if (std::memcmp(before + i, after + i, 4) != 0) std::memcpy(out + i, after + i, 4);
    surface.markDirty(tx, ty);
  }
}

}  // namespace

BrushSettings keptLineBrush(float width, std::uint32_t argb) {
  BrushSettings b;
  b.brush = "lettrage";
  b.size = std::clamp(width, 1.0f, 1000.0f);
  b.opacity = 1.0f;
  b.colour = static_cast<std::int32_t>(argb);
  return b;
}

std::optional<KeptMark> keptMarkOf(const BrushEngine::FinishedMark& mark) {
  KeptMark kept;
  if (mark.blend == DabBlend::erase)
    kept.kind = KeptMark::Kind::erase;
  else if (mark.blend == DabBlend::normal && !mark.toned)
    kept.kind = KeptMark::Kind::line;
  else
    return std::nullopt;
  kept.symmetry = mark.symmetry;
  kept.brush = mark.brush;
  for (const Polyline& line : mark.paths) {
    KeptPath& path = kept.paths.emplace_back();
    path.reserve(line.size());
    for (const StrokePoint& p : line) path.push_back({p.x, p.y, p.pressure});
  }
  return kept;
}

void redrawKeptLines(DrawingSession& session, std::uint32_t layerId) {
  const Layer* layer = session.findLayer(layerId);
  if (!layer) throw EngineError(errors::kNoSuchLayer);
  if (layer->props().locked) throw EngineError(errors::kLayerLocked);
  if (!layer->props().lines) throw EngineError(errors::kKeepsNoLines);
  // Held here: the redraw's own step leaves the layer's kept lines as they are.
  const std::shared_ptr<const KeptLines> kept = layer->props().kept;
  if (!kept) return;  // lines kept since the drawing was opened: none yet
  const int columns = layer->columns();
  BrushEngine pen;
  pen.setBrush(keptLineBrush(layer->props().lineWidth, layer->props().lineColour));

  session.beginEdit();
  try {
    session.beginLinesRedraw(layerId);
    session.replaceLayerTiles(layerId, kept->base);
    RedrawSurface surface(*session.layerSurface(layerId));
    for (const auto& mark : kept->marks) {
      switch (mark->kind) {
        case KeptMark::Kind::line:
          pen.setSymmetry(mark->symmetry);
          pen.replay(surface, polylinesOf(mark->paths));
          break;
        case KeptMark::Kind::erase: {
          BrushEngine eraser;
          eraser.setBrush(mark->brush);
          eraser.setSymmetry(mark->symmetry);
          eraser.replay(surface, polylinesOf(mark->paths));
          break;
        }
        case KeptMark::Kind::pixels: layPixels(surface, columns, *mark); break;
      }
    }
  } catch (...) {
    session.endEdit();
    throw;
  }
  session.endEdit();
}

}  // namespace quvrel::engine
