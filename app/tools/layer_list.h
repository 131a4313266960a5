#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "tools/layer_list_rows.h"

namespace quvrel {

class LayerGroupHeader;
class LayerRow;
class LayersEditor;

// The layer list: a row per layer, top first, with a group's header above its topmost member;
// the rows of a folded group are hidden. Rows are built once per layer and given each new state
// in place, so a drag or a hover goes on through the editor's changes. A row dragged by its
// handle follows the pointer; dropped, the layer moves to the place shown by the drop line.
class LayerList : public QWidget {
  Q_OBJECT
 public:
  explicit LayerList(LayersEditor* editor, QWidget* parent = nullptr);

  // Reads the layers, groups and previews again.
  void refresh();
  const std::vector<LayerListRow>& rows() const { return rows_; }
  LayerRow* row(quint32 layerId) const { return rowWidgets_.value(layerId); }
  // The header standing above the row of the layer, when there is one.
  LayerGroupHeader* header(quint32 layerId) const { return headers_.value(layerId); }
  // The rows shown, top first.
  std::vector<LayerRow*> shownRows() const;

  // The drop position of a pointer at y (in the list): the number of rows above the gap nearest
  // to it, the dragged row still counted, hidden rows included; the count of layers past the last.
  int dropPositionAt(double y) const;
  bool dragging() const { return drag_.has_value(); }
  QWidget* dropLine() const { return dropLine_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();
  void startDrag(quint32 layerId, QPointF global);
  void moveDrag(QPointF global);
  void endDrag(QPointF global);
  // Scrolls the list's scroll area when the pointer nears its edge during a drag.
  void scrollNear(QPointF global);

  struct Drag {
    quint32 layerId = 0;
    int from = 0;
    double pressY = 0;
    int rowTop = 0;
  };

  LayersEditor* editor_;
  std::vector<LayerListRow> rows_;
  QHash<quint32, LayerRow*> rowWidgets_;
  QHash<quint32, LayerGroupHeader*> headers_;  // by the layer under the header
  QHash<quint32, int> slotTops_;               // where each shown row stands when not dragged
  std::optional<Drag> drag_;
  QWidget* dropLine_;
};

}  // namespace quvrel
