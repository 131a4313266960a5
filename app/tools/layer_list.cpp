/*
 * Shows layers as a column of rows with group headers and lets a row be dragged to a new place.
 * refresh() reads the editor's layers, creates, updates or deletes widgets by layer id, then calls
 * layOut(), which places them by hand and notes the top of each unfolded row in slotTops_. A drag
 * runs through startDrag(), moveDrag() and endDrag(), with drag_ holding its state between the
 * calls and slotTops_ turning the pointer's height into a drop position. Changes go to the editor,
 * not into the list's own rows.
 */
#include "tools/layer_list.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include "kit/popup_menu.h"
#include "kit/theme.h"
#include "tools/layer_mask_menu.h"
#include "tools/layer_row.h"
#include "tools/layers_editor.h"

namespace quvrel {

namespace {

constexpr int kLineThickness = 2, kScrollZone = 28, kScrollStep = 12;

// The line that shows where a dragged row would land.
class DropLine : public QWidget {
 public:
  explicit DropLine(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the line, so it can lie over the rows without taking them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(themeAccentColour());
    p.drawRoundedRect(QRectF(rect()), 1, 1);
  }
};

}  // namespace

LayerList::LayerList(LayersEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  // Made before refresh(), which ends in layOut() and raises the line there.
  dropLine_ = new DropLine(this);
  refresh();
}

void LayerList::refresh() {
  const std::optional<LayerInfo> current = editor_->currentLayer();
  rows_ = layerListRows(editor_->layers(), editor_->layerGroups(),
                        current ? std::optional<quint32>(current->id) : std::nullopt);
  const UiText& texts = editor_->texts();
  QHash<quint32, int> members;
  // Counted in a pass of its own, folded rows included, because a header needs its group's full
  // count before the later rows are reached.
  for (const LayerListRow& r : rows_)
    if (r.grouped) ++members[r.entry.group];

  QSet<quint32> seen;
  for (const LayerListRow& r : rows_) {
    const quint32 id = r.entry.id;
    seen.insert(id);
    // An existing widget is reused for its id, so a refresh in the middle of a drag does not
    // destroy the row being dragged.
    LayerRow* row = rowWidgets_.value(id);
    if (!row) {
      LayerRow::Hooks hooks;
      hooks.select = [this](quint32 layerId) { editor_->selectLayer(layerId); };
      hooks.toggleVisible = [this](quint32 layerId) {
        // The layer is looked up at the moment of the tap, since a record captured when the row
        // was made could be out of date. The return follows the update at once, so the loop does
        // not go on over a list that the call may have changed.
        for (const LayerInfo& l : editor_->layers())
          if (l.id == layerId) {
            LayerInfo flipped = l;
            flipped.visible = !l.visible;
            editor_->updateLayer(flipped);
            return;
          }
      };
      hooks.dragStart = [this](quint32 layerId, QPointF global) { startDrag(layerId, global); };
      hooks.dragMove = [this](QPointF global) { moveDrag(global); };
      hooks.dragEnd = [this](QPointF global) { endDrag(global); };
      hooks.tapMask = [this](quint32 layerId) {
        for (const LayerInfo& l : editor_->layers())
          if (l.id == layerId && l.hasMask) {
            editor_->setPaintingMask(layerId, !l.paintingMask);
            return;
          }
      };
      hooks.maskMenu = [this](quint32 layerId, QPointF at) {
        for (const LayerInfo& l : editor_->layers())
          if (l.id == layerId) {
            showContextMenuAt(this, at, layerMaskMenuItems(*editor_, l));
            return;
          }
      };
      row = new LayerRow(std::move(hooks), this);
      rowWidgets_.insert(id, row);
    }
    row->setEntry(r.entry, r.current, editor_->layerThumbnails().value(qint64(id)),
                  editor_->maskThumbnails().value(qint64(id)), texts);
    // Headers are keyed by the id of the layer they stand above, not by group. When another layer
    // comes to carry the header, the old one is deleted and a new one made.
    LayerGroupHeader* header = headers_.value(id);
    if (r.header) {
      if (!header) {
        LayerGroupHeader::Hooks headerHooks;
        headerHooks.update = [this](const LayerGroup& g) { editor_->updateGroup(g); };
        headerHooks.dissolve = [this](quint32 groupId) { editor_->dissolveGroup(groupId); };
        header = new LayerGroupHeader(std::move(headerHooks), this);
        headers_.insert(id, header);
      }
      header->setGroup(*r.header, members.value(r.header->id), texts);
    } else if (header) {
      headers_.remove(id);
      delete header;
    }
  }
  for (auto it = rowWidgets_.begin(); it != rowWidgets_.end();) {
    if (seen.contains(it.key())) {
      ++it;
      continue;
    }
    // The drag is dropped with its row, so later moveDrag() and endDrag() calls return at once.
    if (drag_ && drag_->layerId == it.key()) drag_.reset();
    delete it.value();
    if (LayerGroupHeader* header = headers_.take(it.key())) delete header;
    it = rowWidgets_.erase(it);
  }
  if (drag_) {
    // The dragged row's place may have changed under it (another command, an undo).
    const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const LayerListRow& r) { return r.entry.id == drag_->layerId; });
    drag_->from = at == rows_.end() ? 0 : at->position;
  }
  layOut();
}

