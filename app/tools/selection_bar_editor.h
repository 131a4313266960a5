#pragma once

#include <functional>

#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the selection bar reads of the editor and the commands it sends: the pending transform's
// state, whether the engine can paste, and the selection's commands. The editor implements it;
// tests put a fake or the editor over a recording engine in its place.
class SelectionBarEditor {
 public:
  virtual ~SelectionBarEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual bool distortCorners() const = 0;
  // The transform scales, turns freely or distorts.
  virtual bool isTransformAltered() const = 0;
  // Asked afresh at each refresh of the bar.
  virtual bool canPaste() = 0;

  virtual void flipSelection(bool horizontal) = 0;
  virtual void rotateSelectionQuarter() = 0;
  virtual void toggleDistort() = 0;
  virtual void resetSelectionTransform() = 0;
  virtual void copyOrCutSelection(bool cut) = 0;
  virtual void pasteClipboard() = 0;
  virtual void fillSelection() = 0;
  virtual void deleteSelection() = 0;
  virtual void dropSelection() = 0;
};

}  // namespace quvrel
