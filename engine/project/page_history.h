#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace quvrel::engine {

// The undo and redo stacks of the page edits. A new step empties the redo stack; beyond `limit`
// steps the oldest is dropped. Steps are moved in and out, so a step may hold what it alone keeps
// (the panels it removed).
template <typename Step>
class BoundedHistory {
 public:
  explicit BoundedHistory(std::size_t limit) : limit_(limit) {}

  void push(Step step) {
    redo_.clear();
    undo_.push_back(std::move(step));
    while (undo_.size() > limit_) undo_.pop_front();
  }
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoCount() const { return undo_.size(); }

  // The step to undo, taken off its stack; give it back with undone() once applied.
  std::optional<Step> takeUndo() { return take(undo_); }
  std::optional<Step> takeRedo() { return take(redo_); }
  void undone(Step step) { redo_.push_back(std::move(step)); }
  void redone(Step step) { undo_.push_back(std::move(step)); }

  void clear() {
    undo_.clear();
    redo_.clear();
  }

 private:
  static std::optional<Step> take(std::deque<Step>& stack) {
    if (stack.empty()) return std::nullopt;
    Step step = std::move(stack.back());
    stack.pop_back();
    return step;
  }

  std::size_t limit_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
};

}  // namespace quvrel::engine
