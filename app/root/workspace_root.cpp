/*
 * Assembles the main window's content and plugs the editor side into the start-up.
 * installWorkspaceRoot() runs the feature installers and leaves factories, commands and a content
 * builder behind as callbacks. That builder is buildWorkspaceRoot(), which needs the root's editor
 * to be an EditorController. It hooks up the editor's callbacks, creates the frame over its model,
 * adds the screens that have a builder, and then lets the join functions attach their parts. The
 * file menu is rebuilt from the document's state whenever its provider is called.
 */
#include "root/workspace_root.h"

#include <QPointer>

#include <memory>

#include "base/async.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/cloud_sync_setup.h"
#include "cloud/notes_panel.h"
#include "cloud/cloud_versions_dialog.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/document_controller.h"
#include "core/free_sheet_editor.h"
#include "core/quit_flow.h"
#include "core/recent_projects.h"
#include "core/screens.h"
#include "core/shortcut_labels.h"
#include "core/startup_sequence.h"
#include "editor/autosave.h"
#include "editor/editor_controller.h"
#include "home/export_dialog.h"
#include "root/notes_join.h"
#include "root/pages_join.h"
#include "root/cloud_join.h"
#include "root/help_join.h"
#include "root/root_dialogs.h"
#include "root/layers_join.h"
#include "root/settings_join.h"
#include "root/update_join.h"
#include "root/view_join.h"
#include "settings/bug_report_dialog.h"
#include "settings/update_check.h"
#include "tools/brush_import_dialog.h"
#include "tools/brush_library.h"
#include "workspace/document_frame.h"

namespace quvrel {

namespace {

// What the screens keep for as long as they are shown: the frame's model and the dialogs, which
// the document controller stops using when they go.
class RootKeep : public QObject {
 public:
  // The parent is the frame, so this object is deleted along with it and the dialogs registered
  // here last as long as the frame does.
  RootKeep(AppRoot& root, QObject* parent) : QObject(parent), document_(&root.document()) {
    dialogs = std::make_unique<RootDialogs>(root);
    document_->setDialogs(dialogs.get());
  }
  // Clears the registration only while it still names these dialogs; if another root has
  // registered its own since, those stay. The body runs before the members are destroyed, so the
  // controller lets go of the pointer before the dialogs disappear.
  ~RootKeep() override {
    if (document_ && document_->dialogs() == dialogs.get()) document_->setDialogs(nullptr);
  }
  std::unique_ptr<RootDialogs> dialogs;
  // The frame is given a bare pointer to this model. A child object is deleted by the frame's base
  // class destructor, so the model is still there while DocumentFrame's own destructor runs.
  std::unique_ptr<DocumentFrameModel> model;

