#pragma once

namespace quvrel {

class DocumentFrame;
class EditorController;

// Joins the layers panel to the studio: the panel is the workspace's side panel of the layers,
// opened from the rail's layers button and the L key.
void joinLayers(DocumentFrame& frame, EditorController& editor);

}  // namespace quvrel
