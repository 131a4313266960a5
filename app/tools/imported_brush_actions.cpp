/*
 * Builds the context menus for imported brushes and brush sets and runs the coroutines behind
 * their items. A menu action checks that the editor still exists and starts its task detached. The
 * task asks for a name or a confirmation where one is needed, awaits one engine call on the
 * brushes folder, then awaits the reload, so the library is read again only once the change has
 * ended. The engine is reached through a struct of std::function members handed in by the caller,
 * and engine() fills one with the real calls.
 */
#include "tools/imported_brush_actions.h"

#include <QPointer>
#include <QWidget>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "kit/dialog_frame.h"
#include "kit/text_prompt.h"
#include "tools/brush_library.h"
#include "tools/brush_library_editor.h"

namespace quvrel {

namespace {

// Every argument is read before the first suspension.
QCoro::Task<std::optional<QString>> askName(QWidget* context, const UiText& texts, const QString& titleKey,
                                            const QString& initial) {
  // A QCoro task starts running when it is called, so this line is reached while texts, titleKey
  // and initial still exist. After the co_await below the references may dangle, and only the
  // answer is used.
  auto asking = showTextPrompt(context, texts.text(QStringLiteral("brush_import_cancel")),
                               texts.text(QStringLiteral("brush_import_rename")), initial, texts.text(titleKey));
  std::optional<QString> name = co_await std::move(asking);
  // A name of blanks alone becomes nullopt, the same answer as a cancel, so callers have one case
  // to test. A name that passes is returned as typed: " Ink " keeps its outer spaces.
  if (name && name->trimmed().isEmpty()) name.reset();
  co_return name;
}

}  // namespace

// Binds each member to its free function. The lambdas capture nothing, so the struct can be copied
// into menu actions and coroutines with no lifetime to look after.
ImportedBrushCalls ImportedBrushCalls::engine() {
  ImportedBrushCalls c;
  c.deleteBrush = [](QString folder, QString setId, QString key) { return engineDeleteImportedBrush(folder, setId, key); };
  c.setStamp = [](QString folder, QString setId, QString key, bool stamp) {
    return engineSetImportedBrushStamp(folder, setId, key, stamp);
  };
  c.renameBrush = [](QString folder, QString setId, QString key, QString name) {
    return engineRenameImportedBrush(folder, setId, key, name);
  };
  c.deleteSet = [](QString folder, QString setId) { return engineDeleteImportedBrushSet(folder, setId); };
  c.renameSet = [](QString folder, QString setId, QString name) { return engineRenameImportedBrushSet(folder, setId, name); };
  // Called when an action reaches its engine call, not when the menu is built, so the path is the
  // one in force at that moment.
  c.folder = [] { return brushesFolder(); };
  c.reload = [] { return reloadImportedBrushes(); };
  return c;
}

// Offers the present name as the prompt's initial text. The editor is used only for its texts
// before the first suspension, so unlike the stamp and delete tasks this one needs no lifetime
// guard.
QCoro::Task<> renameImportedBrush(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& callsGiven,
                                  const ImportedBrushSet& setGiven, const ImportedBrush& brushGiven) {
  // Copies taken before the first suspension: the caller's values may be gone after it.
  const ImportedBrushCalls calls = callsGiven;
  const ImportedBrushSet set = setGiven;
  const ImportedBrush brush = brushGiven;
  auto asking = askName(context, editor.texts(), QStringLiteral("brush_import_rename_brush"), brush.name);
  const std::optional<QString> name = co_await std::move(asking);
  if (!name) co_return;
  // An exception from the rename leaves the coroutine at the co_await, and the reload below is
  // then not run.
  auto renaming = calls.renameBrush(calls.folder(), set.id, importedBrushKey(brush), *name);
  co_await std::move(renaming);
  auto reloading = calls.reload();
  co_await std::move(reloading);
}

// Asks nothing and needs no context widget. The new value comes from the copied record: a brush
// recorded with stamp true sends false, whatever else happened since the menu was built.
QCoro::Task<> toggleImportedBrushStamp(BrushLibraryEditor& editor, const ImportedBrushCalls& callsGiven,
                                       const ImportedBrushSet& setGiven, const ImportedBrush& brushGiven) {
  // Copies taken before the first suspension: the caller's values may be gone after it.
  const ImportedBrushCalls calls = callsGiven;
  const ImportedBrushSet set = setGiven;
  const ImportedBrush brush = brushGiven;
  // A reference cannot tell whether its object still exists. This pointer turns null when the
  // lifetime object is destroyed, and it has to be taken here, while the editor is sure to be
  // there.
  const QPointer<QObject> editorAlive(editor.lifetime());
  auto flipping = calls.setStamp(calls.folder(), set.id, importedBrushKey(brush), !brush.stamp);
  co_await std::move(flipping);
  auto reloading = calls.reload();
  co_await std::move(reloading);
  // The editor may have gone with its window while the engine worked.
  if (!editorAlive) co_return;
  // Runs after the reload and passes the id alone, because the brush copied above still carries
  // the old stamp flag.
  editor.refreshBrushIfCurrent(brush.id);
}

QCoro::Task<> deleteImportedBrush(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& callsGiven,
                                  const ImportedBrushSet& setGiven, const ImportedBrush& brushGiven) {
  // Copies taken before the first suspension: the caller's values may be gone after it.
  const ImportedBrushCalls calls = callsGiven;
  const ImportedBrushSet set = setGiven;
  const ImportedBrush brush = brushGiven;
  const QPointer<QObject> editorAlive(editor.lifetime());
  // This reference belongs to the editor, so it is used only to build the dialog, before the first
  // co_await.
  const UiText& texts = editor.texts();
  auto asking = showConfirmDialog(context, texts.text(QStringLiteral("brush_import_cancel")),
                                  texts.text(QStringLiteral("brush_import_delete")),
                                  texts.text(QStringLiteral("brush_import_delete_brush_q"), {{"name", brush.name}}), {},
                                  true);
  // A refusal ends the task with no engine call and no reload.
  if (!co_await std::move(asking)) co_return;
  auto deleting = calls.deleteBrush(calls.folder(), set.id, importedBrushKey(brush));
  co_await std::move(deleting);
  auto reloading = calls.reload();
  co_await std::move(reloading);
  // The deletion and the reload are done by now, so a vanished editor only skips its own clean-up.
  if (!editorAlive) co_return;
  editor.forgetMissingImportedBrushes();
}

QCoro::Task<> renameImportedSet(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& callsGiven,
                                const ImportedBrushSet& setGiven) {
  // Copies taken before the first suspension: the caller's values may be gone after it.
  const ImportedBrushCalls calls = callsGiven;
  const ImportedBrushSet set = setGiven;
  auto asking = askName(context, editor.texts(), QStringLiteral("brush_import_rename_set"), set.name);
  const std::optional<QString> name = co_await std::move(asking);
  if (!name) co_return;
  // The set's id alone names the target here; no brush key is involved.
  auto renaming = calls.renameSet(calls.folder(), set.id, *name);
  co_await std::move(renaming);
  auto reloading = calls.reload();
  co_await std::move(reloading);
}

QCoro::Task<> deleteImportedSet(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& callsGiven,
                                const ImportedBrushSet& setGiven) {
  // Copies taken before the first suspension: the caller's values may be gone after it.
  const ImportedBrushCalls calls = callsGiven;
  const ImportedBrushSet set = setGiven;
  const QPointer<QObject> editorAlive(editor.lifetime());
  const UiText& texts = editor.texts();
  // The message gives the number of brushes in the copied set: a set recorded with 12 brushes
  // shows n = 12, even if the folder has changed since.
  auto asking = showConfirmDialog(context, texts.text(QStringLiteral("brush_import_cancel")),
                                  texts.text(QStringLiteral("brush_import_delete")),
                                  texts.text(QStringLiteral("brush_import_delete_set_q"), {{"name", set.name}}),
                                  texts.text(QStringLiteral("brush_import_delete_set_msg"), {{"n", int(set.brushes.size())}}),
                                  true);
  if (!co_await std::move(asking)) co_return;
  auto deleting = calls.deleteSet(calls.folder(), set.id);
  co_await std::move(deleting);
  auto reloading = calls.reload();
  co_await std::move(reloading);
  if (!editorAlive) co_return;
  editor.forgetMissingImportedBrushes();
}

// The [=] captures copy calls, set and brush themselves, although they are references here, so the
// menu may outlive the caller's objects.
std::vector<MenuItem> importedBrushMenuItems(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                             const ImportedBrushSet& set, const ImportedBrush& brush) {
  const UiText& texts = editor.texts();
  // Captured as a plain pointer so that [=] does not try to copy the editor. It may be
  // dereferenced only after alive has been tested.
  BrushLibraryEditor* e = &editor;
  const QPointer<QObject> alive(editor.lifetime());
  // If the window closes while the menu is kept, this turns null and the task receives a null
  // context instead of a dangling address.
  QPointer<QWidget> where(context);
  MenuItem rename{.label = texts.text(QStringLiteral("brush_import_rename_brush")), .icon = QStringLiteral("texte")};
  rename.action = [=] {
    // The task takes the captures by reference and is not awaited, so this closure may be
    // destroyed while it waits; the copies made at the start of the task cover that.
    if (alive) startDetached(renameImportedBrush(where, *e, calls, set, brush));
  };
  MenuItem stamp{.label = texts.text(QStringLiteral("brush_import_stamp")), .icon = QStringLiteral("tampon")};
  stamp.checked = brush.stamp;
  stamp.action = [=] {
    if (alive) startDetached(toggleImportedBrushStamp(*e, calls, set, brush));
  };
  MenuItem remove{.label = texts.text(QStringLiteral("brush_import_delete_brush")), .icon = QStringLiteral("vider")};
  remove.danger = true;
  remove.action = [=] {
    if (alive) startDetached(deleteImportedBrush(where, *e, calls, set, brush));
  };
  return {std::move(rename), std::move(stamp), MenuItem::separatorItem(), std::move(remove)};
}

std::vector<MenuItem> importedSetMenuItems(QWidget* context, BrushLibraryEditor& editor, const ImportedBrushCalls& calls,
                                           const ImportedBrushSet& set) {
  const UiText& texts = editor.texts();
  BrushLibraryEditor* e = &editor;
  // Same guard as in the brush menu: it is tested when the item is chosen, which may be long after
  // the menu was built.
  const QPointer<QObject> alive(editor.lifetime());
  QPointer<QWidget> where(context);
  MenuItem rename{.label = texts.text(QStringLiteral("brush_import_rename_set")), .icon = QStringLiteral("texte")};
  rename.action = [=] {
    if (alive) startDetached(renameImportedSet(where, *e, calls, set));
  };
  MenuItem remove{.label = texts.text(QStringLiteral("brush_import_delete_set")), .icon = QStringLiteral("vider")};
  remove.danger = true;
  remove.action = [=] {
    if (alive) startDetached(deleteImportedSet(where, *e, calls, set));
  };
  return {std::move(rename), MenuItem::separatorItem(), std::move(remove)};
}

}  // namespace quvrel