 private:
  // Becomes null if the controller goes first, and the destructor then has nothing to undo.
  QPointer<DocumentController> document_;
};

QString textOf(const DocumentController& document, const QString& key) { return document.text(key); }

// The shortcut is turned into display text only; this function does not bind the key.
MenuEntry menuEntry(const QString& label, const QString& icon, const QString& shortcut, const UiText& texts,
                    std::function<void()> action) {
  return MenuEntry{.label = label,
                   .icon = icon,
                   .shortcut = shortcut.isEmpty() ? QString() : shortcutLabel(shortcut, texts),
                   .action = std::move(action)};
}

// Starts a document operation that reports its own outcome; the controller may go meanwhile.
template <typename Operation>
std::function<void()> startOn(DocumentController& document, Operation operation) {
  QPointer<DocumentController> target(&document);
  return [target, operation] {
    // Tested when the entry is chosen and again inside the coroutine, which covers a controller
    // that goes between the two.
    if (target) startDetachedCall([target, operation]() -> QCoro::Task<> {
      if (!target) co_return;
      // The local keeps the task in the coroutine's frame for the whole wait.
      auto running = operation(*target);
      co_await std::move(running);
    });
  };
}

// The entries of the file menu that the application has today; those whose dialogs are still to
// come are left out rather than shown doing nothing.
std::vector<MenuEntry> fileMenuEntries(DocumentController& document, QWidget* context) {
  const UiText texts = document.texts().value_or(UiText());
  // These two flags steer most of the actions below. An entry whose condition fails stays in the
  // list with an empty action, so the top-level rows are the same in every state and only the
  // recent projects submenu varies in length.
  const bool open = document.project().has_value();
  const bool studio = document.screen() == Screen::studio;
  std::vector<MenuEntry> entries;
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_new_project")), QStringLiteral("plus"),
                              QStringLiteral("Ctrl+N"), texts,
                              startOn(document, [](DocumentController& d) { return d.newProjectAction(); })));
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_new_drawing")), QStringLiteral("pinceau"),
                              QStringLiteral("Ctrl+Shift+N"), texts,
                              startOn(document, [](DocumentController& d) { return d.newDrawingAction(); })));
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_open")), QStringLiteral("dossier"),
                              QStringLiteral("Ctrl+O"), texts,
                              startOn(document, [](DocumentController& d) { return d.open(); })));
  MenuEntry recent = menuEntry(textOf(document, QStringLiteral("menu_recent")), QStringLiteral("horloge"), QString(),
                               texts, {});
  const QList<RecentProject>& projects = document.recentProjects();
  // Takes the first ten in the controller's order: of 14 projects, indexes 0 to 9 are listed.
  for (qsizetype i = 0; i < projects.size() && i < 10; ++i) {
    const RecentProject& project = projects[i];
    // The action carries its own copy of the path, so it does not depend on the list staying as it
    // is now.
    const QString path = project.path;
    recent.submenu.push_back(menuEntry(project.title.isEmpty() ? textOf(document, QStringLiteral("untitled")) : project.title,
                                       project.drawing ? QStringLiteral("pinceau") : QStringLiteral("livre"), QString(),
                                       texts, startOn(document, [path](DocumentController& d) { return d.open(path); })));
  }
  entries.push_back(std::move(recent));
  entries.push_back(MenuEntry::separatorItem());
  // In the studio, saving goes to the editor's panel, whether or not a project is open. On the
  // other screens it saves the open project, and without one the action stays empty.
  std::function<void()> save;
  if (studio) {
    save = [&document] {
      if (DocumentEditor* editor = document.editor())
        if (auto* workspace = dynamic_cast<WorkspaceEditor*>(editor)) workspace->savePanel();
    };
  } else if (open) {
    save = startOn(document, [](DocumentController& d) { return d.save(); });
  }
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_save")), QStringLiteral("disquette"),
                              QStringLiteral("Ctrl+S"), texts, std::move(save)));
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_save_as")), QStringLiteral("feuille"),
                              QStringLiteral("Ctrl+Shift+S"), texts,
                              open ? startOn(document, [](DocumentController& d) { return d.saveAs(); })
                                   : std::function<void()>()));
  // Export needs an editor and a screen other than home. The root that gives the dialog its
  // context is looked up when the entry is chosen; if there is none by then, nothing opens.
  std::function<void()> exporting;
  if (document.screen() != Screen::home && document.editor()) {
    QPointer<DocumentController> target(&document);
    exporting = [target] {
      if (AppRoot* root = AppRoot::current(); target && root) startDetached(openExportDialog(*target, root->dialogContext()));
    };
  }
  entries.push_back(menuEntry(textOf(document, QStringLiteral("export_go")), QStringLiteral("image"),
                              QStringLiteral("Ctrl+E"), texts, std::move(exporting)));
  std::function<void()> cloud;
  // Needs both an open project and an installed sync service; otherwise the entry has no action.
  if (open && cloudSyncService()) {
    cloud = startOn(document, [](DocumentController& d) {
      AppRoot* root = AppRoot::current();
      return showCloudDialog(root ? root->dialogContext() : nullptr, d);
    });
  }
  entries.push_back(menuEntry(textOf(document, QStringLiteral("cloud_menu")), QStringLiteral("nuage"), QString(), texts,
                              std::move(cloud)));
  entries.push_back(MenuEntry::separatorItem());
  std::function<void()> reference;
  // dynamic_cast gives null for a missing editor as well as for one of another type, so a single
  // test covers both.
  if (auto* editor = dynamic_cast<EditorController*>(document.editor()); studio && editor) {
    QPointer<EditorController> target(editor);
    reference = [target] { if (target) startDetached(target->pickReferenceImage()); };
  }
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_reference")), QStringLiteral("image"), QString(),
                              texts, std::move(reference)));
  // Brush import, as the brush library's tile does it: the first brush of a new set becomes the tool.
  std::function<void()> importBrushes;
  if (auto* editor = dynamic_cast<EditorController*>(document.editor()); studio && editor && context) {
    QPointer<EditorController> target(editor);
    QPointer<QWidget> where(context);
    importBrushes = [target, where, texts] {
      if (!target || !where) return;
      // The import asks for the colour through the weak pointer, and gets a fixed fallback if the
      // editor is gone by then. The chosen brush is likewise dropped rather than sent to a deleted
      // editor.
      startBrushImport(where, {texts, [target] { return target ? target->colour() : 0xFF000000u; }, {}},
                       [target](const QString& brush) {
                         if (target) target->selectTool(brush);
                       });
    };
  }
  entries.push_back(menuEntry(textOf(document, QStringLiteral("brush_import_menu")), QStringLiteral("pinceau"), QString(),
                              texts, std::move(importBrushes)));
  // The open project's notes board, in the window's overlay; it saves through the document.
  std::function<void()> notes = notesBoardOpener(document, context);
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_notes")), QStringLiteral("epingle"), QString(),
                              texts, std::move(notes)));
  entries.push_back(MenuEntry::separatorItem());
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_home")), QStringLiteral("retour"), QString(), texts,
                              document.screen() != Screen::home
                                  ? startOn(document, [](DocumentController& d) { return d.goHome(); })
                                  : std::function<void()>()));
  entries.push_back(menuEntry(textOf(document, QStringLiteral("menu_close_project")), QStringLiteral("fermer"),
                              QStringLiteral("Ctrl+W"), texts,
                              open ? startOn(document, [](DocumentController& d) { return d.closeProject(); })
                                   : std::function<void()>()));
  entries.push_back(MenuEntry::separatorItem());
  MenuEntry quit = menuEntry(textOf(document, QStringLiteral("menu_quit")), QStringLiteral("quitter"),
                             QStringLiteral("Ctrl+Q"), texts, [] { requestQuit(); });
  quit.dangerOnHover = true;
  entries.push_back(std::move(quit));
  return entries;
}

}  // namespace

