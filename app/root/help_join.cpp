/*
 * Wires the help dialog, the bug report, the studio's help popover and the shortcut card to the
 * window through callbacks. joinHelp makes one set of closures and shares them between the
 * application commands, the frame's help menu and the shell's side panels. The closures hold
 * QPointers and look up the screen and the texts when called, so they do nothing or fall back once
 * their objects are gone. The side panels need a WorkspaceShell among the frame's children by the
 * time of the join.
 */
#include "root/help_join.h"

#include <QPointer>

#include "base/async.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/document_controller.h"
#include "core/startup_sequence.h"
#include "editor/editor_controller.h"
#include "settings/bug_report_dialog.h"
#include "settings/help_panel.h"
#include "settings/studio_help_popover.h"
#include "settings/welcome_screen.h"
#include "workspace/document_frame.h"
#include "workspace/workspace_keys.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

namespace {

// The help dialog at its first topic. The shortcut card is offered only while a drawing is open
// in the studio; the bug report when the help menu has one.
QCoro::Task<> openHelpFrom(QPointer<AppRoot> root, QPointer<DocumentFrame> frame, QPointer<EditorController> editor) {
  if (!root || !root->document().texts()) co_return;
  if (editor) editor->closeMenus();
  HelpPanelOptions options{*root->document().texts()};
  // Decided once, as the dialog opens; otherwise showShortcuts keeps its default.
  if (editor && root->document().screen() == Screen::studio && root->document().editor())
    options.showShortcuts = [editor] {
      if (editor) editor->toggleOpenMenu(Panel::shortcuts);
    };
  // This is the action joinHelp gave the frame, so the dialog and the help menu open the same
  // report.
  if (frame) options.report = frame->helpActions().openBugReport;
  auto showing = openHelpDialog(root->dialogContext(), std::move(options));
  co_await std::move(showing);
}

}  // namespace

void joinHelp(AppRoot& root, DocumentFrame& frame, EditorController& editor) {
  QPointer<AppRoot> app(&root);
  QPointer<DocumentFrame> host(&frame);
  QPointer<EditorController> studio(&editor);
  const auto texts = [app, studio]() -> UiText {
    // The document's texts come first, then the studio's, then an empty set, so a caller gets a
    // value even before texts are loaded.
    if (app && app->document().texts()) return *app->document().texts();
    return studio ? studio->texts() : UiText();
  };
  const auto openHelp = [app, host, studio]() { return openHelpFrom(app, host, studio); };
  const auto toggleShortcuts = [studio] {
    if (studio) studio->toggleOpenMenu(Panel::shortcuts);
  };

  // The help menu's entry and the help's problems page open the report as the user's own.
  const auto openBugReport = [app] {
    if (!app || !app->document().texts()) return;
    startDetached(showBugReportDialog(app->dialogContext(), *app->document().texts(), true));
  };

  appCommands().openHelp = openHelp;
  // The command above returns its task to the caller; these actions return nothing, so they start
  // it detached.
  frame.setHelpActions({.openHelp = [openHelp] { startDetachedCall(openHelp); },
                        .toggleShortcuts = toggleShortcuts,
                        .openBugReport = openBugReport});

  auto* shell = frame.findChild<WorkspaceShell*>();
  // Without a shell the command and the menu actions are already in place, and just the two side
  // panels are left out.
  if (!shell) return;
  StudioHelpHooks hooks;
  hooks.texts = texts;
  hooks.closeMenus = [studio] {
    if (studio) studio->closeMenus();
  };
  hooks.toggleShortcuts = toggleShortcuts;
  hooks.openFullHelp = [openHelp] { startDetachedCall(openHelp); };
  auto* popover = new StudioHelpPopover(std::move(hooks));
  shell->setSidePanel(Panel::help, popover);
  auto* card = new ShortcutCheatSheet(texts, shortcutCardRows());
  shell->setSidePanel(Panel::shortcuts, card);
  // The popover is the connection's context, so the connection ends with it; the card is a plain
  // pointer and must live as long.
  QObject::connect(&root, &AppRoot::textsChanged, popover, [popover, card] {
    popover->refresh();
    card->refresh();
  });
}

void installWelcome() {
  startupServices().showFirstRunWelcome = [](QWidget* context, UiText texts) { return showWelcomeDialog(context, std::move(texts)); };
}

}  // namespace quvrel
