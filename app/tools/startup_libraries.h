#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "bridge/engine_records.h"

namespace quvrel {

// What the start-up loads besides the editor; a load that fails leaves its list empty.
struct StartupLibraries {
  QStringList handFonts;
  QList<ImportedBrushSet> importedBrushes;
};

// Loads the hand-made fonts and the imported brush sets from their folders. A failure is
// journalled as a warning ("handfont.loadAll", "brushes.imported") and never stops the start-up.
// The imported sets become the brush library's list, whose listeners are told.
QCoro::Task<StartupLibraries> loadStartupLibraries(QString handFontsFolder, QString brushesFolder);

}  // namespace quvrel
