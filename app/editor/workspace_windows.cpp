/*
 * Holds the state of the panels and windows around the canvas and reports whether a call altered
 * it. Moves and resizes pass the current place or size and the drag's delta to geometry functions,
 * and the change() helpers store the result only if it differs. Windows known by name live in two
 * maps of the layout, places and sizes, where a missing entry means the default.
 */
#include "editor/workspace_windows.h"

#include "pages/pages_panel_geometry.h"

namespace quvrel {

bool WorkspaceWindows::setOpenPanel(Panel panel) {
  if (openPanel_ == panel) return false;
  openPanel_ = panel;
  return true;
}

std::optional<QPointF> WorkspaceWindows::windowPosition(const QString& name) const {
  const NamedPlaces<QPointF>& places = layout_.floatingPlaces;
  return places.contains(name) ? std::optional<QPointF>(places.value(name)) : std::nullopt;
}

void WorkspaceWindows::toggleInterface() {
  interfaceShown_ = !interfaceShown_;
  // Showing the interface again does not reopen the panel.
  if (!interfaceShown_) openPanel_ = Panel::none;
}

bool WorkspaceWindows::placeWindow(const QString& name, QPointF position, std::optional<QSizeF> size) {
  // Both comparisons come before the insertions, which would make them equal. A window without an
  // entry counts as moved wherever it is put, even at (0, 0).
  const bool moved = !layout_.floatingPlaces.contains(name) || layout_.floatingPlaces.value(name) != position;
  // The fallback of -1 by -1 differs from any real size, so a first size counts as a change.
  // Without a size, the remembered one stays.
  const bool resized = size && layout_.floatingSizes.value(name, QSizeF(-1, -1)) != *size;
  layout_.floatingPlaces.insert(name, position);
  if (size) layout_.floatingSizes.insert(name, *size);
  return moved || resized;
}

bool WorkspaceWindows::resetWindow(const QString& name) {
  // Removed in a statement of its own: in a single expression, || would skip the second removal
  // once the first succeeded.
  const bool placed = layout_.floatingPlaces.remove(name);
  return layout_.floatingSizes.remove(name) || placed;
}

bool WorkspaceWindows::resetWindows() {
  const bool any = !layout_.floatingPlaces.isEmpty() || !layout_.floatingSizes.isEmpty();
  layout_.floatingPlaces.clear();
  layout_.floatingSizes.clear();
  return any;
}

namespace {

// Qt compares the coordinates of points and sizes approximately, so a negligible difference keeps
// the old value and answers false.
bool change(QPointF& place, QPointF to) {
  if (place == to) return false;
  place = to;
  return true;
}

bool change(QSizeF& size, QSizeF to) {
  if (size == to) return false;
  size = to;
  return true;
}

}  // namespace

bool WorkspaceWindows::moveBoardPreview(QPointF delta, QSizeF area) {
  return change(layout_.boardPlace, movedWindowPlace(layout_.boardPlace, layout_.boardSize, delta, area));
}

bool WorkspaceWindows::resizeBoardPreview(QPointF delta) {
  return change(layout_.boardSize, resizedWindow(layout_.boardSize, delta, boardSizeRange()));
}

bool WorkspaceWindows::closePagesPanel() {
  if (!pagesPanelOpen_) return false;
  pagesPanelOpen_ = false;
  return true;
}

bool WorkspaceWindows::setPagesView(PagesView view) {
  if (layout_.pagesView == view) return false;
  layout_.pagesView = view;
  return true;
}

bool WorkspaceWindows::movePagesWindow(QPointF delta, QSizeF area) {
  return change(layout_.pagesPlace, movedPagesWindow(layout_.pagesPlace, layout_.pagesSize, delta, area));
}

bool WorkspaceWindows::resizePagesWindow(QPointF delta) {
  return change(layout_.pagesSize, resizedPagesWindow(layout_.pagesSize, delta));
}

bool WorkspaceWindows::setReferenceImage(QImage image) {
  // Worked out before the image is moved from, and before any member changes, so that a refusal
  // leaves everything as it was.
  const std::optional<QSizeF> size = referenceSizeFor(image.size(), layout_.referenceSize);
  if (!size) return false;
  referenceImage_ = std::move(image);
  referenceShown_ = true;
  layout_.referenceSize = *size;
  return true;
}

bool WorkspaceWindows::moveReference(QPointF delta, QSizeF area) {
  return change(layout_.referencePlace,
                movedWindowPlace(layout_.referencePlace, layout_.referenceSize, delta, area));
}

bool WorkspaceWindows::resizeReference(QPointF delta) {
  return change(layout_.referenceSize, resizedWindow(layout_.referenceSize, delta, referenceSizeRange()));
}

}  // namespace quvrel
