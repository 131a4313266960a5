#include "editor/workspace_windows.h"

namespace quvrel {

bool WorkspaceWindows::setOpenPanel(Panel panel) {
  if (openPanel_ == panel) return false;
  openPanel_ = panel;
  return true;
}

std::optional<QPointF> WorkspaceWindows::windowPosition(const QString& name) const {
  const auto it = windowPositions_.constFind(name);
  if (it == windowPositions_.constEnd()) return std::nullopt;
  return *it;
}

void WorkspaceWindows::toggleInterface() {
  interfaceShown_ = !interfaceShown_;
  if (!interfaceShown_) openPanel_ = Panel::none;
}

void WorkspaceWindows::resetPlaces() {
  const WindowLayout defaults;
  windowPositions_.clear();
  windowSizes_.clear();
  boardWindow_ = {defaults.boardPlace, defaults.boardSize};
  pagesWindow_ = {defaults.pagesPlace, defaults.pagesSize};
  referenceWindow_ = {defaults.referencePlace, defaults.referenceSize};
  pagesView_ = defaults.pagesView;
}

}  // namespace quvrel
