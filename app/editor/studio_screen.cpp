// The studio screen is the drawing workspace over the editor of the open drawing, on its canvas,
// with the floating windows the editor serves.
#include <type_traits>

#include "canvas/board_preview_window.h"
#include "canvas/drawing_canvas.h"
#include "canvas/guide_window.h"
#include "canvas/minimap_window.h"
#include "canvas/pose_panel.h"
#include "canvas/reference_window.h"
#include "canvas/rulers_section.h"
#include "canvas/shape_panels.h"
#include "canvas/symmetry_panel.h"
#include "canvas/templates_panel.h"
#include "core/app_root.h"
#include "core/paths.h"
#include "core/screens.h"
#include "editor/editor_controller.h"
#include "editor/studio_lettering_bar_editor.h"
#include "kit/brush_import_tile.h"
#include "lettering/bubble_text_field.h"
#include "lettering/lettering_bar.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_panel.h"
#include "pages/pages_panel.h"
#include "tools/brush_library_panel.h"
#include "tools/colour_chip.h"
#include "tools/colour_picker.h"
#include "tools/hand_window.h"
#include "tools/kept_colours.h"
#include "tools/brush_hud.h"
#include "tools/brush_import_dialog.h"
#include "tools/selection_bar.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_settings_panel.h"
#include "tools/zoom_control.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

namespace {

QWidget* buildStudioScreen(AppRoot& root) {
  auto* editor = dynamic_cast<EditorController*>(root.editor());
  if (!editor) return nullptr;
  auto* shell = new WorkspaceShell(editor, new DrawingCanvas(*editor));
  // A side panel whose height follows its content has the shell lay it out again.
  const auto sidePanel = [shell](Panel panel, auto* widget) {
    shell->setSidePanel(panel, widget);
    QObject::connect(widget, &std::remove_pointer_t<decltype(widget)>::naturalSizeChanged, shell,
                     &WorkspaceShell::refresh);
  };
  // The colour panel and chip, over the colours this device keeps.
  sidePanel(Panel::color, new ColorPicker(editor, new KeptColours(appSupportDir(), shell)));
  shell->setPart(WorkspacePart::colourStrip, new ColourChip(editor));
  shell->setPart(WorkspacePart::handWindow, new HandWindow(*editor));
  shell->setPart(WorkspacePart::selectionBar, new SelectionBar(editor));
  shell->setPart(WorkspacePart::minimap, new MinimapWindow(*editor, &shell->windowPlaces()));
  shell->setPart(WorkspacePart::boardPreviewWindow, new BoardPreviewWindow(*editor));
  shell->setPart(WorkspacePart::referenceWindow, new ReferenceWindow(*editor));
  shell->setPart(WorkspacePart::pagesPanel, new PagesPanel(*editor));
  // The brush library, with the cards of every brush and tool and the imported sets; the brush
  // import tile goes after the sets through setImportTile.
  auto* library = new BrushLibraryPanel(*editor);
  {
    QPointer<EditorController> target(editor);
    QPointer<QWidget> where(library);
    const UiText& texts = editor->texts();
    library->setImportTile(new BrushImportTile(
        texts.text(QStringLiteral("brush_import_button")), texts.text(QStringLiteral("brush_import_tooltip")), [target, where] {
          if (!target || !where) return;
          startBrushImport(where, {target->texts(), [target] { return target ? target->colour() : 0xFF000000u; }, {}},
                           [target](const QString& brush) {
                             if (target) target->selectTool(brush);
                           });
        }));
  }
  sidePanel(Panel::brushes, library);
  // The tool settings panel, the brush puck and the zoom control.
  sidePanel(Panel::settings, new ToolSettingsPanel(*editor));
  shell->setPart(WorkspacePart::puck, new BrushHud(*editor, &shell->windowPlaces()));
  shell->setPart(WorkspacePart::zoom, new ZoomControl(*editor, &shell->windowPlaces()));
  // The guides: their floating window and the panels of the symmetry, shapes and templates buttons.
  auto* guideWindow = new GuideWindow(*editor);
  shell->setPart(WorkspacePart::guideWindow, guideWindow);
  QObject::connect(guideWindow, &GuideWindow::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  sidePanel(Panel::symmetry, new SymmetryPanel(*editor));
  sidePanel(Panel::shapes, new ShapesPanel(*editor, *editor));
  sidePanel(Panel::effects, new EffectsPanel(*editor));
  auto* templates = new TemplatesPanel(*editor);
  templates->setExtraSection(new PoseSection(*editor));
  sidePanel(Panel::templates, templates);
  // The lettering bar in its two modes: docked at its place, and beside the selected bubble.
  auto* barEditor = new StudioLetteringBarEditor(*editor, shell);
  auto* letteringBar = new LetteringBar(*barEditor, false, &shell->windowPlaces());
  shell->setPart(WorkspacePart::letteringBar, letteringBar);
  QObject::connect(letteringBar, &LetteringBar::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  auto* textBar = new LetteringBar(*barEditor, true);
  shell->setPart(WorkspacePart::contextualLetteringBar, textBar);
  QObject::connect(textBar, &LetteringBar::naturalSizeChanged, shell, &WorkspaceShell::refresh);
  // The lettering panel, opened by the bar's "more", at the right side of the canvas.
  sidePanel(Panel::bubble, new LetteringPanel(*barEditor));
  // The invisible field that typing into a bubble goes through.
  shell->setPart(WorkspacePart::bottomLeftLayer, new BubbleTextField(editor->lettering()));
  return shell;
}

const ScreenRegistration registered{Screen::studio, buildStudioScreen};

}  // namespace

}  // namespace quvrel
