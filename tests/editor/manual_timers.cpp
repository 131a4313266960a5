/*
 * Keeps a clock that stands still until a test moves it. start() lists a shared Entry and returns
 * a Handle on the same Entry; destroying the handle marks the entry dead, and advance() drops dead
 * entries before choosing the next one due. Frame callbacks wait in a separate list that the clock
 * does not touch.
 */
#include "manual_timers.h"

#include <algorithm>

namespace quvrel::test {

class ManualTimers::Handle final : public EditorTimer {
 public:
  explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  ~Handle() override { entry_->alive = false; }
  bool isActive() const override { return entry_->alive; }
  std::chrono::milliseconds interval() const override { return entry_->interval; }

 private:
  std::shared_ptr<Entry> entry_;
};

std::unique_ptr<EditorTimer> ManualTimers::start(std::chrono::milliseconds interval, bool repeating,
                                                 std::function<void()> fn) {
  auto entry = std::make_shared<Entry>(Entry{now_ + interval, interval, repeating, std::move(fn)});
  entries_.push_back(entry);
  return std::make_unique<Handle>(entry);
}

// With a repeating 10 ms timer started at 0, advance(25ms) fires at 10 and 20 and leaves the clock
// at 25.
void ManualTimers::advance(std::chrono::milliseconds duration) {
  const auto target = now_ + duration;
  for (;;) {
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    auto next = std::min_element(entries_.begin(), entries_.end(),
                                 [](const auto& a, const auto& b) { return a->due < b->due; });
    if (next == entries_.end() || (*next)->due > target) break;
    std::shared_ptr<Entry> entry = *next;
    // The clock stands at the due time during the callback, so a timer started there counts from
    // that moment and can still fire within this advance.
    now_ = entry->due;
    if (entry->repeating)
      entry->due += entry->interval;
    else
      entry->alive = false;
    // The callback may drop or replace this very timer; the entry stays alive for the call.
    auto fn = entry->fn;
    fn();
  }
  now_ = target;
}

int ManualTimers::runFrame() {
  std::vector<std::function<void()>> waiting;
  // Swapping the list out first leaves callbacks queued by these ones for the next frame.
  waiting.swap(frames_);
  for (auto& fn : waiting) fn();
  return int(waiting.size());
}

int ManualTimers::activeTimers() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace quvrel::test