QWidget* buildWorkspaceRoot(AppRoot& root) {
  auto* editor = dynamic_cast<EditorController*>(root.editor());
  // With another kind of editor, or none, nothing is built and the caller gets null.
  if (!editor) return nullptr;
  DocumentController& document = root.document();
  // The editor's own texts stand in while the document has none.
  const UiText texts = document.texts().value_or(editor->texts());

  QPointer<DocumentController> target(&document);
  // A copy of the callbacks already set: only the two assigned below change, and the others go
  // back as they were.
  EditorCallbacks callbacks = editor->callbacks();
  callbacks.savePanel = [target](const QString& tag) {
    if (target) startDetachedCall([target, tag]() -> QCoro::Task<> {
      if (!target) co_return;
      auto saving = target->savePanelNow(tag);
      co_await std::move(saving);
    });
  };
  // The studio's way back: from a project's panel to its album, from the free sheet home.
  callbacks.returnHome = [target] {
    if (!target) return;
    if (target->currentPanel()) startDetached(target->backToAlbum());
    else startDetached(target->goHome());
  };
  editor->setCallbacks(std::move(callbacks));

  // The model has to exist before the frame, which takes a pointer to it, while its keeper needs
  // the frame as parent. Until the move below, this local owns the model.
  auto model = documentFrameModel(document, [] { requestQuit(); });
  auto* frame = new DocumentFrame(model.get(), texts);
  auto* keep = new RootKeep(root, frame);
  // Moving the unique_ptr leaves the model at the same address, so the pointer the frame already
  // has stays valid.
  keep->model = std::move(model);
  QPointer<QWidget> window(frame);
  frame->setMenuEntries(QStringLiteral("menu_file"), [target, window]() -> std::vector<MenuEntry> {
    if (!target) return {};
    return fileMenuEntries(*target, window);
  });

  // A screen without a registered builder, or whose builder returns null, is simply not added to
  // the frame.
  for (const Screen screen : enumValues<Screen>())
    if (const ScreenBuilder* build = screenBuilder(screen))
      if (QWidget* built = (*build)(root)) frame->setModeScreen(screen, built);
  // The order matters for the view menu: joinView() keeps whatever the menu holds when it runs, so
  // the settings' entries have to be there before it.
  joinSettings(root, *frame, *editor);
  joinView(root, *frame, *editor);
  joinPages(root, *frame, *editor);
  joinUpdates(root, *frame);
  joinHelp(root, *frame, *editor);
  joinLayers(*frame, *editor, document);

  // The title follows the editor's; a new language reaches the frame and the editor.
  QObject::connect(editor, &EditorController::changed, frame, [frame] { frame->refresh(); });
  // The frame is the context of the connection below, which ends with it. The editor may go
  // sooner, so the slot holds it weakly and still updates the frame's texts.
  QPointer<EditorController> watched(editor);
  QObject::connect(&root, &AppRoot::textsChanged, frame, [frame, watched](const UiText& changed) {
    frame->setTexts(changed);
    if (watched) watched->setTexts(changed);
  });

  // Without a project (none reopened) the window starts on the home screen.
  if (!document.project()) document.showHome();
  // Shows the state reached during assembly; later changes of the editor arrive through the
  // connection above.
  frame->refresh();
  return frame;
}

