/*
 * Keeps the edits of a drawing session as steps that can be undone and redone, within limits on
 * step count and memory. push() takes in a finished step, folding it into the top one when their
 * keys match or joinsPrevious allows it. undo() and redo() move a step between the two stacks and
 * run its changes through apply(), which exchanges values with the LayerStack and reports touched
 * tiles through the dirty callback. Some changes name layers by index, so they fit only the stack
 * state their neighbours leave.
 */
#include "core/history.h"

#include <algorithm>
#include <unordered_set>

namespace quvrel::engine {

Layer* LayerStack::find(std::uint32_t id) {
  // Clearing the bit gives the owner's id, so 0x80000005 looks up layer 5 and returns its mask;
  // the recursion stops after one call.
  if (isMaskId(id)) {
    Layer* owner = find(id & ~kMaskIdBit);
    return owner ? owner->mask() : nullptr;
  }
  for (auto& l : layers)
    if (l->id() == id) return l.get();
  return nullptr;
}

const Layer* LayerStack::find(std::uint32_t id) const {
  return const_cast<LayerStack*>(this)->find(id);
}

int LayerStack::indexOf(std::uint32_t id) const {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i]->id() == id) return static_cast<int>(i);
  return -1;
}

namespace {

// Tiles are stored row by row: with 4 columns, index 6 is column 2, row 1. Absent tiles show
// nothing and need no refresh.
void dirtyPainted(const Layer& l, const History::DirtyFn& dirty) {
  for (int i = 0; i < l.tileCount(); ++i)
    if (l.tile(i)) dirty(i % l.columns(), i / l.columns());
}

// Name, locks and line settings are left out, so a step that only renames or locks a layer
// refreshes nothing.
bool looksDifferent(const LayerProps& a, const LayerProps& b) {
  return a.visible != b.visible || a.opacity != b.opacity || a.blend != b.blend || a.clipping != b.clipping ||
         a.sketch != b.sketch || a.group != b.group || a.maskShown != b.maskShown;
}

}  // namespace

std::size_t HistoryStep::bytes() const {
  // Only the tiles a step holds alone cost memory; shared ones belong to a layer as well.
  std::unordered_set<const TileBuffer*> own;
  std::size_t total = sizeof(HistoryStep) + changes.size() * sizeof(Change);
  const auto heldLayer = [&total](const Layer* held) {
    for (; held; held = held->mask()) {
      total += held->tileCount() * sizeof(TilePtr);
      for (int i = 0; i < held->tileCount(); ++i) {
        const TilePtr& tile = held->tile(i);
        if (tile && tile.use_count() == 1) total += sizeof(TileBuffer);
      }
    }
  };
  for (const auto& c : changes) {
    if (const auto* t = std::get_if<change::TileSwap>(&c)) {
      if (t->tile && t->tile.use_count() == 1 && own.insert(t->tile.get()).second) total += sizeof(TileBuffer);
    } else if (const auto* o = std::get_if<change::OtherSwap>(&c)) {
      if (o->state) total += o->state->bytes();
    } else if (const auto* p = std::get_if<change::Presence>(&c)) {
      heldLayer(p->held.get());
    } else if (const auto* m = std::get_if<change::MaskSwap>(&c)) {
      heldLayer(m->mask.get());
    }
  }
  return total;
}

std::size_t History::bytes() const {
  std::size_t total = 0;
  for (const auto& s : undo_) total += s.bytes();
  for (const auto& s : redo_) total += s.bytes();
  return total;
}

void History::dropRedo() {
  // Subtracts the cost noted when the step was kept; counting again could give another figure, as
  // tile use counts change.
  for (const auto& s : redo_) cost_ -= s.cost;
  redo_.clear();
}

void History::push(HistoryStep step, LayerStack& stack) {
  dropRedo();
  if (mergeOpen_ && step.mergeKey != 0 && !undo_.empty() && undo_.back().mergeKey == step.mergeKey) {
    // The earlier step already keeps the value from before the drag began: the new one adds
    // nothing to undo, but the drawing did change, so the position moves on.
    HistoryStep& top = undo_.back();
    top.id = nextId();
    // The kept change holds the properties from before the drag. If opacity went from 1.0 to 0.4
    // and back to 1.0, the layer equals them again and undoing would change nothing, so the step
    // goes and position() returns to its earlier value.
    if (const auto* p = top.changes.size() == 1 ? std::get_if<change::PropsSwap>(&top.changes[0]) : nullptr) {
      const Layer* l = stack.find(p->layer);
      if (l && l->props() == p->props) {
        undo_.pop_back();  // the drag ended where it began
        mergeOpen_ = false;
      }
    }
    return;
  }
  if (step.changes.empty()) return;
  if (step.joinsPrevious && topMayMerge()) {
    HistoryStep& top = undo_.back();
    for (auto& c : step.changes) top.changes.push_back(std::move(c));
    cost_ -= top.cost;
    top.cost = top.bytes();
    cost_ += top.cost;
    top.id = nextId();
    top.mergeKey = 0;
    mergeOpen_ = false;
    return;
  }
  mergeOpen_ = step.mergeKey != 0;
  step.id = nextId();
  step.cost = step.bytes();
  cost_ += step.cost;
  undo_.push_back(std::move(step));
  while (undo_.size() > kMaxSteps || (cost_ > kMaxBytes && undo_.size() > 1)) {
    // The id of the newest forgotten step becomes the base, so undoing everything left reports the
    // position reached after that step.
    base_ = undo_.front().id;
    cost_ -= undo_.front().cost;
    undo_.pop_front();
  }
}

