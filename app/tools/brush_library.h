#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"

namespace quvrel {

// The brush's identifier inside its set: what the calls that manage imported brushes send back.
inline const QString& importedBrushKey(const ImportedBrush& brush) { return brush.text2; }

// The brush sets imported from other programs' brush files, in display order. One shared object;
// it tells its listeners whenever the list changes.
class BrushLibrary : public QObject {
  Q_OBJECT
 public:
  static BrushLibrary& instance();

  const QList<ImportedBrushSet>& sets() const { return sets_; }
  void replaceSets(QList<ImportedBrushSet> sets);
  // Removes every set with the new set's id and appends the new one at the end.
  void replaceOrAddSet(ImportedBrushSet set);
  void clear();
  // The first brush with the id, in set order and then brush order.
  std::optional<ImportedBrush> findBrush(const QString& id) const;
  // The set that holds the brush of that id.
  std::optional<ImportedBrushSet> findSetOf(const QString& brushId) const;

 Q_SIGNALS:
  void changed();

 private:
  QList<ImportedBrushSet> sets_;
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
