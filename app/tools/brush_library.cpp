/*
 * Holds the one shared list of imported brush sets and fills it from the engine's listing of the
 * brushes folder. Each change goes through replaceSets(), which swaps the whole list and then
 * emits changed(), so a listener finds the new list in place.
 */
#include "tools/brush_library.h"

#include <QDir>
#include <QStandardPaths>

#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/journal.h"

namespace quvrel {

BrushLibrary& BrushLibrary::instance() {
  static BrushLibrary library;
  return library;
}

void BrushLibrary::replaceSets(QList<ImportedBrushSet> sets) {
  sets_ = std::move(sets);
  Q_EMIT changed();
}

void BrushLibrary::replaceOrAddSet(ImportedBrushSet set) {
  // Edits a copy, so listeners hear one changed() for removal and append together. Adding b again
  // to a, b, c gives a, c, b.
  QList<ImportedBrushSet> next = sets_;
  next.removeIf([&](const ImportedBrushSet& s) { return s.id == set.id; });
  next.append(std::move(set));
  replaceSets(std::move(next));
}

void BrushLibrary::clear() {
  // An empty library stays silent, which spares listeners a rebuild.
  if (sets_.isEmpty()) return;
  replaceSets({});
}

std::optional<ImportedBrush> BrushLibrary::findBrush(const QString& id) const {
  for (const ImportedBrushSet& set : sets_)
    for (const ImportedBrush& brush : set.brushes)
      if (brush.id == id) return brush;
  return std::nullopt;
}

std::optional<ImportedBrushSet> BrushLibrary::findSetOf(const QString& brushId) const {
  for (const ImportedBrushSet& set : sets_)
    for (const ImportedBrush& brush : set.brushes)
      if (brush.id == brushId) return set;
  return std::nullopt;
}

QString brushesFolder() {
  // Qt derives this path from the application's name, so renaming the application moves the
  // folder.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) throw FileSystemError(QStringLiteral("Unable to get application support directory"));
  return QDir::toNativeSeparators(dir);
}

QCoro::Task<> loadImportedBrushSets() {
  auto listing = engineImportedBrushes(brushesFolder());
  QList<ImportedBrushSet> sets = co_await std::move(listing);
  BrushLibrary::instance().replaceSets(std::move(sets));
}

QCoro::Task<> reloadImportedBrushes() {
  try {
    auto loading = loadImportedBrushSets();
    co_await std::move(loading);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("brushes.imported"), errorText(std::current_exception()));
    BrushLibrary::instance().replaceSets({});
  }
}

}  // namespace quvrel
