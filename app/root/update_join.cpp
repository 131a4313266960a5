/*
 * Supplies the frame's about action, which opens the about box and passes it a factory for the
 * update section.
 */
#include "root/update_join.h"

#include <QPointer>

#include "base/async.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "settings/update_dialog.h"
#include "workspace/document_frame.h"
#include "workspace/menu_help.h"

namespace quvrel {

void joinUpdates(AppRoot& root, DocumentFrame& frame) {
  QPointer<AppRoot> app(&root);
  QPointer<DocumentFrame> host(&frame);
  HelpMenuActions actions;
  actions.openAbout = [app, host] {
    if (!app || !host || !app->document().texts()) return;
    // Read when the action runs, not at the join, so the box speaks the language in use by then.
    const UiText texts = *app->document().texts();
    const QString version = QString::fromUtf8(kAppVersion);
    startDetached(showAboutDialog(host, texts, version, [texts, version] { return newAboutUpdateSection(texts, version); }));
  };
  frame.setHelpActions(std::move(actions));
}

}  // namespace quvrel
