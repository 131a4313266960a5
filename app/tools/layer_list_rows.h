#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "core/ui_text.h"

namespace quvrel {

// One row of the layer list. The list shows the layers top first: display position n is engine
// index count − 1 − n.
struct LayerListRow {
  int position = 0;
  LayerInfo entry;
  bool current = false;
  // The group whose header stands above this row: the row is the topmost of a run of the
  // group's layers, and the group exists.
  std::optional<LayerGroup> header;
  bool grouped = false;  // the layer's group exists: the row is indented
  bool folded = false;   // the layer's group is folded: the row is not shown (its header is)
};

// The rows of the list for the layers (engine order, bottom first), their groups and the current
// layer's id. Every member of a folded group is hidden, not only the one under the header.
std::vector<LayerListRow> layerListRows(const QList<LayerInfo>& layers, const QList<LayerGroup>& groups,
                                        std::optional<quint32> currentId);

// The text of a blend mode: "normal" is "blend_source_over", any other mode "blend_" and the
// mode with its hyphens as underscores, or the mode itself when the table lacks that key.
QString layerBlendLabel(const UiText& texts, const QString& mode);

// The opacity as the list shows it: a percentage rounded half away from zero ("56 %" for 0.555).
QString layerOpacityText(double opacity);

// The engine index to send when the row at display position `from` is dropped at `drop`, as the
// list counts drops: the number of rows above the gap, the dragged row still counted (0 above
// the first row, count below the last). None when the row would land where it is. The row lands
// at the drop's place once it is taken out: one place less when dropped below its old place.
std::optional<int> reorderEngineIndex(int count, int from, int drop);

}  // namespace quvrel
