/*
 * Adds the selected bubble's commands to the quick ring, each entry carrying a closure that calls
 * the lettering controller when picked.
 */
#include "editor/lettering_ring_entries.h"

#include <QPointer>

#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

void appendLetteringRingEntries(EditorController& editor, std::vector<QuickRingEntry>& entries) {
  if (!isLetteringTool(editor.currentTool()) || !editor.lettering().selectedItem()) return;
  // An entry can outlive the editor; the guarded pointer then reads null and the action does
  // nothing.
  QPointer<EditorController> self(&editor);
  const UiText& texts = editor.texts();
  const auto add = [&](const char* key, const char* icon, void (LetteringController::*operation)()) {
    QuickRingEntry e;
    e.label = texts.text(QString::fromLatin1(key));
    e.icon = QString::fromLatin1(icon);
    e.action = [self, operation] {
      if (self) (self->lettering().*operation)();
    };
    // The early return above already ensured a selection, though the action does not check it
    // again when it runs.
    e.enabled = true;
    entries.push_back(std::move(e));
  };
  add("help_keys_bubble_edit", "texte", &LetteringController::beginTextEditAtEnd);
  add("lettering_duplicate", "copier", &LetteringController::duplicateBubble);
  add("lettering_delete", "vider", &LetteringController::deleteBubble);
}

}  // namespace quvrel
