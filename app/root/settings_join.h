#pragma once

namespace quvrel {

class AppRoot;
class DocumentFrame;
class EditorController;

// Joins the settings side to the window: the settings screen on Ctrl+comma, in the edit menu and
// (at its appearance section) in the view menu and the editor's appearance hook; the view menu's
// dark switch; the studio menu under the rail's menu button of the studio's shell (in the frame);
// and the notice of a settings file that could not be written.
void joinSettings(AppRoot& root, DocumentFrame& frame, EditorController& editor);

}  // namespace quvrel
