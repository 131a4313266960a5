/*
 * Builds the entries of a layer's mask menu from the state of that layer, as one of two lists:
 * ways to make a mask, or ways to work with the one it has. The actions hold the layer's id and
 * the editor's address, not the LayerInfo, so the layer record may go away once the items are
 * built, but the editor must outlive them.
 */
#include "tools/layer_mask_menu.h"

#include "tools/layers_editor.h"

namespace quvrel {

std::vector<MenuItem> layerMaskMenuItems(LayersEditor& editor, const LayerInfo& layer) {
  const UiText& texts = editor.texts();
  const auto t = [&](const char* key) { return texts.text(QString::fromLatin1(key)); };
  const quint32 id = layer.id;
  LayersEditor* e = &editor;
  std::vector<MenuItem> items;
  if (!layer.hasMask) {
    items.push_back({.label = t("layer_mask_add"), .icon = QStringLiteral("pelure"), .action = [e, id] { e->addMask(id, false); }});
    MenuItem fromSelection{.label = t("layer_mask_from_selection"), .icon = QStringLiteral("recadrer")};
    // Without a selection the entry is still listed, but has no action.
    if (editor.hasSelection()) fromSelection.action = [e, id] { e->addMask(id, true); };
    items.push_back(std::move(fromSelection));
    return items;
  }
  // Copied so that the actions can hold them: a click sends the opposite of the state seen when
  // the menu was built.
  const bool painting = layer.paintingMask, shown = layer.maskShown;
  items.push_back({.label = t("layer_mask_painting"),
                   .icon = QStringLiteral("pinceau"),
                   .action = [e, id, painting] { e->setPaintingMask(id, !painting); },
                   .checked = painting});
  items.push_back({.label = t(shown ? "layer_mask_hide" : "layer_mask_show"),
                   .icon = shown ? QStringLiteral("oeilOff") : QStringLiteral("oeil"),
                   .action = [e, id, shown] { e->setMaskShown(id, !shown); }});
  items.push_back(MenuItem::separatorItem());
  items.push_back({.label = t("layer_mask_apply"), .icon = QStringLiteral("valider"), .action = [e, id] { e->applyMask(id); }});
  items.push_back({.label = t("layer_mask_remove"),
                   .icon = QStringLiteral("vider"),
                   .action = [e, id] { e->removeMask(id); },
                   .danger = true});
  return items;
}

}  // namespace quvrel
