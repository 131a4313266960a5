// The studio screen is the drawing workspace over the editor of the open drawing, on its canvas,
// with the floating windows the editor serves.
#include "canvas/drawing_canvas.h"
#include "core/app_root.h"
#include "core/paths.h"
#include "core/screens.h"
#include "editor/editor_controller.h"
#include "tools/colour_chip.h"
#include "tools/colour_picker.h"
#include "tools/hand_window.h"
#include "tools/kept_colours.h"
#include "tools/selection_bar.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

namespace {

QWidget* buildStudioScreen(AppRoot& root) {
  auto* editor = dynamic_cast<EditorController*>(root.editor());
  if (!editor) return nullptr;
  auto* shell = new WorkspaceShell(editor, new DrawingCanvas(*editor));
  // The colour panel and chip, over the colours this device keeps.
  auto* picker = new ColorPicker(editor, new KeptColours(appSupportDir(), shell));
  shell->setSidePanel(Panel::color, picker);
  shell->setPart(WorkspacePart::colourStrip, new ColourChip(editor));
  QObject::connect(picker, &ColorPicker::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  shell->setPart(WorkspacePart::handWindow, new HandWindow(*editor));
  shell->setPart(WorkspacePart::selectionBar, new SelectionBar(editor));
  return shell;
}

const ScreenRegistration registered{Screen::studio, buildStudioScreen};

}  // namespace

}  // namespace quvrel
