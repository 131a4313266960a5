#include "selection/selection_clipboard.h"

#include <mutex>

namespace quvrel::engine {

namespace {
// Sheets are locked one by one, so two sheets may copy and paste at once on different threads.
std::mutex& clipboardLock() {
  static std::mutex m;
  return m;
}
}  // namespace

SelectionClipboard& SelectionClipboard::instance() {
  static SelectionClipboard clipboard;
  return clipboard;
}

void SelectionClipboard::put(std::shared_ptr<const ClipboardPiece> piece) {
  const std::lock_guard lock(clipboardLock());
  piece_ = std::move(piece);
}

std::shared_ptr<const ClipboardPiece> SelectionClipboard::get() const {
  const std::lock_guard lock(clipboardLock());
  return piece_;
}

}  // namespace quvrel::engine
