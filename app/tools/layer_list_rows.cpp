/*
 * Turns the engine's layers, bottom first, into display rows, top first, and turns a drop between
 * rows back into an engine index. The functions keep no state and touch no widget: they work from
 * their arguments alone. Both directions rest on the same reversal, display position n being
 * engine index count - 1 - n, so a change to one needs the same change in the other.
 */
#include "tools/layer_list_rows.h"

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {

// Gives null for id 0 and for an id with no matching group; such a row is neither grouped nor
// folded.
const LayerGroup* groupOf(const QList<LayerGroup>& groups, quint32 id) {
  if (id == 0) return nullptr;
  for (const LayerGroup& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

}  // namespace

std::vector<LayerListRow> layerListRows(const QList<LayerInfo>& layers, const QList<LayerGroup>& groups,
                                        std::optional<quint32> currentId) {
  std::vector<LayerListRow> rows;
  const int count = int(layers.size());
  rows.reserve(std::size_t(count));
  for (int n = 0; n < count; ++n) {
    LayerListRow row;
    row.position = n;
    row.entry = layers[count - 1 - n];
    row.current = currentId && row.entry.id == *currentId;
    const LayerGroup* group = groupOf(groups, row.entry.group);
    row.grouped = group != nullptr;
    row.folded = group && !group->open;
    // layers[count - n] is the layer shown just above. The n == 0 test comes first because that
    // index would lie past the end. A group split by other layers gets a header over each run.
    const bool runStarts = n == 0 || layers[count - n].group != row.entry.group;
    if (group && runStarts) row.header = *group;
    rows.push_back(std::move(row));
  }
  return rows;
}

QString layerBlendLabel(const UiText& texts, const QString& mode) {
  if (mode == QLatin1String("normal")) return texts.textOr(QStringLiteral("blend_source_over"), QStringLiteral("Normal"));
  QString key = QStringLiteral("blend_") + mode;
  key.replace(QLatin1Char('-'), QLatin1Char('_'));
  const QString text = texts.text(key);
  return text == key ? mode : text;
}

QString layerOpacityText(double opacity) {
  // A NaN or infinite opacity reads "0 %", since lround has no defined result for it.
  const double percent = std::isfinite(opacity) ? opacity * 100 : 0;
  return QString::number(std::lround(percent)) + QStringLiteral(" %");
}

std::optional<int> reorderEngineIndex(int count, int from, int drop) {
  if (count <= 0 || from < 0 || from >= count) return std::nullopt;
  drop = std::clamp(drop, 0, count);
  // With count 4 and from 1, drop 3 gives place 2, engine index 1; drops 1 and 2 both give place
  // 1, so nothing moves.
  const int place = drop > from ? drop - 1 : drop;
  if (place == from) return std::nullopt;
  return std::clamp(count - 1 - place, 0, count - 1);
}

}  // namespace quvrel
