#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "core/layer.h"
#include "core/session_records.h"

namespace quvrel::engine {

// The layers of a session as history changes them.
struct LayerStack {
  std::vector<std::unique_ptr<Layer>> layers;  // bottom to top
  std::uint32_t current = 0;
  std::vector<LayerGroup> groups;

  // A layer by id; a mask's id (kMaskIdBit) finds its owner's mask.
  Layer* find(std::uint32_t id);
  const Layer* find(std::uint32_t id) const;
  int indexOf(std::uint32_t id) const;
};

// What a session keeps beside its layers (its lettering items) changes through a StateSwap of its
// owner's making: applying it exchanges what the owner holds with what the swap holds.
class StateSwap {
 public:
  virtual ~StateSwap() = default;
  virtual void swap() = 0;
  virtual std::size_t bytes() const = 0;
};

// Every change a step keeps is a swap: applying it exchanges what the session holds with what the
// change holds, so the same change undoes and redoes. A step undoes by applying its changes from
// last to first, and redoes by applying them from first to last.
namespace change {
struct TileSwap {
  std::uint32_t layer;
  int index;
  TilePtr tile;
};
struct PropsSwap {
  std::uint32_t layer;
  LayerProps props;
};
// A layer entering or leaving the stack at `index`: held while it is out of the stack.
struct Presence {
  int index;
  std::unique_ptr<Layer> held;
};
struct Move {
  int from;
  int to;
};
struct CurrentSwap {
  std::uint32_t layer;
};
struct GroupsSwap {
  std::vector<LayerGroup> groups;
};
// A layer's mask given or taken away: the one the layer does not hold (nullptr: none).
struct MaskSwap {
  std::uint32_t layer;
  std::unique_ptr<Layer> mask;
};
struct OtherSwap {
  std::unique_ptr<StateSwap> state;
};
}  // namespace change
using Change = std::variant<change::TileSwap, change::PropsSwap, change::Presence, change::Move, change::CurrentSwap,
                            change::GroupsSwap, change::MaskSwap, change::OtherSwap>;

struct HistoryStep {
  std::uint64_t id = 0;
  std::vector<Change> changes;
  // Steps with the same non-zero key follow one another into one step (a slider drag).
  std::uint64_t mergeKey = 0;
  // What the step held alone when it was kept, for the history's memory budget.
  std::size_t cost = 0;
  // The step finishes the one on top of the history, while that one may still merge: undone and
  // redone with it (the redraw that follows a change of line width).
  bool joinsPrevious = false;
  std::size_t bytes() const;
};

class History {
 public:
  static constexpr std::size_t kMaxSteps = 200;
  // Beyond this, the oldest steps are forgotten (the latest step is always kept).
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  // Called with each layer tile (tx, ty) a change touches, so the canvas refreshes it.
  using DirtyFn = std::function<void(int tx, int ty)>;

  std::uint64_t position() const { return undo_.empty() ? base_ : undo_.back().id; }
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoCount() const { return undo_.size(); }
  const HistoryStep* lastStep() const { return undo_.empty() ? nullptr : &undo_.back(); }
  // The step on top may still take in a following step (no undo or other step since it).
  bool topMayMerge() const { return mergeOpen_ && !undo_.empty(); }
  std::size_t bytes() const;

  // Keeps a finished step (empty steps are dropped) and forgets what could be redone.
  void push(HistoryStep step, LayerStack& stack);
  bool undo(LayerStack& stack, const DirtyFn& dirty);
  bool redo(LayerStack& stack, const DirtyFn& dirty);
  // Forgets every step; the position stays.
  void clear();
  std::uint64_t nextId() { return ++counter_; }

  static void apply(Change& c, LayerStack& stack, const DirtyFn& dirty);

 private:
  void dropRedo();
  std::deque<HistoryStep> undo_;
  std::vector<HistoryStep> redo_;
  std::size_t cost_ = 0;
  std::uint64_t base_ = 0;
  std::uint64_t counter_ = 0;
  // The top step may still take in the next step of the same key (no undo or other step since).
  bool mergeOpen_ = false;
};

}  // namespace quvrel::engine
