/*
 * Makes the action that shows a project's notes board over a given window and saves through the
 * document controller.
 */
#include "root/notes_join.h"

#include <QPointer>
#include <QWidget>

#include "cloud/notes_panel.h"
#include "core/document_controller.h"

namespace quvrel {

std::function<void()> notesBoardOpener(DocumentController& document, QWidget* context) {
  if (!document.project() || !context) return {};
  QPointer<DocumentController> target(&document);
  QPointer<QWidget> window(context);
  return [target, window] {
    // Checked again at the call, since the project may have been closed or the window destroyed
    // meanwhile.
    if (!target || !window || !target->project()) return;
    showNotesPanel(window, *target->project(), target->texts().value_or(UiText()), [target]() -> QCoro::Task<> {
      if (!target) co_return;
      auto saving = target->save();
      co_await std::move(saving);
    });
  };
}

}  // namespace quvrel
