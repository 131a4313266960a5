/*
 * Connects the settings dialog, the edit and view menus, the studio menu and the alert for failed
 * settings writes to the window. Most entry points end in openSettingsAt, which differs by section
 * alone. Menu entries are rebuilt by closures that read the preferences, the look and the screen
 * at that moment, so check marks and disabled entries match the current state. The join reads the
 * editor's callbacks while it runs, so returnHome has to be set before it.
 */
#include "root/settings_join.h"

#include <QPointer>

#include "core/app_preferences.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/appearance_settings.h"
#include "base/async.h"
#include "core/document_controller.h"
#include "editor/editor_controller.h"
#include "kit/appearance.h"
#include "lettering/handfont/hand_font_editor.h"
#include "lettering/handfont/hand_font_store.h"
#include "lettering/lettering_controller.h"
#include "settings/hand_fonts_dialog.h"
#include "settings/settings_screen.h"
#include "settings/settings_write_alert.h"
#include "settings/studio_menu.h"
#include "workspace/document_frame.h"
#include "workspace/menu_help.h"
#include "workspace/workspace_shell.h"

namespace quvrel {

namespace {

// Opens the settings at a section; the studio's windows can be put back while a drawing is open.
QCoro::Task<> openSettingsAt(QPointer<AppRoot> root, QPointer<EditorController> editor, SettingsSection section) {
  if (!root) co_return;
  // The settings take the studio's place in front: its menus close first.
  if (editor) editor->closeMenus();
  SettingsScreenOptions options{section, {}};
  // Outside the studio the reset stays empty, as there is no window layout in front to put back.
  if (editor && root->document().screen() == Screen::studio)
    options.resetWindowLayout = [editor] {
      if (editor) editor->resetWindowLayout();
    };
  auto showing = openSettingsDialog(root->dialogContext(), root->document(), options);
  co_await std::move(showing);
}

std::function<void()> settingsAction(QPointer<AppRoot> root, QPointer<EditorController> editor, SettingsSection section) {
  // Turns the coroutine into a plain action for menus and callbacks; the guarded pointers are
  // copied, so the action can be kept and run repeatedly.
  return [root, editor, section] { startDetached(openSettingsAt(root, editor, section)); };
}

}  // namespace

void joinSettings(AppRoot& root, DocumentFrame& frame, EditorController& editor) {
  QPointer<AppRoot> app(&root);
  QPointer<EditorController> studio(&editor);
  const auto texts = [app, studio]() -> UiText {
    if (app && app->document().texts()) return *app->document().texts();
    return studio ? studio->texts() : UiText();
  };

  appCommands().openSettings = [app, studio]() { return openSettingsAt(app, studio, SettingsSection::general); };
  // The callbacks are copied, changed in one field and set back, which keeps those that others
  // have installed.
  EditorCallbacks callbacks = editor.callbacks();
  callbacks.openAppearance = settingsAction(app, studio, SettingsSection::appearance);
  editor.setCallbacks(std::move(callbacks));

  // joinPages reads these entries through menuEntries and appends them to its own, so it has to
  // run after this function.
  frame.setMenuEntries(QStringLiteral("menu_edit"), [texts, app, studio]() -> std::vector<MenuEntry> {
    return {textMenuEntry(texts(), "menu_settings", "reglages", "Ctrl+,", settingsAction(app, studio, SettingsSection::general))};
  });
  frame.setMenuEntries(QStringLiteral("menu_view"), [texts, app, studio]() -> std::vector<MenuEntry> {
    MenuEntry dark = textMenuEntry(texts(), "dark_mode", "", "", [studio] {
      // The look is read at the click rather than when the menu was built, so the entry turns over
      // whatever is current then.
      setAppearance({.dark = !currentAppearance().dark});
      if (studio) {
        // The revision is raised before the notification, so whoever reacts to it already sees the
        // new number.
        studio->raiseCanvasRevision();
        studio->notify();
      }
    });
    dark.checked = currentAppearance().dark;
    // Taken once for this build of the menu; both the layout reset and the reference window get an
    // empty function when it is false.
    const bool inStudio = studio && app && app->document().screen() == Screen::studio;
    MenuEntry windows = textMenuEntry(texts(), "menu_windows", "calques", "", {});
    windows.submenu = windowsMenuEntries(
        texts(), AppPreferences::instance().values().hidden,
        [](StudioWindow window) {
          AppPreferences& preferences = AppPreferences::instance();
          // The flag says whether the window is hidden before the click, and so whether it should
          // show afterwards: a hidden window passes true, a visible one false.
          preferences.update({.window = std::pair{window, preferences.values().hidden.contains(window)}});
        },
        inStudio ? std::function<void()>([studio] {
          if (studio) studio->resetWindowLayout();
        })
                 : std::function<void()>());
    MenuEntry reference = textMenuEntry(texts(), "menu_reference_window", "", "R", inStudio ? std::function<void()>([studio] {
      if (studio) studio->toggleReference();
    })
                                                                                             : std::function<void()>());
    reference.checked = studio && studio->referenceShown();
    return {windows, reference, MenuEntry::separatorItem(), dark,
            textMenuEntry(texts(), "menu_appearance", "palette", "", settingsAction(app, studio, SettingsSection::appearance))};
  });

  StudioMenuHooks hooks;
  hooks.texts = texts;
  hooks.closeMenus = [studio] {
    if (studio) studio->closeMenus();
  };
  // Tested at the join, not at the click: without a returnHome callback the hook stays empty.
  if (editor.callbacks().returnHome)
    hooks.goHome = [studio] {
      if (studio) studio->goHome();
    };
  hooks.openAppearance = [studio] {
    // Goes through the callback set above, looked up at each call, so a later replacement is
    // followed too.
    if (studio && studio->callbacks().openAppearance) studio->callbacks().openAppearance();
  };
  hooks.redraw = [studio] {
    if (!studio) return;
    studio->raiseCanvasRevision();
    studio->notify();
  };
  // The shortcut card takes the menu's place.
  hooks.showShortcuts = [studio] {
    if (studio) studio->toggleOpenMenu(Panel::shortcuts);
  };
  hooks.openHandFonts = [app, studio, texts]() -> QCoro::Task<> {
    if (!app || !studio) co_return;
    // Guarded on its own, because the editor is created by the closure below, which may run after
    // the studio has gone.
    QPointer<LetteringController> lettering(&studio->lettering());
    auto showing = showHandFontsDialog(app->dialogContext(), [texts, lettering]() -> QWidget* {
      return HandFontEditor::create(HandFontStore::instance(), texts(), lettering);
    });
    co_await std::move(showing);
  };
  hooks.reloadFonts = [studio]() -> QCoro::Task<> {
    if (!studio) co_return;
    auto loading = studio->lettering().reloadFonts();
    co_await std::move(loading);
  };
  hooks.clear = [app, studio] {
    // Clearing needs a confirmation, so without the document's dialogs nothing is cleared.
    if (!app || !studio || !app->document().dialogs()) return;
    startDetached(confirmClearDrawing(*studio, *app->document().dialogs()));
  };
  // The hooks are moved into the menu here; in a frame without a shell they are simply dropped.
  if (auto* shell = frame.findChild<WorkspaceShell*>()) {
    auto* menu = new StudioMenu(std::move(hooks));
    shell->setSidePanel(Panel::menu, menu);
    // The menu is the connection's context, so its plain pointer is not used after the menu is
    // destroyed.
    QObject::connect(&editor, &EditorController::changed, menu, [menu] { menu->refresh(); });
  }

  // The frame is passed as the last argument and the context is asked for when needed, which may
  // yield null once the root is gone.
  new SettingsWriteAlert(AppPreferences::instance(), AppearanceSettings::instance(),
                         {[app]() -> QWidget* { return app ? app->dialogContext() : nullptr; }, texts}, &frame);
}

}  // namespace quvrel
