#pragma once

namespace quvrel {

class AppRoot;
class DocumentFrame;
class EditorController;

// Joins the page editor to the menus: "pe_edit_page" in the sheet or page menu (the page in the
// editor, else the open panel's, else the project's first), and undo and redo at the head of the edit menu, for the
// drawing in the studio and for the page edits on the page screen.
void joinPages(AppRoot& root, DocumentFrame& frame, EditorController& editor);

}  // namespace quvrel
