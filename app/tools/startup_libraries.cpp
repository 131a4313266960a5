#include "tools/startup_libraries.h"

#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/journal.h"
#include "tools/brush_library.h"

namespace quvrel {

QCoro::Task<StartupLibraries> loadStartupLibraries(QString handFontsFolder, QString brushesFolder) {
  StartupLibraries loaded;
  try {
    auto fonts = engineLoadHandFonts(handFontsFolder);
    loaded.handFonts = co_await std::move(fonts);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("handfont.loadAll"), errorText(std::current_exception()));
  }
  try {
    auto brushes = engineImportedBrushes(brushesFolder);
    loaded.importedBrushes = co_await std::move(brushes);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("brushes.imported"), errorText(std::current_exception()));
  }
  for (const ImportedBrushSet& set : loaded.importedBrushes) {
    BrushGroup group;
    group.id = set.id;
    group.name = set.name;
    for (const ImportedBrush& brush : set.brushes) group.brushes.append({brush.id, brush.name});
    BrushLibrary::instance().putGroup(std::move(group));
  }
  Q_EMIT BrushLibrary::instance().changed();
  co_return loaded;
}

}  // namespace quvrel
