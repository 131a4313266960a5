#pragma once

#include <QString>

#include <exception>

#include "bridge/opaque_handle.h"

namespace quvrel {

// What the lettering controller needs of the editor that holds it: the drawing, the editor's
// notification and canvas revision, its journal of engine failures and its reread of the layer
// state. The editor controller implements it.
class LetteringHost {
 public:
  virtual ~LetteringHost() = default;
  virtual DrawingSession session() const = 0;
  virtual void notify() = 0;
  virtual void raiseCanvasRevision() = 0;
  virtual void reportEngineFailure(const QString& tag, const std::exception_ptr& error) = 0;
  // Rereads the lettering items and the undo and redo flags, then notifies.
  virtual void refreshLayerState() = 0;
};

}  // namespace quvrel
