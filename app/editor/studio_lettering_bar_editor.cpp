/*
 * Passes the lettering bar's requests on to the editor and keeps one state of its own, whether the
 * bar was closed. Hiding the bar sets that flag, and a change to a lettering tool, seen in the
 * editor's change callback, clears it. Story lines and styles come from optional hooks, looked up
 * again at each call, so the can and offers queries follow the hooks installed at that moment.
 */
#include "editor/studio_lettering_bar_editor.h"

#include <QPointer>

#include "base/async.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

namespace {

// Lets the editor's screens refresh once a change of the project is saved.
QCoro::Task<> notifyAfter(QCoro::Task<> change, QPointer<EditorController> editor) {
  // Both parameters are held by value in the coroutine, so they last through the wait; the editor
  // may go meanwhile, hence the check after it.
  co_await std::move(change);
  if (editor) editor->notify();
}

}  // namespace

StudioLetteringBarEditor::StudioLetteringBarEditor(EditorController& editor, QObject* parent)
    : QObject(parent), editor_(editor) {
  lastTool_ = editor_.currentTool();
  editor_.onChanged(this, [this] {
    const QString& tool = editor_.currentTool();
    // Compared before lastTool_ is updated: only a change of tool reopens the bar, so other
    // notifications with the same lettering tool leave it closed.
    if (tool != lastTool_ && isLetteringTool(tool)) closed_ = false;
    lastTool_ = tool;
  });
}

void StudioLetteringBarEditor::onChanged(QObject* receiver, std::function<void()> callback) {
  editor_.onChanged(receiver, std::move(callback));
}

const UiText& StudioLetteringBarEditor::texts() const { return editor_.texts(); }
LetteringController& StudioLetteringBarEditor::lettering() { return editor_.lettering(); }
const QString& StudioLetteringBarEditor::currentTool() const { return editor_.currentTool(); }
void StudioLetteringBarEditor::selectTool(const QString& id) { editor_.selectTool(id); }
Panel StudioLetteringBarEditor::openPanel() const { return editor_.openPanel(); }
void StudioLetteringBarEditor::toggleOpenMenu(Panel panel) { editor_.toggleOpenMenu(panel); }
quint32 StudioLetteringBarEditor::colour() const { return editor_.colour(); }

void StudioLetteringBarEditor::hideLetteringBar() {
  // Set before the deselect and the notify, so listeners they call already read the bar as closed.
  closed_ = true;
  editor_.lettering().deselect();
  editor_.notify();
}

std::optional<QList<StoryLine>> StudioLetteringBarEditor::storyLines() const {
  const auto& provider = editor_.hooks().storyLines;
  // Nullopt means that no provider is installed, while an empty list is a provider's own answer.
  if (!provider) return std::nullopt;
  return provider();
}

std::optional<QList<TextStyleEntry>> StudioLetteringBarEditor::keptStyles() const {
  const auto& provider = editor_.hooks().keptStylesProvider;
  if (!provider) return std::nullopt;
  return provider();
}

bool StudioLetteringBarEditor::offersKeptStyles() const { return bool(editor_.hooks().keptStylesProvider); }
bool StudioLetteringBarEditor::canKeepStyle() const { return bool(editor_.hooks().onKeepStyle); }

void StudioLetteringBarEditor::keepStyle(const TextStyleEntry& style) {
  if (const auto& keep = editor_.hooks().onKeepStyle) startDetached(keep(style));
}

bool StudioLetteringBarEditor::canForgetStyle() const { return bool(editor_.hooks().onForgetStyle); }

void StudioLetteringBarEditor::forgetStyle(quint64 id) {
  const auto& forget = editor_.hooks().onForgetStyle;
  if (!forget) return;
  // Runs detached and holds the editor rather than this object, so the notification doesn't depend
  // on the bar still existing.
  startDetached(notifyAfter(forget(id), QPointer<EditorController>(&editor_)));
}

}  // namespace quvrel
