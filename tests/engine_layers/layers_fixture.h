#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../engine_core/session_fixture.h"
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "brush/brush_catalogue.h"

namespace quvrel::engine::test {

using Sheet = std::shared_ptr<DrawingSessionObject>;

// A sheet shown at its own size, so that canvas and sheet pixels are the same, with no history.
inline Sheet makeSheet(int width = 256, int height = 192) {
  Sheet sheet = engineNewSheet(width, height, "Couleurs");
  engineSetViewportSize(sheet, float(width), float(height));
  engineFinishDefaultLayers(sheet);
  return sheet;
}

inline std::int32_t idOf(std::uint32_t id) { return static_cast<std::int32_t>(id); }

inline std::uint32_t currentId(const Sheet& sheet) { return sheet->session().currentLayerId(); }
inline const Layer& layerOf(const Sheet& sheet, std::uint32_t id) { return *sheet->session().findLayer(id); }

// Paints a rectangle of the current layer in one premultiplied colour, as the start of a test:
// no step is left to undo.
inline void paintStart(Sheet& sheet, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  Layer& layer = const_cast<Layer&>(layerOf(sheet, currentId(sheet)));
  fillRect(layer, x0, y0, x1, y1, colour);
  engineFinishDefaultLayers(sheet);
  engineDirtyTiles(sheet);
}

// A straight stroke of the plain pen at full pressure, from the canvas point a to b.
inline void stroke(Sheet& sheet, float ax, float ay, float bx, float by, float size = 12,
                   std::uint32_t argb = 0xFF000000u) {
  BrushSettings pen = *brushDefaults("stylo");
  pen.size = size;
  pen.opacity = 1;
  pen.colour = static_cast<std::int32_t>(argb);
  engineSetBrush(sheet, pen);
  engineBeginStroke(sheet, ax, ay, 1);
  const int steps = 20;
  for (int i = 1; i <= steps; ++i)
    engineStrokeTo(sheet, ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps, 1);
  engineEndStroke(sheet);
}

inline LayerInfo infoOf(const Sheet& sheet, std::uint32_t id) {
  for (const LayerInfo& l : engineLayerList(sheet))
    if (l.id == id) return l;
  return {};
}

// The composite's premultiplied pixel, bytes R, G, B, A from the low end.
inline std::uint32_t seen(const Sheet& sheet, int x, int y) { return sheet->session().compositePixel(x, y); }

}  // namespace quvrel::engine::test
