#pragma once

#include <memory>

#include "core/ui_text.h"

namespace quvrel {

class EditorController;

// Builds the blank start-up sheet (A4 at 300 dpi with the default layers, named in the texts'
// language) and the editor over it. Throws what the engine or the editor's set-up throws; the
// sheet does not outlive a failure.
std::unique_ptr<EditorController> buildStartupEditor(const UiText& texts);

}  // namespace quvrel
