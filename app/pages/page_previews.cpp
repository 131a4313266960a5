/*
 * Keeps the pictures and the ids already asked for in one State held by shared_ptr, while a
 * running load holds only a weak_ptr to it and the generation it began under. previewImageFor
 * answers from the map or starts a detached load, which stores its picture and notifies, so that a
 * later call finds it. clear raises the generation, and loads begun before it then store nothing.
 */
#include "pages/page_previews.h"

#include "base/async.h"
#include "core/error_report.h"
#include "core/ui_image.h"

namespace quvrel {

PagePreviews::PagePreviews(std::function<void()> notify) : state_(std::make_shared<State>()) {
  state_->notify = std::move(notify);
}

PagePreviews::~PagePreviews() { dispose(); }

void PagePreviews::setLoader(Loader loader) {
  loader_ = std::move(loader);
  clear();
}

void PagePreviews::clear() {
  ++state_->generation;
  for (auto& entry : state_->pictures) entry.second = QImage();
  state_->pictures.clear();
  state_->pending.clear();
}

void PagePreviews::dispose() {
  if (state_->disposed) return;
  clear();
  state_->disposed = true;
  loader_ = {};
}

std::optional<QImage> PagePreviews::previewImageFor(quint64 panelId) {
  const auto found = state_->pictures.find(panelId);
  if (found != state_->pictures.end()) return found->second;
  if (!loader_ || state_->disposed || state_->pending.contains(panelId)) return std::nullopt;
  state_->pending.insert(panelId);
  startDetached(load(state_, state_->generation, loader_, panelId));
  return std::nullopt;
}

void PagePreviews::dropPanel(quint64 panelId) {
  if (auto found = state_->pictures.find(panelId); found != state_->pictures.end()) {
    found->second = QImage();
    state_->pictures.erase(found);
  }
  state_->pending.remove(panelId);
}

QCoro::Task<> PagePreviews::load(std::weak_ptr<State> weak, int generation, Loader loader, quint64 panelId) {
  // Asked anew after each wait, since the owner can be cleared, disposed or destroyed meanwhile: a
  // load begun at generation 3 finds 4 after a clear and gets null.
  const auto current = [&]() -> std::shared_ptr<State> {
    auto state = weak.lock();
    return state && !state->disposed && state->generation == generation ? state : nullptr;
  };
  try {
    auto asking = loader(panelId);
    std::optional<QByteArray> bytes = co_await std::move(asking);
    if (!bytes || bytes->isEmpty() || !current()) co_return;
    auto decoding = decodeUiImage(std::move(*bytes));
    QImage picture = co_await std::move(decoding);
    const auto state = current();
    if (!state) co_return;  // the picture goes with this frame
    state->pictures[panelId] = std::move(picture);
    if (state->notify) state->notify();
  } catch (...) {
    // The error of a load that is no longer current is dropped without a report.
    if (current()) reportError(QStringLiteral("pages.preview"), std::current_exception());
  }
}

}  // namespace quvrel
