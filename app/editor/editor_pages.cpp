// The editor's side of the pages panel: the open page, the page grid's drag, the panel's view
// and window, and the document's page actions.
#include "editor/editor_controller.h"

namespace quvrel {

// Joins the pages panel to the document binding, the window layout and the state of a page drag.
// Page actions are handed to hooks of the binding and do nothing while the hook is unset; likewise
// there is no open page place without a bound one. A drag goes from a recorded press through start
// and updates to endPageDrag, which returns the drop index and leaves the actual move to its
// caller.
std::optional<OpenPagePlace> EditorController::openPagePlace() const {
  const EditPlace* place = binding_.place();
  if (!place) return std::nullopt;
  return OpenPagePlace{place->page.id, QSizeF(place->format.width, place->format.height), double(place->format.frame),
                       place->drawing};
}

void EditorController::openAlbumPage(const PageInfo& page) {
  // The hook is copied before the call, so it stays alive even if opening the page replaces the
  // binding's hooks.
  if (const auto open = binding_.hooks().openPage) open(page);
}

void EditorController::movePage(const PageInfo& page, int newIndex) {
  if (const auto move = binding_.hooks().movePage) move(page, newIndex);
}

// The image is held in two places, and both must let go of it or one would keep showing the old
// picture.
void EditorController::dropPanelImage(quint64 panelId) {
  binding_.dropPanelImage(panelId);
  pagePreviews_.dropPanel(panelId);
}

// Only remembers where the press began. It does not start a drag and so does not notify.
void EditorController::setPagePress(std::optional<quint64> page, QPointF position) {
  pageDrag_.pressedPage = page;
  pageDrag_.pressPosition = position;
}

void EditorController::clearPagePress() {
  pageDrag_.pressedPage.reset();
  pageDrag_.pressPosition.reset();
}

void EditorController::startPageDrag(quint64 page, QPointF position, std::optional<int> dropIndex) {
  pageDrag_.draggedPage = page;
  pageDrag_.position = position;
  pageDrag_.dropIndex = dropIndex;
  notify();
}

void EditorController::updatePageDrag(QPointF position, std::optional<int> dropIndex) {
  pageDrag_.position = position;
  pageDrag_.dropIndex = dropIndex;
  notify();
}

// Returns nothing both when no drag was running and when the drag had no drop index. The recorded
// press is left for clearPagePress.
std::optional<int> EditorController::endPageDrag() {
  if (!pageDrag_.draggedPage) return std::nullopt;
  // Taken before the reset below, which would otherwise lose it.
  const std::optional<int> target = pageDrag_.dropIndex;
  pageDrag_.draggedPage.reset();
  pageDrag_.position.reset();
  pageDrag_.dropIndex.reset();
  notify();
  return target;
}

void EditorController::closePagesPanel() {
  if (windows_.closePagesPanel()) notify();
}

void EditorController::setPagesView(PagesView view) {
  // The layout answers whether anything changed, so listeners are not woken for a view that is
  // already set; the neighbouring window methods work the same way.
  if (windows_.setPagesView(view)) notify();
}

void EditorController::movePagesWindow(QPointF delta, QSizeF area) {
  if (windows_.movePagesWindow(delta, area)) notify();
}

void EditorController::resizePagesWindow(QPointF delta) {
  if (windows_.resizePagesWindow(delta)) notify();
}

}  // namespace quvrel
