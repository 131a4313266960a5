#pragma once

#include <vector>

#include "canvas/canvas_editor.h"

namespace quvrel {

class EditorController;

// The quick tool ring's lettering entries, after undo and redo: with "bulle" or "texte" in hand and
// a bubble selected, edit its text, duplicate it and delete it; nothing otherwise.
void appendLetteringRingEntries(EditorController& editor, std::vector<QuickRingEntry>& entries);

}  // namespace quvrel
