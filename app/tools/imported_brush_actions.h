#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <vector>

#include "bridge/engine_records.h"
#include "kit/menu_item.h"

class QWidget;

namespace quvrel {

class BrushLibraryEditor;

// The engine's calls that change the imported sets in the brushes folder, and the reload of the
// library after them. Tests put their own in place.
struct ImportedBrushCalls {
  std::function<QCoro::Task<>(QString folder, QString setId, QString brushKey)> deleteBrush;
  std::function<QCoro::Task<>(QString folder, QString setId, QString brushKey, bool stamp)> setStamp;
  std::function<QCoro::Task<>(QString folder, QString setId, QString brushKey, QString name)> renameBrush;
  std::function<QCoro::Task<>(QString folder, QString setId)> deleteSet;
  std::function<QCoro::Task<>(QString folder, QString setId, QString name)> renameSet;
  std::function<QString()> folder;
  std::function<QCoro::Task<>()> reload;

  // The engine's calls, the brushes folder and reloadImportedBrushes.
  static ImportedBrushCalls engine();
};

// Each action asks what it must (a name, a confirmation) in the dialog of the context's window,
// then makes its engine call and reloads the library. A cancelled or blank answer does nothing.
// An engine failure escapes the task, which is started detached: it is journalled there and the
// library keeps its list. The arguments are copied before the first suspension, and the editor
// is called back only while its lifetime() object still exists.
QCoro::Task<> renameImportedBrush(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                  const ImportedBrushSet& set, const ImportedBrush& brush);
QCoro::Task<> toggleImportedBrushStamp(BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                       const ImportedBrushSet& set, const ImportedBrush& brush);
QCoro::Task<> deleteImportedBrush(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                  const ImportedBrushSet& set, const ImportedBrush& brush);
QCoro::Task<> renameImportedSet(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                const ImportedBrushSet& set);
QCoro::Task<> deleteImportedSet(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                const ImportedBrushSet& set);

// The menus of an imported brush (rename, stamp on/off, delete) and of a set (rename, delete);
// their actions start the tasks above.
std::vector<MenuItem> importedBrushMenuItems(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                             const ImportedBrushSet& set, const ImportedBrush& brush);
std::vector<MenuItem> importedSetMenuItems(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                           const ImportedBrushSet& set);

}  // namespace quvrel
