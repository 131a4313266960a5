/*
 * Loads two libraries one after the other, each in its own try block so that a failed font load
 * does not keep the brushes from loading.
 */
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
  // Runs after a failed brush load too, and then hands over an empty list.
  BrushLibrary::instance().replaceSets(loaded.importedBrushes);
  co_return loaded;
}

}  // namespace quvrel
