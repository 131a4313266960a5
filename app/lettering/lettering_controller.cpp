#include "lettering/lettering_controller.h"

#include <QPointer>
#include <QSet>

#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "lettering/lettering_host.h"

namespace quvrel {

LetteringController::LetteringController(LetteringHost& host, QObject* parent) : QObject(parent), host_(host) {}

DrawingSession LetteringController::session() const { return host_.session(); }

void LetteringController::select(std::optional<quint64> id) {
  if (selected_ == id) return;
  if (editing_) endTextEdit();
  selected_ = id;
  host_.notify();
  host_.raiseCanvasRevision();
}

void LetteringController::refreshItems() {
  items_ = engineLetteringItemList(session());
  QSet<quint64> present;
  for (const LetteringItemStamp& item : items_) {
    present.insert(item.id);
    revisions_.insert(item.id, item.revision);
  }
  for (auto it = revisions_.begin(); it != revisions_.end();) {
    if (present.contains(it.key()))
      ++it;
    else
      it = revisions_.erase(it);
  }
  if (selected_ && !present.contains(*selected_)) {
    selected_.reset();
    if (editing_) endTextEdit();
  }
  host_.raiseCanvasRevision();
}

void LetteringController::resetItemPictures() {
  items_.clear();
  revisions_.clear();
  selected_.reset();
  editing_ = false;
}

void LetteringController::beginTextEdit() {
  if (!selected_) return;
  editing_ = true;
  host_.notify();
}

void LetteringController::endTextEdit() {
  editing_ = false;
  try {
    engineEndTextEdit(session());
  } catch (...) {
    // The edit is over on this side whatever the engine says.
    host_.reportEngineFailure(QStringLiteral("engine.endTextEdit"), std::current_exception());
  }
}

void LetteringController::endTextEditIfEditing() {
  if (!editing_) return;
  endTextEdit();
  host_.refreshLayerState();
}

void LetteringController::deselect() {
  if (editing_) endTextEdit();
  if (!selected_) return;
  selected_.reset();
  host_.notify();
  host_.raiseCanvasRevision();
}

QCoro::Task<> LetteringController::ensureFontsLoaded() {
  if (!fonts_.isEmpty() || loadingFonts_) co_return;
  loadingFonts_ = true;
  QPointer<LetteringController> self(this);
  QList<FontInfo> fonts;
  try {
    auto task = engineFontList();
    fonts = co_await std::move(task);
  } catch (...) {
    if (self) host_.reportEngineFailure(QStringLiteral("engine.fontList"), std::current_exception());
  }
  if (!self) co_return;
  loadingFonts_ = false;
  fonts_ = std::move(fonts);
  host_.notify();
}

}  // namespace quvrel
