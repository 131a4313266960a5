// What the workspace shell reads of the editor and the commands it sends: side menus, the rail's
// toggles, the document's save and the keys' commands. Commands of parts that the engine or the
// application does not offer yet end in the editor's status line (through the command guard) or
// in nothing, never in a failure that escapes.
#include <QPointer>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/window_places.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"
#include "tools/brush_library.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

void EditorController::onChanged(QObject* receiver, std::function<void()> callback) {
  // With the receiver as context, Qt drops the connection when the receiver is destroyed, so the
  // callback may safely capture it. The callback must not be empty: calling an empty std::function
  // throws.
  connect(this, &EditorController::changed, receiver, [f = std::move(callback)] { f(); });
}

void EditorController::onViewChanged(QObject* receiver, std::function<void()> callback) {
  connect(this, &EditorController::viewRevisionChanged, receiver, [f = std::move(callback)] { f(); });
}

void EditorController::toggleOpenMenu(Panel panel) {
  windows_.toggleOpenMenu(panel);
  notify();
}

void EditorController::toggleInterface() {
  windows_.toggleInterface();
  notify();
}

std::optional<QString> EditorController::homeLabel() const {
  // An empty back label means there is no way back to offer, which callers see as no value.
  if (binding_.backLabel().isEmpty()) return std::nullopt;
  return binding_.backLabel();
}

void EditorController::goHome() {
  if (callbacks_.returnHome) callbacks_.returnHome();
}

void EditorController::placeWindow(const QString& name, QPointF position, std::optional<QSizeF> size) {
  // The place changes and listeners are told, but saveWindowLayout is not called from here.
  if (windows_.placeWindow(name, position, size)) notify();
}

void EditorController::resetWindowPlace(const QString& name) {
  if (windows_.resetWindow(name)) notify();
}

void EditorController::saveWindowLayout() { writeWindowPlaces(windowPlacesToJson(windows_.layout())); }

void EditorController::resetWindowLayout() {
  windows_.resetWindows();
  // Saved after the reset, so that the file receives the reset layout and not the places just
  // given up.
  saveWindowLayout();
  notify();
}

QCoro::Task<> EditorController::loadWindowPlaces() {
  QPointer<EditorController> self(this);
  auto reading = readWindowPlaces();
  const OrderedJson places = co_await std::move(reading);
  // The editor may have been destroyed or disposed during the read; the places are then dropped.
  if (!self || disposed_) co_return;
  windows_.applyPlaces(places);
  notify();
}

void EditorController::savePanel() {
  if (callbacks_.savePanel) callbacks_.savePanel(QStringLiteral("project.savePanel"));
}

QString EditorController::toolLabel(const QString& id) const {
  // The lookup gives an imported brush its library name. For a brush the library does not hold it
  // answers nothing and leaves the label to toolLabelFor.
  return toolLabelFor(id, texts_, [](const QString& brush) -> std::optional<QString> {
    if (auto found = BrushLibrary::instance().findBrush(brush)) return found->name;
    return std::nullopt;
  });
}

bool EditorController::onionSkinOn() const {
  const auto place = boardPlace();
  // The backdrop setting alone is not enough: with no previous panel this stays false even while
  // the backdrop is switched on.
  return binding_.backdropShown() && place && place->hasPrevious;
}

void EditorController::toggleBoardPreview() {
  const auto place = boardPlace();
  // The preview is not toggled without a board place, or when that place already covers the whole
  // sheet.
  if (!place || place->wholeSheet) return;
  windows_.toggleBoardPreview();
  notify();
}

void EditorController::toggleOnionSkin() {
  const auto place = boardPlace();
  // With no previous panel there is nothing to show through, so the stored backdrop setting is
  // left untouched.
  if (!place || !place->hasPrevious) return;
  setBackdropShown(!binding_.backdropShown());
}

void EditorController::toggleReference() {
  windows_.toggleReference();
  notify();
  // Shown without a picture, the window asks for one at once.
  if (windows_.referenceShown() && windows_.referenceImage().isNull()) startDetached(pickReferenceImage());
}

void EditorController::toggleHandWindow() {
  windows_.toggleHandWindow();
  // Tested after the toggle, so this is the window's new state. Closing the window stops the
  // pressure learning, which also puts the learned range back to its starting values.
  if (!windows_.handWindowShown()) road_.setLearningPressure(false);
  notify();
}

void EditorController::togglePagesPanel() {
  windows_.togglePagesPanel();
  notify();
}

void EditorController::setTemplatePlacing(bool on) {
  // The answer of setTemplatePlacing decides the hint, while the comparison with this value
  // decides the redraw. Switching the placing off therefore redraws the canvas as well.
  const bool before = guides_.templatePlacing();
  if (guides_.setTemplatePlacing(on))
    showStatus(texts_.textOr(QStringLiteral("tpl_place_hint"), QStringLiteral("Touchez la feuille pour placer le gabarit")));
  // The template takes the placing colour and its cross, or gives them up.
  if (guides_.templatePlacing() != before) raiseCanvasRevision();
  notify();
}

double EditorController::viewRotation() const {
  // Zero stands in until a view has been read.
  return mirror_.viewState() ? double(mirror_.viewState()->value2) : 0.0;
}

QList<double> EditorController::viewMatrix() const {
  // Stays empty while no view is held, so callers must check the size before they index it.
  QList<double> matrix;
  if (mirror_.viewState())
    for (float v : mirror_.viewState()->transform) matrix.append(double(v));
  return matrix;
}

void EditorController::resetView() {
  try {
    engineResetView(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.resetView"), std::current_exception());
  }
  // Runs after a failed reset too.
  refreshView();
}

void EditorController::selectAll() {
  // A selection tool already in use is kept; another tool gives way to the rectangle selection, so
  // that the new selection can be handled at once.
  if (!isSelectionTool(tools_.currentTool())) selectTool(QStringLiteral("selRect"));
  runEngineCommand(QStringLiteral("selectAll"), [this] { engineSelectAll(session_); });
  refreshSelection();
}

void EditorController::nudgeSelection(double dx, double dy) {
  // The offset is applied to the held selection first; placeSelection then works from the moved
  // position.
  selection_.moveBy(dx, dy);
  placeSelection();
}

// The lettering controller holds the selected bubble and does the rest.

std::optional<BubbleBox> EditorController::selectedBubble() const {
  // Tests lettering_ directly because it can be null, in which case no bubble is selected.
  if (!tools_.isLetteringTool() || !lettering_ || !lettering_->selectedItem()) return std::nullopt;
  const std::optional<LetteringItem>& item = lettering_->selectedRecord();
  // An item can be selected while its record is absent. The default box still tells callers that
  // there is a selection, which no value would deny.
  if (!item) return BubbleBox{};
  return BubbleBox{item->centreX, item->centreY, item->width, item->height};
}

// A null lettering controller counts as an empty clipboard.
bool EditorController::hasCopiedBubble() const { return lettering_ && lettering_->clipboard().has_value(); }

void EditorController::copyBubble() { lettering().copyBubble(); }

void EditorController::pasteBubble() { lettering().pasteBubble(); }

void EditorController::duplicateBubble() { lettering().duplicateBubble(); }

void EditorController::deleteBubble() { lettering().deleteBubble(); }

void EditorController::deselectBubble() {
  lettering().deselect();
  notify();
}

void EditorController::beginBubbleTextEdit() {
  // Text editing needs a selected bubble; without one the command does nothing.
  if (!lettering().selectedItem()) return;
  lettering().beginTextEdit();
}

}  // namespace quvrel
