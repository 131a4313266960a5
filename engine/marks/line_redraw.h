#pragma once

#include <cstdint>

#include "brush/brush_engine.h"
#include "core/drawing_session.h"
#include "core/kept_lines.h"

namespace quvrel::engine {

// The brush that draws kept lines again: a round inking pen whose width follows the pressure a
// little, at the layer's line width and colour.
BrushSettings keptLineBrush(float width, std::uint32_t argb);

// How a layer that keeps its lines keeps a finished mark: strokes and shapes of a painting brush
// as lines, those of an eraser as erasing marks; none for any other mark (it is kept as the pixels
// it changed).
std::optional<KeptMark> keptMarkOf(const BrushEngine::FinishedMark& mark);

// Draws the layer's kept lines again in its line colour and width, as one step of the open edit
// or of a new one: the layer's pixels from when it began to keep lines, then every kept change
// made again in its order. Fails on a missing or locked layer, or one that keeps no lines.
void redrawKeptLines(DrawingSession& session, std::uint32_t layerId);

}  // namespace quvrel::engine
