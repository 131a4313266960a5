#include "tools/brush_library.h"

#include <QDir>
#include <QStandardPaths>

#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/journal.h"

namespace quvrel {

namespace {
BrushGroup groupOf(const ImportedBrushSet& set) {
  BrushGroup group;
  group.id = set.id;
  group.name = set.name;
  for (const ImportedBrush& brush : set.brushes) group.brushes.append({brush.id, brush.name});
  return group;
}
}  // namespace

BrushLibrary& BrushLibrary::instance() {
  static BrushLibrary library;
  return library;
}

void BrushLibrary::putGroup(BrushGroup group) {
  for (BrushGroup& existing : groups_) {
    if (existing.id == group.id) {
      existing = std::move(group);
      Q_EMIT changed();
      return;
    }
  }
  groups_.append(std::move(group));
  Q_EMIT changed();
}

void BrushLibrary::replaceSets(const QList<ImportedBrushSet>& sets) {
  groups_.clear();
  for (const ImportedBrushSet& set : sets) groups_.append(groupOf(set));
  Q_EMIT changed();
}

void BrushLibrary::replaceOrAddSet(const ImportedBrushSet& set) {
  groups_.removeIf([&](const BrushGroup& existing) { return existing.id == set.id; });
  groups_.append(groupOf(set));
  Q_EMIT changed();
}

void BrushLibrary::clear() {
  if (groups_.isEmpty()) return;
  groups_.clear();
  Q_EMIT changed();
}

std::optional<LibraryBrush> BrushLibrary::findBrush(const QString& id) const {
  for (const BrushGroup& group : groups_)
    for (const LibraryBrush& brush : group.brushes)
      if (brush.id == id) return brush;
  return std::nullopt;
}

QString brushesFolder() {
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
