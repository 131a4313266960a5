#pragma once

namespace quvrel {

class AppRoot;
class DocumentFrame;
class EditorController;

// Joins the help to the window: the help dialog on F1 and in the help menu, the studio's help
// popover under the rail's help button and its shortcut card (also in the help menu, the studio
// menu and the help's shortcuts page).
void joinHelp(AppRoot& root, DocumentFrame& frame, EditorController& editor);

// The first start's welcome, shown by the start-up sequence.
void installWelcome();

}  // namespace quvrel
