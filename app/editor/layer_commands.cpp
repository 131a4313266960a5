// The editor's commands on the layers: those of the layers panel, each through the guard of
// runEngineCommand, so that a refusal of the engine ("layer is locked") is journalled under its
// name, said in the status line, and the state is read again whatever happened.
#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"

namespace quvrel {

namespace {

// The engine index of a layer in the list, or -1.
int indexOfLayer(const QList<LayerInfo>& layers, quint32 id) {
  for (qsizetype i = 0; i < layers.size(); ++i)
    if (layers[i].id == id) return int(i);
  return -1;
}

}  // namespace

QString EditorController::newLayerName() const {
  return texts_.text(QStringLiteral("layer_numbered"), {{QStringLiteral("n"), layers().size() + 1}});
}

void EditorController::addLayer() {
  const QString name = newLayerName();
  runEngineCommand(QStringLiteral("addLayer"), [&] { engineAddLayer(session_, name); });
}

void EditorController::selectLayer(quint32 layerId) {
  // The adjustment being tried stays on the layer it was made for.
  applyLayerAdjust();
  // A new current layer changes no pixel: no preview is rendered again.
  try {
    engineSetCurrentLayer(session_, qint32(layerId));
  } catch (...) {
    reportCommandFailure(QStringLiteral("selectLayer"), std::current_exception(), true);
  }
  reloadEngineState(QSet<qint64>{});
}

void EditorController::updateLayer(const LayerInfo& entry) {
  // Names, flags and opacity change how the layer shows, never its pixels.
  runEngineCommand(QStringLiteral("updateLayer"), [&] { engineUpdateLayer(session_, entry); }, QSet<qint64>{});
}

void EditorController::moveLayer(quint32 layerId, int engineIndex) {
  runEngineCommand(QStringLiteral("moveLayer"), [&] { engineMoveLayer(session_, qint32(layerId), engineIndex); });
}

void EditorController::moveCurrentLayerBy(int delta) {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return;
  const int to = indexOfLayer(layers(), layer->id) + delta;
  if (to < 0 || to >= layers().size()) return;
  moveLayer(layer->id, to);
}

void EditorController::duplicateLayer() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return;
  const QString name =
      layer->name + QLatin1Char(' ') + texts_.textOr(QStringLiteral("copy_suffix"), QStringLiteral("copie"));
  runEngineCommand(QStringLiteral("duplicateLayer"), [&] { engineDuplicateLayer(session_, qint32(layer->id), name); });
}

void EditorController::mergeLayerDown() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer || layers().isEmpty() || layers().first().id == layer->id) return;
  runEngineCommand(QStringLiteral("mergeLayerDown"), [&] { engineMergeLayerDown(session_, qint32(layer->id)); });
}

void EditorController::clearLayer() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer || layer->locked) return;
  runEngineCommand(QStringLiteral("clearLayer"), [&] { engineClearLayer(session_, qint32(layer->id)); });
}

void EditorController::removeLayer() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer || layers().size() < 2 || layer->locked) return;
  runEngineCommand(QStringLiteral("removeLayer"), [&] { engineRemoveLayer(session_, qint32(layer->id)); });
}

void EditorController::toggleKeepsLines() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return;
  LayerInfo entry = *layer;
  entry.lines = !layer->lines;
  entry.lineColour = tools_.colour();
  entry.lineWidth = currentBrushSettings().size;
  updateLayer(entry);
}

bool EditorController::canClip() const {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return false;
  if (layer->clipping) return true;
  const int i = indexOfLayer(layers(), layer->id);
  for (int below = 0; below < i; ++below)
    if (!layers()[below].clipping) return true;
  return false;
}

std::optional<LayerGroup> EditorController::findGroup(quint32 groupId) const {
  for (const LayerGroup& group : layerGroups())
    if (group.id == groupId) return group;
  return std::nullopt;
}

std::optional<LayerGroup> EditorController::groupBelow() const {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return std::nullopt;
  const int i = indexOfLayer(layers(), layer->id);
  if (i <= 0 || layers()[i - 1].group == 0) return std::nullopt;
  return findGroup(layers()[i - 1].group);
}

bool EditorController::hasLayer(quint32 layerId) const { return indexOfLayer(layers(), layerId) >= 0; }

void EditorController::addMask(quint32 layerId, bool fromSelection) {
  if (!hasLayer(layerId)) return;
  runEngineCommand(QStringLiteral("addMask"), [&] { engineAddMask(session_, qint32(layerId), fromSelection); });
  if (fromSelection) refreshSelection();
}

void EditorController::applyMask(quint32 layerId) {
  if (!hasLayer(layerId)) return;
  runEngineCommand(QStringLiteral("applyMask"), [&] { engineApplyMask(session_, qint32(layerId)); });
}

void EditorController::removeMask(quint32 layerId) {
  if (!hasLayer(layerId)) return;
  runEngineCommand(QStringLiteral("removeMask"), [&] { engineRemoveMask(session_, qint32(layerId)); });
}

void EditorController::setMaskShown(quint32 layerId, bool shown) {
  if (!hasLayer(layerId)) return;
  runEngineCommand(QStringLiteral("setMaskShown"), [&] { engineSetMaskShown(session_, qint32(layerId), shown); });
}

void EditorController::setPaintingMask(quint32 layerId, bool on) {
  if (!hasLayer(layerId)) return;
  // The layer becomes current: an adjustment being tried is kept on the layer it was made for.
  applyLayerAdjust();
  try {
    engineSetCurrentLayer(session_, qint32(layerId));
    engineSetPaintingMask(session_, qint32(layerId), on);
  } catch (...) {
    reportCommandFailure(QStringLiteral("setPaintingMask"), std::current_exception(), true);
  }
  reloadEngineState(QSet<qint64>{});
}

void EditorController::toggleGroupMembership() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return;
  if (layer->group != 0) {
    runEngineCommand(QStringLiteral("setLayerGroup"), [&] { engineSetLayerGroup(session_, qint32(layer->id), 0); });
    return;
  }
  if (const std::optional<LayerGroup> below = groupBelow()) {
    runEngineCommand(QStringLiteral("setLayerGroup"),
                     [&] { engineSetLayerGroup(session_, qint32(layer->id), qint32(below->id)); });
    return;
  }
  // Numbered after the groups there are, whatever their names.
  const QString name = texts_.textOr(QStringLiteral("group"), QStringLiteral("Groupe")) + QLatin1Char(' ') +
                       QString::number(layerGroups().size() + 1);
  runEngineCommand(QStringLiteral("createGroup"), [&] { engineCreateGroup(session_, qint32(layer->id), name); });
}

void EditorController::updateGroup(const LayerGroup& group) {
  // Showing, hiding or folding a group renders no layer preview again.
  runEngineCommand(QStringLiteral("updateGroup"), [&] { engineUpdateGroup(session_, group); }, QSet<qint64>{});
}

void EditorController::dissolveGroup(quint32 groupId) {
  runEngineCommand(QStringLiteral("dissolveGroup"), [&] { engineDissolveGroup(session_, qint32(groupId)); });
}

}  // namespace quvrel
