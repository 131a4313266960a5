#pragma once

#include <vector>

#include "core/ui_text.h"
#include "workspace/menu_help.h"

namespace quvrel {

class DocumentController;
class DocumentFrame;
class EditorController;

// The layer menu: new, duplicate, merge down, merge visible, clear, delete and the layers panel,
// all disabled outside the studio.
std::vector<MenuEntry> layerMenuEntries(EditorController* editor, bool studio, const UiText& texts);

// Joins the layers panel to the studio: the panel is the workspace's side panel of the layers,
// opened from the rail's layers button, the L key and the layer menu.
void joinLayers(DocumentFrame& frame, EditorController& editor, DocumentController& document);

}  // namespace quvrel
