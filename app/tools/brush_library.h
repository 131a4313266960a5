#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"

namespace quvrel {

struct LibraryBrush {
  QString id;
  QString name;
  bool operator==(const LibraryBrush&) const = default;
};

struct BrushGroup {
  QString id;
  QString name;
  QList<LibraryBrush> brushes;
  bool operator==(const BrushGroup&) const = default;
};

// The brushes the application offers, in groups (built-in families, imported brush sets). One
// shared object; it tells its listeners when a group is replaced or added.
class BrushLibrary : public QObject {
  Q_OBJECT
 public:
  static BrushLibrary& instance();

  const QList<BrushGroup>& groups() const { return groups_; }
  // Replaces the group of the same id, or adds it at the end.
  void putGroup(BrushGroup group);
  // The imported sets as the library's groups, in their order, in place of all the groups.
  void replaceSets(const QList<ImportedBrushSet>& sets);
  // An imported set as a group: every group of its id goes, and it comes last.
  void replaceOrAddSet(const ImportedBrushSet& set);
  void clear();
  // The first brush with the id, in group order and then list order.
  std::optional<LibraryBrush> findBrush(const QString& id) const;

 Q_SIGNALS:
  void changed();

 private:
  QList<BrushGroup> groups_;
};

// The folder of the imported brush sets: the user's per-application data folder, looked up anew
// at each call. Throws a FileSystemError when the platform has none.
QString brushesFolder();

// Reads the imported sets of the brushes folder anew (on the engine's workers) into the library.
// Throws when the folder or the engine's list fails; the library is then left as it was.
QCoro::Task<> loadImportedBrushSets();
// The same, but a failure is journalled as a warning under "brushes.imported" and leaves the
// library empty.
QCoro::Task<> reloadImportedBrushes();

}  // namespace quvrel
