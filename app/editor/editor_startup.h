#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "editor/autosave.h"

namespace quvrel {

class DocumentController;
class EditorController;

// Builds the blank start-up sheet (A4 at 300 dpi with the default layers, named in the texts'
// language) and the editor over it. Throws what the engine or the editor's set-up throws; the
// sheet does not outlive a failure.
std::unique_ptr<EditorController> buildStartupEditor(const UiText& texts);

// Autosave that saves through the document controller: only while a project is open, the open
// panel under the journal reason it is given.
AutosaveHooks documentAutosaveHooks(DocumentController& document);

// What the start-up loads besides the editor; a load that fails leaves its list empty.
struct StartupLibraries {
  QStringList handFonts;
  QList<ImportedBrushSet> importedBrushes;
};

// Loads the hand-made fonts and the imported brush sets from their folders. A failure is
// journalled as a warning ("handfont.loadAll", "brushes.imported") and never stops the start-up.
// The imported sets become groups of the brush library, whose listeners are told.
QCoro::Task<StartupLibraries> loadStartupLibraries(QString handFontsFolder, QString brushesFolder);

// Opens the panel before (step -1) or after (+1) the open one, in page order and then panel
// order; nothing without an open project and panel, or past either end.
QCoro::Task<> openNeighbourPanel(DocumentController& document, int step);

}  // namespace quvrel
