#pragma once

#include <vector>

#include "core/ui_text.h"
#include "workspace/menu_help.h"

namespace quvrel {

class AppRoot;
class DocumentFrame;
class EditorController;

// The view menu's own entries: zoom in and out about the canvas's centre, fit, mirror and the
// view filters (then a separator); and hiding the interface and full screen. They act in the
// studio only (full screen wherever the window can be managed).
struct ViewMenuParts {
  std::vector<MenuEntry> view;
  std::vector<MenuEntry> interface;
};
ViewMenuParts viewMenuEntries(EditorController* editor, bool studio, const UiText& texts);

// The whole menu: the view entries, the windows' entries that the menu held (up to its first
// separator), the interface entries, then the rest it held (dark mode, the appearance).
std::vector<MenuEntry> assembleViewMenu(ViewMenuParts parts, std::vector<MenuEntry> held);

// Puts those entries around what the view menu already holds.
void joinView(AppRoot& root, DocumentFrame& frame, EditorController& editor);

}  // namespace quvrel
