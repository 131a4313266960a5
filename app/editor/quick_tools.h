#pragma once

#include <vector>

#include "canvas/canvas_editor.h"

namespace quvrel {

class EditorController;

// The quick tool ring's entries as they stand now: undo, redo, the eyedropper, the eraser (or the
// way back to the brush), the previous colour, and up to three recent or usual brushes.
std::vector<QuickRingEntry> quickToolEntries(EditorController& editor);

}  // namespace quvrel