void History::apply(Change& c, LayerStack& stack, const DirtyFn& dirty) {
  std::visit(
      [&](auto& ch) {
        using T = std::decay_t<decltype(ch)>;
        if constexpr (std::is_same_v<T, change::TileSwap>) {
          Layer* l = stack.find(ch.layer);
          if (!l) return;
          TilePtr now = l->tile(ch.index);
          l->setTile(ch.index, std::move(ch.tile));
          ch.tile = std::move(now);
          dirty(ch.index % l->columns(), ch.index / l->columns());
        } else if constexpr (std::is_same_v<T, change::PropsSwap>) {
          Layer* l = stack.find(ch.layer);
          if (!l) return;
          const bool visual = looksDifferent(l->props(), ch.props);
          std::swap(l->props(), ch.props);
          if (visual) dirtyPainted(*l, dirty);
        } else if constexpr (std::is_same_v<T, change::Presence>) {
          // Whether `held` is set decides the direction: inserting empties it, so the next apply
          // takes the layer out again. `index` must fit the stack as it stands at that moment.
          if (ch.held) {
            dirtyPainted(*ch.held, dirty);
            stack.layers.insert(stack.layers.begin() + ch.index, std::move(ch.held));
          } else {
            ch.held = std::move(stack.layers[static_cast<std::size_t>(ch.index)]);
            stack.layers.erase(stack.layers.begin() + ch.index);
            // While out of the stack, the layer and its mask must not report writes to the
            // session.
            ch.held->setEditSink(nullptr);
            dirtyPainted(*ch.held, dirty);
          }
        } else if constexpr (std::is_same_v<T, change::Move>) {
          auto moving = std::move(stack.layers[static_cast<std::size_t>(ch.from)]);
          // `to` counts positions after the removal. Moving 0 to 2 in A B C gives B C A, and the
          // swapped 2 to 0 restores A B C.
          stack.layers.erase(stack.layers.begin() + ch.from);
          dirtyPainted(*moving, dirty);
          stack.layers.insert(stack.layers.begin() + ch.to, std::move(moving));
          std::swap(ch.from, ch.to);
        } else if constexpr (std::is_same_v<T, change::CurrentSwap>) {
          std::swap(stack.current, ch.layer);
        } else if constexpr (std::is_same_v<T, change::GroupsSwap>) {
          // Members of a group shown or hidden by the swap must be painted again.
          auto visible = [](const std::vector<LayerGroup>& gs, std::uint32_t id) {
            for (const auto& g : gs)
              if (g.id == id) return g.visible;
            // A group missing from the list counts as shown, so members of a hidden group are
            // refreshed when the swap removes it.
            return true;
          };
          for (const auto& l : stack.layers)
            if (l->props().group != 0 && visible(stack.groups, l->props().group) != visible(ch.groups, l->props().group))
              dirtyPainted(*l, dirty);
          std::swap(stack.groups, ch.groups);
        } else if constexpr (std::is_same_v<T, change::MaskSwap>) {
          Layer* l = stack.find(ch.layer);
          if (!l) return;
          ch.mask = l->swapMask(std::move(ch.mask));
          // Where the layer has pixels, the mask's coming or going changes what shows.
          if (l->props().maskShown) dirtyPainted(*l, dirty);
        } else if constexpr (std::is_same_v<T, change::OtherSwap>) {
          if (ch.state) ch.state->swap();
        }
      },
      c);
}

bool History::undo(LayerStack& stack, const DirtyFn& dirty) {
  mergeOpen_ = false;
  if (undo_.empty()) return false;
  HistoryStep step = std::move(undo_.back());
  undo_.pop_back();
  // Backwards, because the indexes in Presence and Move hold only for the stack as the changes
  // before them left it.
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) apply(*it, stack, dirty);
  // The step keeps its id and cost, so redoing it brings back the same position.
  redo_.push_back(std::move(step));
  return true;
}

bool History::redo(LayerStack& stack, const DirtyFn& dirty) {
  mergeOpen_ = false;
  if (redo_.empty()) return false;
  HistoryStep step = std::move(redo_.back());
  redo_.pop_back();
  for (auto& c : step.changes) apply(c, stack, dirty);
  undo_.push_back(std::move(step));
  return true;
}

void History::clear() {
  // Read before the stacks are emptied; afterwards position() would give the old base.
  base_ = position();
  mergeOpen_ = false;
  undo_.clear();
  redo_.clear();
  cost_ = 0;
}

}  // namespace quvrel::engine
