#include "editor/workspace_windows.h"

namespace quvrel {

bool WorkspaceWindows::setOpenPanel(Panel panel) {
  if (openPanel_ == panel) return false;
  openPanel_ = panel;
  return true;
}

void WorkspaceWindows::toggleInterface() {
  interfaceShown_ = !interfaceShown_;
  if (!interfaceShown_) openPanel_ = Panel::none;
}

}  // namespace quvrel
