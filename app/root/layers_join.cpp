#include "root/layers_join.h"

#include "editor/editor_controller.h"
#include "tools/layers_panel.h"
#include "workspace/document_frame.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

void joinLayers(DocumentFrame& frame, EditorController& editor) {
  if (auto* shell = frame.findChild<WorkspaceShell*>()) shell->setSidePanel(Panel::layers, new LayersPanel(&editor));
}

}  // namespace quvrel
