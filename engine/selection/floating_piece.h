#pragma once

#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/drawing_session.h"
#include "core/layer.h"
#include "selection/piece_resampler.h"
#include "selection/selection_mask.h"

namespace quvrel::engine {

// The premultiplied pixels of `layer` within `box`, each weighed by the mask's coverage.
PiecePixels maskedPixels(const Layer& layer, const SelectionMask& mask, const PixelRect& box);

// Selected pixels lifted off a layer (or pasted onto it) that float over it while they are
// transformed. The layer itself is never written: a preview layer, sharing every tile the piece
// leaves alone, shows the layer with the piece's hole and the piece placed, and placing the piece
// for good hands the preview's tiles to the layer as one step.
class FloatingPiece {
 public:
  using DirtyFn = std::function<void(int tx, int ty)>;

  // The pixels under the mask, taken out of the layer: the preview shows the hole they leave.
  static std::unique_ptr<FloatingPiece> lift(const Layer& layer, const SelectionMask& mask, const PixelRect& box,
                                             const DirtyFn& dirty);
  // Pixels laid over the layer, leaving no hole.
  static std::unique_ptr<FloatingPiece> pasted(const Layer& layer, PiecePixels pixels);

  std::uint32_t layerId() const { return preview_->id(); }
  bool lifted() const { return lifted_; }
  const PiecePixels& pixels() const { return pixels_; }
  // The layer as it shows now.
  const Layer& preview() const { return *preview_; }

  // Places the piece by `pieceToSheet` (piece pixel coordinates to sheet pixels) over `layer`,
  // the layer the piece floats over, and reports the tiles whose preview changed.
  void place(const Layer& layer, const QTransform& pieceToSheet, const DirtyFn& dirty);
  // What placing the piece for good writes into the layer; without the piece, only its hole.
  std::vector<TileEdit> edits(bool withPiece) const;
  // The piece alone as it is placed, within the sheet, and where that picture's top left lands.
  PiecePixels placedPixels(int& left, int& top) const;
  // The tiles whose preview differs from the layer.
  std::vector<int> touchedTiles() const;

 private:
  FloatingPiece(const Layer& layer, PiecePixels pixels, bool lifted);
  // The layer's tile with the hole cut, or as it is where the hole does not reach.
  const TilePtr& baseTile(const Layer& layer, int index) const;

  PiecePixels pixels_;
  bool lifted_;
  std::unique_ptr<Layer> preview_;
  std::vector<std::uint8_t> holed_;     // per tile: the hole reaches it
  std::vector<TilePtr> holedTiles_;     // the layer's tile with the hole cut (null: nothing left)
  std::vector<int> placedTiles_;        // tiles the placed piece reaches
  QTransform pieceToSheet_;
  QTransform sheetToPiece_;
};

}  // namespace quvrel::engine
