/*
 * Feeds a layers panel from public fields that a test fills in, and turns the commands that come
 * back into strings in calls. Commands leave the layer list, the groups and the current layer as
 * they are; the values passed to updateLayer and previewAdjust are also kept whole in updates and
 * previews. To show the panel a new state, a test edits the fields and then calls notify, which
 * runs the registered callbacks. A settle helper runs the events that such a change leaves in the
 * queue.
 */
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

#include "tools/layers_editor.h"

namespace quvrel::test {

// Lets posted events, layouts and deferred deletes run.
inline void settle() {
  // Handling one event can post another, such as a layout request after a delete, so a single pass
  // could leave work behind.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletes waiting when called outside the event loop that would
    // run them, so they are sent here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A scripted editor for the layers panel: it holds what the panel reads and records every
// command, which changes nothing until the test says so.
class FakeLayersEditor : public LayersEditor {
 public:
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    // This class is no QObject and has no signal to connect, so it keeps the callbacks itself. The
    // QPointer turns null when the receiver is destroyed, which lets notify skip it.
    listeners.emplace_back(QPointer<QObject>(receiver), std::move(callback));
  }
  const UiText& texts() const override { return uiTexts; }
  const QList<LayerInfo>& layers() const override { return layerList; }
  const QList<LayerGroup>& layerGroups() const override { return groups; }
  std::optional<LayerInfo> currentLayer() const override {
    // The current layer is looked up by id on each call, so it follows edits to layerList. An id
    // that no entry bears gives no current layer, as does an empty list.
    for (const LayerInfo& l : layerList)
      if (l.id == currentId) return l;
    return std::nullopt;
  }
  const QStringList& blendModes() const override { return modes; }
  const QHash<qint64, QImage>& layerThumbnails() const override { return thumbnails; }
  const QHash<qint64, QImage>& maskThumbnails() const override { return masks; }
  quint32 colour() const override { return 0xFF112233u; }
  std::optional<LayerGroup> groupBelow() const override { return std::nullopt; }
  bool canClip() const override { return true; }

  void addLayer() override { calls << QStringLiteral("addLayer"); }
  void closeMenus() override { calls << QStringLiteral("closeMenus"); }
  // Only the request is written down: currentId stays the same until the test sets it.
  void selectLayer(quint32 id) override { calls << QStringLiteral("selectLayer %1").arg(id); }
  void updateLayer(const LayerInfo& entry) override {
    calls << QStringLiteral("updateLayer");
    updates << entry;
  }
  void moveLayer(quint32 id, int index) override { calls << QStringLiteral("moveLayer %1 %2").arg(id).arg(index); }
  void moveCurrentLayerBy(int delta) override { calls << QStringLiteral("moveCurrentLayerBy %1").arg(delta); }
  void duplicateLayer() override { calls << QStringLiteral("duplicateLayer"); }
  void mergeLayerDown() override { calls << QStringLiteral("mergeLayerDown"); }
  void mergeVisible() override { calls << QStringLiteral("mergeVisible"); }
  void clearLayer() override { calls << QStringLiteral("clearLayer"); }
  void removeLayer() override { calls << QStringLiteral("removeLayer"); }
  void toggleKeepsLines() override { calls << QStringLiteral("toggleKeepsLines"); }
  void redrawLines(std::optional<quint32> colour, std::optional<double> width) override {
    // The colour is written in hex and an absent value as a dash: colour 0xFF112233 without a
    // width gives "redrawLines ff112233 -".
    calls << QStringLiteral("redrawLines %1 %2")
                 .arg(colour ? QString::number(*colour, 16) : QStringLiteral("-"),
                      width ? QString::number(*width) : QStringLiteral("-"));
  }

  bool hasSelection() const override { return selection; }
  void addMask(quint32 id, bool fromSelection) override {
    // Flags are written as 1 or 0, so addMask(3, true) gives "addMask 3 1".
    calls << QStringLiteral("addMask %1 %2").arg(id).arg(fromSelection);
  }
  void applyMask(quint32 id) override { calls << QStringLiteral("applyMask %1").arg(id); }
  void removeMask(quint32 id) override { calls << QStringLiteral("removeMask %1").arg(id); }
  void setMaskShown(quint32 id, bool shown) override { calls << QStringLiteral("setMaskShown %1 %2").arg(id).arg(shown); }
  void setPaintingMask(quint32 id, bool on) override { calls << QStringLiteral("setPaintingMask %1 %2").arg(id).arg(on); }
  void toggleGroupMembership() override { calls << QStringLiteral("toggleGroupMembership"); }
  void updateGroup(const LayerGroup& g) override {
    calls << QStringLiteral("updateGroup %1 %2 %3 %4").arg(g.id).arg(g.name).arg(g.visible).arg(g.open);
  }
  void dissolveGroup(quint32 id) override { calls << QStringLiteral("dissolveGroup %1").arg(id); }
  const std::optional<LayerAdjustments>& pendingAdjustments() const override { return pending; }
  void previewAdjust(const LayerAdjustments& values) override {
    calls << QStringLiteral("previewAdjust");
    // Kept apart from pending, which stays as the test set it even after a preview.
    previews << values;
  }
  void applyLayerAdjust() override { calls << QStringLiteral("applyLayerAdjust"); }
  void cancelLayerAdjust() override { calls << QStringLiteral("cancelLayerAdjust"); }

  // Tells the panel that the state changed.
  void notify() {
    for (auto& [receiver, callback] : listeners)
      if (receiver) callback();
  }

  // Builds a visible, fully opaque layer with the "normal" blend mode, so a test names only the
  // fields it cares about and changes the rest on the returned copy.
  static LayerInfo layer(quint32 id, const QString& name, quint32 group = 0) {
    LayerInfo l;
    l.id = id;
    l.name = name;
    l.visible = true;
    l.opacity = 1;
    l.blend = QStringLiteral("normal");
    l.lineColour = 0xFF000000u;
    l.lineWidth = 6;
    l.group = group;
    return l;
  }

  UiText uiTexts;
  QList<LayerInfo> layerList;
  QList<LayerGroup> groups;
  quint32 currentId = 0;
  QStringList modes{QStringLiteral("normal"), QStringLiteral("multiply"), QStringLiteral("color-dodge")};
  QHash<qint64, QImage> thumbnails, masks;
  QStringList calls;
  QList<LayerInfo> updates;
  bool selection = false;
  std::optional<LayerAdjustments> pending;
  QList<LayerAdjustments> previews;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
};

}  // namespace quvrel::test
