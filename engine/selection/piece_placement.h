#pragma once

#include <QTransform>

#include <array>
#include <optional>

#include "core/session_records.h"
#include "core/sheet_view.h"
#include "selection/selection_mask.h"

namespace quvrel::engine {

// The handles of a selection's transform box: 1 to 8 around the box (each corner, then the middle
// of the edge to the next corner, from the top left clockwise), the inside that moves it and the
// knob that turns it.
namespace handles {
inline constexpr int kNone = 0;
inline constexpr int kMove = 9;
inline constexpr int kRotate = 10;
}  // namespace handles

TransformSettings identityTransform();
bool isIdentityTransform(const TransformSettings& t);
// The transform with quarter turns 0–3, scales of 0.01 to 100 (their signs kept), the angle in
// (−180, 180] and exactly eight corner offsets; none when a number is not finite.
std::optional<TransformSettings> normalisedTransform(const TransformSettings& t);

// Where a floating piece stands: the box it was taken from (whole sheet pixels) and the transform
// that places it. The transform flips and turns the piece in its box, scales it along the box's
// axes, turns it by the angle about the box's centre and moves it; the corner offsets, in the
// box's own unscaled units, then pull each corner aside, and the piece follows them as a
// projective map.
struct PiecePlacement {
  PixelRect box;
  TransformSettings transform = identityTransform();

  // Piece pixel coordinates (0 to width, 0 to height) to sheet pixels.
  QTransform pieceToSheet() const;
  // The placed box's corners on the sheet, in the order of the corner offsets.
  std::array<PointF, 4> corners() const;
  // The point the box turns about.
  PointF centre() const;
  // Flips, quarter turns and whole-pixel moves only: every pixel lands on a pixel.
  bool keepsPixelGrid() const;

  // The transform after a handle is dragged from `from` to `to` (sheet pixels). constrain keeps
  // the box's proportions while scaling, the angle on 15° steps and a move along one axis;
  // distort makes the corner handles move their corners alone.
  TransformSettings dragged(int handle, PointF from, PointF to, bool constrain, bool distort) const;
};

}  // namespace quvrel::engine
