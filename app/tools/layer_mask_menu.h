#pragma once

#include <vector>

#include "bridge/engine_records.h"
#include "kit/menu_item.h"

namespace quvrel {

class LayersEditor;

// The mask menu of a layer: add an empty mask or one from the selection (while one exists) when
// it has none; otherwise paint on it (ticked while strokes go to it), show or hide it, apply it
// into the pixels, remove it. Every entry acts on that layer.
std::vector<MenuItem> layerMaskMenuItems(LayersEditor& editor, const LayerInfo& layer);

}  // namespace quvrel
