#pragma once

#include <QSizeF>
#include <QString>

#include <exception>
#include <optional>

#include "bridge/opaque_handle.h"

namespace quvrel {

class UiText;

// What the lettering controller needs of the editor that holds it: the drawing, the editor's
// notification and canvas revision, its journal of engine failures, its reread of the layer
// state, its texts and status line, the tool in hand, the view's size and the history. The editor
// controller implements it.
class LetteringHost {
 public:
  virtual ~LetteringHost() = default;
  virtual DrawingSession session() const = 0;
  virtual void notify() = 0;
  virtual void raiseCanvasRevision() = 0;
  virtual void reportEngineFailure(const QString& tag, const std::exception_ptr& error) = 0;
  // Rereads the lettering items and the undo and redo flags, then notifies.
  virtual void refreshLayerState() = 0;
  virtual const UiText& texts() const = 0;
  // Shows the text in the status line for a while.
  virtual void showStatus(const QString& text) = 0;
  // The text the status line shows for a failure.
  virtual QString failureStatusText(const std::exception_ptr& error) const = 0;
  virtual const QString& currentTool() const = 0;
  virtual void selectTool(const QString& id) = 0;
  // The canvas's size in canvas pixels; none before it is laid out.
  virtual const std::optional<QSizeF>& canvasViewport() const = 0;
  virtual bool shiftHeld() const = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;
};

}  // namespace quvrel
