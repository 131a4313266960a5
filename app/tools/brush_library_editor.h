#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/ui_text.h"

class QObject;

namespace quvrel {

class LibrarySamples;

// What the brush library panel reads of the editor and the commands it sends. The editor
// controller implements it; tests put a fake in its place.
class BrushLibraryEditor {
 public:
  virtual ~BrushLibraryEditor() = default;

  // The object that lives exactly as long as the editor: tasks that call back into the editor
  // after a wait hold it in a QPointer and stop when it is gone.
  virtual QObject* lifetime() = 0;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;
  virtual const QString& currentTool() const = 0;
  virtual quint32 colour() const = 0;
  // The brush ids the engine provides, read once when the editor was made.
  virtual const QStringList& engineBrushIds() const = 0;
  virtual void selectTool(const QString& id) = 0;
  // Closes the open side panel or menu.
  virtual void closeMenus() = 0;
  // The cards' stroke samples, kept for the life of the editor.
  virtual LibrarySamples& librarySamples() = 0;
  // After imported brushes went away: their settings and places among the recent brushes go,
  // and a current or last brush that went becomes "pinceau".
  virtual void forgetMissingImportedBrushes() = 0;
  // When the id is the current tool, the brush goes to the engine again (its stamp flag changed).
  virtual void refreshBrushIfCurrent(const QString& id) = 0;
};

}  // namespace quvrel