void LayerList::layOut() {
  const int w = width();
  int y = 0;
  slotTops_.clear();
  for (const LayerListRow& r : rows_) {
    // Placed before the folded test, because a header stays visible when the row under it is
    // folded.
    if (LayerGroupHeader* header = headers_.value(r.entry.id)) {
      header->setGeometry(0, y, w, LayerGroupHeader::kHeight);
      header->show();
      y += LayerGroupHeader::kHeight + LayerRow::kBottomMargin;
    }
    LayerRow* row = rowWidgets_.value(r.entry.id);
    // A folded row takes no height and gets no entry in slotTops_, where a lookup would answer 0,
    // so readers of that map skip folded rows.
    if (r.folded) {
      row->hide();
      continue;
    }
    const int indent = r.grouped ? LayerRow::kGroupIndent : 0;
    slotTops_.insert(r.entry.id, y);
    // The dragged row keeps the place the pointer gave it and only follows the width. Its slot
    // still counts in y, which leaves a gap where it came from.
    if (!drag_ || drag_->layerId != r.entry.id) row->setGeometry(indent, y, w - indent, LayerRow::kHeight);
    else row->resize(w - indent, LayerRow::kHeight);
    row->show();
    y += LayerRow::kHeight + LayerRow::kBottomMargin;
  }
  if (drag_)
    if (LayerRow* row = rowWidgets_.value(drag_->layerId)) row->raise();
  dropLine_->raise();
  setFixedHeight(std::max(y, 0));
}

// The height set by layOut() does not depend on the width, so the resize it may cause settles at
// once.
void LayerList::resizeEvent(QResizeEvent*) { layOut(); }

std::vector<LayerRow*> LayerList::shownRows() const {
  std::vector<LayerRow*> out;
  for (const LayerListRow& r : rows_)
    if (!r.folded) out.push_back(rowWidgets_.value(r.entry.id));
  return out;
}

// Answers the position of the first unfolded row whose middle lies below y. For a row 40 high with
// its top at 100, y = 119 lands before it and y = 120 goes on to the next. Below the last middle
// the answer is the row count, one past the end.
int LayerList::dropPositionAt(double y) const {
  for (const LayerListRow& r : rows_) {
    if (r.folded) continue;
    if (y < slotTops_.value(r.entry.id) + LayerRow::kHeight / 2.0) return r.position;
  }
  return int(rows_.size());
}

void LayerList::startDrag(quint32 layerId, QPointF global) {
  const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const LayerListRow& r) { return r.entry.id == layerId; });
  LayerRow* row = rowWidgets_.value(layerId);
  if (at == rows_.end() || !row) return;
  drag_ = Drag{layerId, at->position, mapFromGlobal(global).y(), row->y()};
  row->raise();
  moveDrag(global);
}

void LayerList::moveDrag(QPointF global) {
  if (!drag_) return;
  // Scrolling moves the list under the pointer, so it comes before the pointer is mapped to list
  // coordinates.
  scrollNear(global);
  const double y = mapFromGlobal(global).y();
  if (LayerRow* row = rowWidgets_.value(drag_->layerId))
    row->move(row->x(), std::clamp(int(drag_->rowTop + y - drag_->pressY), 0, std::max(0, height() - row->height())));
  // The line stands in the gap above the row the drop lands before (or below the last).
  const int drop = dropPositionAt(y);
  int lineY = height() - LayerRow::kBottomMargin / 2;
  for (const LayerListRow& r : rows_) {
    if (r.folded || r.position < drop) continue;
    lineY = slotTops_.value(r.entry.id) - LayerRow::kBottomMargin / 2;
    // A drop before a row with a header shows above that header, except when the row is the
    // dragged one itself.
    if (LayerGroupHeader* header = headers_.value(r.entry.id); header && r.position != drag_->from)
      lineY = header->y() - LayerRow::kBottomMargin / 2;
    break;
  }
  dropLine_->setGeometry(4, std::max(0, lineY - kLineThickness / 2), width() - 8, kLineThickness);
  dropLine_->show();
  dropLine_->raise();
}

void LayerList::endDrag(QPointF global) {
  if (!drag_) return;
  const Drag drag = *drag_;
  const int drop = dropPositionAt(mapFromGlobal(global).y());
  // Cleared before layOut(), which then puts the row back in its slot. If no move follows, the
  // list already looks right.
  drag_.reset();
  dropLine_->hide();
  layOut();
  const int count = int(rows_.size());
  if (drag.from < 0 || drag.from >= count) return;
  // No index means there is nothing to move, and the editor is not called.
  if (const std::optional<int> index = reorderEngineIndex(count, drag.from, drop))
    editor_->moveLayer(rows_[std::size_t(drag.from)].entry.id, *index);
}

// Does nothing unless the list sits in the viewport of a QScrollArea. In a viewport 300 high, y =
// 20 scrolls up and y = 280 scrolls down, one step for each drag move; the scroll bar keeps the
// value within its range.
void LayerList::scrollNear(QPointF global) {
  QWidget* viewport = parentWidget();
  auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  if (!area) return;
  const double y = viewport->mapFromGlobal(global).y();
  QScrollBar* bar = area->verticalScrollBar();
  if (y < kScrollZone) bar->setValue(bar->value() - kScrollStep);
  else if (y > viewport->height() - kScrollZone) bar->setValue(bar->value() + kScrollStep);
}

}  // namespace quvrel
