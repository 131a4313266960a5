#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "base/clock.h"

namespace quvrel {

class DocumentController;
class EditorController;

// What autosave needs of the document side; the root wires both up. savePanel saves the panel or
// sheet open in the editor under the given journal reason ("autosave") and shows its own outcome.
struct AutosaveHooks {
  std::function<bool()> projectOpen;
  std::function<void(const QString& reason)> savePanel;
};

// Saves the open work every "autosaveMinutes" minutes (0: never) when the editor has changes
// that are not saved. The period restarts only when the minute setting changes.
class Autosave : public QObject {
  Q_OBJECT
 public:
  Autosave(EditorController& editor, AutosaveHooks hooks, QObject* parent = nullptr);

  // Rereads the preference; a running timer of the same minutes keeps its phase.
  void restart();
  void tick();

  int minutes() const { return minutes_; }
  bool isRunning() const { return timer_ != nullptr; }

 private:
  EditorController& editor_;
  AutosaveHooks hooks_;
  std::unique_ptr<Timer> timer_;
  int minutes_ = 0;
};

// Autosave that saves through the document controller: only while a project is open, the open
// panel under the journal reason it is given.
AutosaveHooks documentAutosaveHooks(DocumentController& document);

}  // namespace quvrel
