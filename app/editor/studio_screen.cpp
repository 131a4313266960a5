// The studio screen is the drawing workspace over the editor of the open drawing, on its canvas.
#include "canvas/drawing_canvas.h"
#include "core/app_root.h"
#include "core/screens.h"
#include "editor/editor_controller.h"
#include "tools/selection_bar.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

namespace {

QWidget* buildStudioScreen(AppRoot& root) {
  auto* editor = dynamic_cast<EditorController*>(root.editor());
  if (!editor) return nullptr;
  auto* shell = new WorkspaceShell(editor, new DrawingCanvas(*editor));
  shell->setPart(WorkspacePart::selectionBar, new SelectionBar(editor));
  return shell;
}

const ScreenRegistration registered{Screen::studio, buildStudioScreen};

}  // namespace

}  // namespace quvrel
