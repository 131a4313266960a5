#pragma once

#include <QList>
#include <QObject>
#include <QString>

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

}  // namespace quvrel
