/*
 * Creates the blank sheet, names its default layers and builds the editor over it; if either later
 * step throws, the sheet is disposed before the exception travels on.
 */
#include "editor/editor_startup.h"

#include "core/document_controller.h"
#include "editor/editor_controller.h"

namespace quvrel {

std::unique_ptr<EditorController> buildStartupEditor(const UiText& texts) {
  DrawingSession sheet =
      DocumentController::newFreeSheet(texts.textOr(QStringLiteral("layer_colors"), QStringLiteral("Couleurs")));
  try {
    DocumentController::defaultLayerNames(sheet, texts);
    return std::make_unique<EditorController>(sheet, texts);
  } catch (...) {
    sheet.dispose();
    throw;
  }
}

}  // namespace quvrel