void installWorkspaceRoot() {
  installUpdateCheck();
  installWelcome();
  installBugReports();
  installCloudSync();
  installCloudScreens();
  // Only stored here. The start-up calls it with the session to draw on, and the editor made this
  // way is the one buildWorkspaceRoot() expects to find in the root.
  setStartupEditorFactory([](DrawingSession session, const UiText& texts) -> std::shared_ptr<DocumentEditor> {
    return std::make_shared<EditorController>(session, texts);
  });
  startupServices().armAutosave = [](DocumentEditor& editor, int) {
    auto* controller = dynamic_cast<EditorController*>(&editor);
    AppRoot* root = AppRoot::current();
    if (!controller || !root) return;
    // The Autosave is created with the controller as parent, so a search among direct children
    // finds it when the same editor is armed again. It is then restarted rather than doubled, and
    // keeps the hooks it got the first time.
    Autosave* autosave = controller->findChild<Autosave*>(QString(), Qt::FindDirectChildrenOnly);
    if (!autosave) autosave = new Autosave(*controller, documentAutosaveHooks(root->document()), controller);
    autosave->restart();
  };
  // The commands ask for the current root on each run, since none need exist when they are
  // installed; without one they finish at once.
  appCommands().newDrawing = []() -> QCoro::Task<> {
    AppRoot* root = AppRoot::current();
    if (!root) co_return;
    auto creating = root->document().newDrawingAction();
    co_await std::move(creating);
  };
  appCommands().exportDocument = []() -> QCoro::Task<> {
    AppRoot* root = AppRoot::current();
    if (!root) co_return;
    auto showing = openExportDialog(root->document(), root->dialogContext());
    co_await std::move(showing);
  };
  startupServices().loadImportedBrushes = [] { return loadImportedBrushSets(); };
  // Stored for later: the screens are built when the root asks for its content.
  AppRoot::setContentBuilder([](AppRoot& root) { return buildWorkspaceRoot(root); });
}

}  // namespace quvrel
