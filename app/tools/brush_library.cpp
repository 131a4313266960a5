#include "tools/brush_library.h"

namespace quvrel {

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

void BrushLibrary::replaceOrAddSet(const ImportedBrushSet& set) {
  BrushGroup group;
  group.id = set.id;
  group.name = set.name;
  for (const ImportedBrush& brush : set.brushes) group.brushes.append({brush.id, brush.name});
  groups_.removeIf([&](const BrushGroup& existing) { return existing.id == set.id; });
  groups_.append(std::move(group));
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

}  // namespace quvrel
