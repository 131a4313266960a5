// What the workspace shell reads of the editor and the commands it sends: side menus, the rail's
// toggles, the document's save and the keys' commands. Commands of parts that the engine or the
// application does not offer yet end in the editor's status line (through the command guard) or
// in nothing, never in a failure that escapes.
#include "bridge/engine_calls.h"
#include "core/window_places.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"
#include "tools/brush_library.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

void EditorController::onChanged(QObject* receiver, std::function<void()> callback) {
  connect(this, &EditorController::changed, receiver, [f = std::move(callback)] { f(); });
}

void EditorController::onViewChanged(QObject* receiver, std::function<void()> callback) {
  connect(this, &EditorController::viewRevisionChanged, receiver, [f = std::move(callback)] { f(); });
}

void EditorController::toggleOpenMenu(Panel panel) {
  openPanel_ = openPanel_ == panel ? Panel::none : panel;
  notify();
}

void EditorController::resetWindowLayout() {
  const WindowLayout defaults;
  windowPositions_.clear();
  windowSizes_.clear();
  boardWindow_ = {defaults.boardPlace, defaults.boardSize};
  pagesWindow_ = {defaults.pagesPlace, defaults.pagesSize};
  referenceWindow_ = {defaults.referencePlace, defaults.referenceSize};
  pagesView_ = defaults.pagesView;
  writeWindowPlaces(windowPlacesToJson(defaults));
  notify();
}

void EditorController::toggleInterface() {
  interfaceShown_ = !interfaceShown_;
  if (!interfaceShown_) openPanel_ = Panel::none;
  notify();
}

std::optional<QString> EditorController::homeLabel() const {
  if (backLabel_.isEmpty()) return std::nullopt;
  return backLabel_;
}

void EditorController::goHome() {
  if (callbacks_.returnHome) callbacks_.returnHome();
}

void EditorController::savePanel() {
  if (callbacks_.savePanel) callbacks_.savePanel(QStringLiteral("project.savePanel"));
}

std::optional<BoardPlaceInfo> EditorController::boardPlace() const {
  if (!place_) return std::nullopt;
  return BoardPlaceInfo{place_->drawing, place_->backdrop.has_value() && !place_->backdrop->isNull()};
}

QString EditorController::toolLabel(const QString& id) const {
  return toolLabelFor(id, texts_, [](const QString& brush) -> std::optional<QString> {
    if (auto found = BrushLibrary::instance().findBrush(brush)) return found->name;
    return std::nullopt;
  });
}

double EditorController::brushSize() const {
  const auto it = brushSettings_.constFind(isNonBrushTool() ? lastBrush_ : currentTool_);
  return it == brushSettings_.constEnd() ? kMinBrushSize : it->size;
}

double EditorController::brushOpacity() const {
  const auto it = brushSettings_.constFind(isNonBrushTool() ? lastBrush_ : currentTool_);
  return it == brushSettings_.constEnd() ? kMaxBrushOpacity : it->opacity;
}

bool EditorController::onionSkinOn() const {
  const auto place = boardPlace();
  return backdropShown_ && place && place->hasPrevious;
}

void EditorController::toggleBoardPreview() {
  const auto place = boardPlace();
  if (!place || place->wholeSheet) return;
  boardPreviewShown_ = !boardPreviewShown_;
  notify();
}

void EditorController::toggleOnionSkin() {
  const auto place = boardPlace();
  if (!place || !place->hasPrevious) return;
  setBackdropShown(!backdropShown_);
}

void EditorController::toggleReference() {
  referenceShown_ = !referenceShown_;
  notify();
}

void EditorController::toggleHandWindow() {
  handWindowShown_ = !handWindowShown_;
  if (!handWindowShown_) setPressureCalibrating(false);
  notify();
}

void EditorController::toggleSheetsWindow() {
  sheetsWindowShown_ = !sheetsWindowShown_;
  notify();
}

void EditorController::setTemplatePlacing(bool on) {
  templatePlacing_ = on && currentTemplate_.has_value();
  if (templatePlacing_)
    showStatus(texts_.textOr(QStringLiteral("tpl_place_hint"), QStringLiteral("Touchez la feuille pour placer le gabarit")));
  notify();
}

double EditorController::viewRotation() const { return viewState_ ? double(viewState_->value2) : 0.0; }

QList<double> EditorController::viewMatrix() const {
  QList<double> matrix;
  if (viewState_)
    for (float v : viewState_->transform) matrix.append(double(v));
  return matrix;
}

void EditorController::resetView() {
  try {
    engineResetView(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.resetView"), std::current_exception());
  }
  refreshView();
}

void EditorController::selectAll() {
  runEngineCommand(QStringLiteral("selectAll"), [this] { engineSelectAll(session_); });
  refreshSelection();
}

void EditorController::nudgeSelection(double dx, double dy) {
  selectionTransform_.moveX += float(dx);
  selectionTransform_.moveY += float(dy);
  placeSelection();
}

// ---- lettering: the lettering controller holds the selection; the engine does the rest ----

std::optional<BubbleBox> EditorController::selectedBubble() const {
  if (!isLetteringTool() || !lettering_ || !lettering_->selectedItem()) return std::nullopt;
  // The box in sheet pixels arrives with the lettering engine; until then a bubble is known to be
  // selected, not where.
  return BubbleBox{};
}

void EditorController::copyBubble() {
  const auto id = lettering().selectedItem();
  if (!id) return;
  runEngineCommand(QStringLiteral("copyBubble"), [this, id] {
    if (auto copied = engineCopyBubble(session_, *id)) copiedBubble_ = *copied;
  });
}

void EditorController::pasteBubble() {
  if (!copiedBubble_) return;
  const QSize size = canvasSize_;
  const QString copied = *copiedBubble_;
  runEngineCommand(QStringLiteral("pasteBubble"), [this, copied, size] {
    if (auto pasted = enginePasteBubble(session_, copied, float(size.width()) / 2, float(size.height()) / 2))
      lettering().select(*pasted);
  });
}

void EditorController::duplicateBubble() {
  copyBubble();
  pasteBubble();
}

void EditorController::deleteBubble() {
  const auto id = lettering().selectedItem();
  if (!id) return;
  runEngineCommand(QStringLiteral("deleteBubble"), [this, id] {
    engineDeleteBubble(session_, *id);
    lettering().deselect();
  });
}

void EditorController::deselectBubble() {
  lettering().deselect();
  notify();
}

void EditorController::beginBubbleTextEdit() {
  if (!lettering().selectedItem()) return;
  lettering().beginTextEdit();
  notify();
}

}  // namespace quvrel
