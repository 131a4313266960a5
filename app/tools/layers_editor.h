#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the layers panel reads of the editor and the commands it sends. The layers are in the
// engine's order (index 0 the bottom one); every command reaches the engine and the editor then
// rereads its state and notifies. A command the engine refuses is journalled under "engine." and
// its name and shown in the status line. The editor controller implements it; tests put a fake
// in its place.
class LayersEditor {
 public:
  virtual ~LayersEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual const QList<LayerInfo>& layers() const = 0;
  virtual const QList<LayerGroup>& layerGroups() const = 0;
  virtual std::optional<LayerInfo> currentLayer() const = 0;
  // The engine's blend modes, in its order.
  virtual const QStringList& blendModes() const = 0;
  // The layers' preview images and their masks' previews, by layer id.
  virtual const QHash<qint64, QImage>& layerThumbnails() const = 0;
  virtual const QHash<qint64, QImage>& maskThumbnails() const = 0;
  virtual quint32 colour() const = 0;  // the current colour, 0xAARRGGBB
  // The group of the layer right below the current one, when it has one.
  virtual std::optional<LayerGroup> groupBelow() const = 0;
  // Whether the current layer may be clipped to the layers below it (or unclipped).
  virtual bool canClip() const = 0;

  virtual void addLayer() = 0;
  virtual void closeMenus() = 0;
  virtual void selectLayer(quint32 layerId) = 0;
  // Writes the whole entry; only its name, flags, opacity, blend mode and line style change.
  virtual void updateLayer(const LayerInfo& entry) = 0;
  virtual void moveLayer(quint32 layerId, int engineIndex) = 0;
  virtual void moveCurrentLayerBy(int delta) = 0;
  virtual void duplicateLayer() = 0;
  virtual void mergeLayerDown() = 0;
  virtual void mergeVisible() = 0;
  virtual void clearLayer() = 0;
  virtual void removeLayer() = 0;
  // Keeping lines on or off, with the current colour and brush size as the line style.
  virtual void toggleKeepsLines() = 0;
  // The current layer's kept lines drawn again with the colour and/or width given.
  virtual void redrawLines(std::optional<quint32> colour, std::optional<double> width) = 0;

  // Whether a selection exists (a mask can be made from it).
  virtual bool hasSelection() const = 0;
  virtual void addMask(quint32 layerId, bool fromSelection) = 0;
  virtual void applyMask(quint32 layerId) = 0;
  virtual void removeMask(quint32 layerId) = 0;
  virtual void setMaskShown(quint32 layerId, bool shown) = 0;
  // Strokes go to the layer's mask (on) or its pixels; the layer becomes current.
  virtual void setPaintingMask(quint32 layerId, bool on) = 0;
  // The current layer leaves its group, joins the group below or starts a new one.
  virtual void toggleGroupMembership() = 0;
  // Writes the whole entry: its visibility and fold state.
  virtual void updateGroup(const LayerGroup& group) = 0;
  virtual void dissolveGroup(quint32 groupId) = 0;
  // The values of the adjustment being tried on the current layer, none when there is none.
  virtual const std::optional<LayerAdjustments>& pendingAdjustments() const = 0;
  // Tries the values, starting an adjustment of the current layer first when none is pending.
  virtual void previewAdjust(const LayerAdjustments& values) = 0;
  virtual void applyLayerAdjust() = 0;
  virtual void cancelLayerAdjust() = 0;
};

}  // namespace quvrel
