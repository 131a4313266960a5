/*
 * Builds the layer menu and puts the layers panel into the workspace. The frame keeps a closure
 * that makes the entries afresh from the current screen and texts, so their enabled state follows
 * the studio. Each entry calls an EditorController command through a guarded pointer.
 */
#include "root/layers_join.h"

#include <QPointer>

#include "core/document_controller.h"
#include "editor/editor_controller.h"
#include "tools/layers_panel.h"
#include "workspace/document_frame.h"
#include "workspace/menu_help.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

std::vector<MenuEntry> layerMenuEntries(EditorController* editor, bool studio, const UiText& texts) {
  QPointer<EditorController> target(editor);
  // Every entry acts only in the studio; the commands keep their own guards (a locked or last
  // layer is left as it is).
  const auto run = [&](void (EditorController::*command)()) -> std::function<void()> {
    // An empty function is what disables the entry, both outside the studio and without an editor.
    if (!studio || !editor) return {};
    // The entry outlives this call, so it copies the guarded pointer and the command; run itself
    // captures by reference and must not leave the function.
    return [target, command] { if (target) (target.data()->*command)(); };
  };
  MenuEntry remove = textMenuEntry(texts, "menu_delete_layer", "vider", "", run(&EditorController::removeLayer));
  remove.danger = true;
  std::function<void()> panel;
  if (studio && editor) panel = [target] { if (target) target->toggleOpenMenu(Panel::layers); };
  return {textMenuEntry(texts, "menu_new_layer", "calquePlus", "", run(&EditorController::addLayer)),
          textMenuEntry(texts, "menu_duplicate_layer", "copier", "", run(&EditorController::duplicateLayer)),
          textMenuEntry(texts, "menu_merge_down", "fusionner", "", run(&EditorController::mergeLayerDown)),
          textMenuEntry(texts, "menu_merge_visible", "fusionnerVisibles", "", run(&EditorController::mergeVisible)),
          MenuEntry::separatorItem(),
          textMenuEntry(texts, "menu_clear_layer", "gomme", "", run(&EditorController::clearLayer)),
          std::move(remove),
          MenuEntry::separatorItem(),
          textMenuEntry(texts, "menu_layers_panel", "calques", "L", std::move(panel))};
}

void joinLayers(DocumentFrame& frame, EditorController& editor, DocumentController& document) {
  // The menu below is set even when the frame has no shell to take the panel.
  if (auto* shell = frame.findChild<WorkspaceShell*>()) shell->setSidePanel(Panel::layers, new LayersPanel(&editor));
  QPointer<EditorController> studio(&editor);
  QPointer<DocumentController> target(&document);
  frame.setMenuEntries(QStringLiteral("menu_layer"), [studio, target]() -> std::vector<MenuEntry> {
    if (!studio) return {};
    const UiText texts = target && target->texts() ? *target->texts() : studio->texts();
    // With the document gone the studio flag is false, so the entries are still listed but
    // disabled.
    return layerMenuEntries(studio.data(), target && target->screen() == Screen::studio, texts);
  });
}

}  // namespace quvrel
