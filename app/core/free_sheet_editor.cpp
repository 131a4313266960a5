/*
 * Holds a drawing session together with the history position that counts as saved, and lets
 * another editor type take its place through a factory. Unsaved changes show as a difference
 * between the two positions, so a change of session also resets the saved one.
 */
#include "core/free_sheet_editor.h"

#include <limits>

#include "bridge/engine_calls.h"

namespace quvrel {

namespace {

// A function-local static exists from its first use, whatever the order of static initialisation.
StartupEditorFactory& factorySlot() {
  static StartupEditorFactory factory;
  return factory;
}

}  // namespace

FreeSheetEditor::FreeSheetEditor(DrawingSession session, UiText texts)
    : session_(std::move(session)), texts_(std::move(texts)) {
  saved_ = historyPosition();
}

FreeSheetEditor::~FreeSheetEditor() {
  // The editor owns the session it holds.
  if (!session_.isDisposed()) session_.dispose();
}

DrawingSession FreeSheetEditor::attachSession(DrawingSession session) {
  // The previous session goes back undisposed; the destructor disposes only of the one still held.
  DrawingSession previous = session_;
  session_ = std::move(session);
  saved_ = historyPosition();
  return previous;
}

std::int64_t FreeSheetEditor::historyPosition() const {
  // A disposed session is not asked for its position.
  if (session_.isDisposed()) return 0;
  const quint64 position = engineHistoryState(session_);
  // The engine's unsigned position is read as a signed one, clamped.
  return position > quint64(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                       : std::int64_t(position);
}

void FreeSheetEditor::dropPanelImage(quint64 panelId) {
  if (place_) place_->imageCache.remove(panelId);
}

std::shared_ptr<DocumentEditor> makeStartupEditor(DrawingSession session, const UiText& texts) {
  if (factorySlot()) return factorySlot()(std::move(session), texts);
  return std::make_shared<FreeSheetEditor>(std::move(session), texts);
}

void setStartupEditorFactory(StartupEditorFactory factory) { factorySlot() = std::move(factory); }

}  // namespace quvrel
