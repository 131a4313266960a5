#pragma once

#include <vector>

#include "core/ui_text.h"
#include "workspace/menu_help.h"

namespace quvrel {

class AppRoot;
class DocumentFrame;
class EditorController;

// The view menu's own entries: zoom in and out about the canvas's centre, fit, mirror and the
// view filters, then hiding the interface and full screen. They act in the studio only (full
// screen wherever the window can be managed).
std::vector<MenuEntry> viewMenuEntries(EditorController* editor, bool studio, const UiText& texts);

// Puts those entries before what the view menu already holds (dark mode, the appearance).
void joinView(AppRoot& root, DocumentFrame& frame, EditorController& editor);

}  // namespace quvrel
