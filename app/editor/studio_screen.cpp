// The studio screen is the drawing workspace over the editor of the open drawing, on its canvas,
// with the floating windows the editor serves.
#include "canvas/drawing_canvas.h"
#include "canvas/guide_window.h"
#include "canvas/rulers_section.h"
#include "canvas/symmetry_panel.h"
#include "canvas/templates_panel.h"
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
  // The guides: their floating window and the panels of the symmetry, shapes and templates buttons.
  auto* guideWindow = new GuideWindow(*editor);
  shell->setPart(WorkspacePart::guideWindow, guideWindow);
  QObject::connect(guideWindow, &GuideWindow::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  auto* symmetry = new SymmetryPanel(*editor);
  shell->setSidePanel(Panel::symmetry, symmetry);
  QObject::connect(symmetry, &SymmetryPanel::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  auto* rulers = new RulersPanel(*editor);
  shell->setSidePanel(Panel::shapes, rulers);
  QObject::connect(rulers, &RulersPanel::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  auto* templates = new TemplatesPanel(*editor);
  shell->setSidePanel(Panel::templates, templates);
  QObject::connect(templates, &TemplatesPanel::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  return shell;
}

const ScreenRegistration registered{Screen::studio, buildStudioScreen};

}  // namespace

}  // namespace quvrel
