#pragma once

#include "bridge/opaque_handle.h"

namespace quvrel {

// One grouped lettering edit of the engine: everything sent while it lives is one history step.
// Opened when made; closed by close(), or by the destructor on any other way out (a failure
// on the way), so that no later typing or undo merges into a group left open.
class LetteringEditGroup {
 public:
  explicit LetteringEditGroup(DrawingSession session);
  ~LetteringEditGroup();
  LetteringEditGroup(const LetteringEditGroup&) = delete;
  LetteringEditGroup& operator=(const LetteringEditGroup&) = delete;

  // Closes the group; a failure to close it throws.
  void close();

 private:
  DrawingSession session_;
  bool open_ = false;
};

}  // namespace quvrel
