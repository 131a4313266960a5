// The home and album screens join the window: both registered as its screens, the album's
// actions reaching the page side.
#include "root/home_join.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "base/async.h"
#include "cloud/cloud_shelf.h"
#include "cloud/project_cloud_badge.h"
#include "cloud/cloud_sync_service.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/screens.h"
#include "home/album_screen.h"
#include "home/export_dialog.h"
#include "home/home_screen.h"
#include "pages/page_actions.h"
#include "pages/page_commands.h"
#include "root/notes_join.h"

namespace quvrel {

namespace {

// An action that exists only while the screen it opens is built.
std::function<void()> whenBuilt(Screen screen, QPointer<DocumentController> document, void (DocumentController::*open)()) {
  // Checked once, when the actions are made, not at the click: an empty function means that no
  // builder was registered for the screen by then.
  if (!screenBuilder(screen)) return {};
  return [document, open] {
    if (document) (document.data()->*open)();
  };
}

// The home screen with the cloud shelf in its place under the recent projects and each recent
// card's cloud status.
QWidget* buildHome(AppRoot& root) {
  setRecentCardBadge([](const QString& path, const UiText& texts, QWidget* parent) -> QWidget* {
    // The service is looked up for each card; while there is none, the card gets no badge.
    return cloudSyncService() ? newProjectCloudBadge(path, texts, parent, cloudSyncService()) : nullptr;
  });
  auto* home = new HomeScreen(root.document());
  // A home screen without a slot is still returned, just without the shelf.
  if (QVBoxLayout* slot = home->cloudShelfSlot()) {
    QPointer<HomeScreen> screen(home);
    slot->addWidget(new CloudShelf(root.document().texts().value_or(UiText()),
                                   [screen](QString path) -> QCoro::Task<> {
                                     // A path from the shelf takes the same way as a click on a
                                     // recent project, and is dropped if the home screen is gone.
                                     if (screen) screen->openRecent(path);
                                     co_return;
                                   },
                                   cloudSyncService()));
  }
  return home;
}

// Both constants are built during static initialization, where the order against statics of other
// files is not fixed. The lookup in whenBuilt therefore waits until an album screen is built.
const ScreenRegistration homeRegistered{Screen::home, buildHome};
const ScreenRegistration albumRegistered{Screen::album, [](AppRoot& root) -> QWidget* {
                                           // The notes board opens over the album screen's own window.
                                           auto shownIn = std::make_shared<QPointer<QWidget>>();
                                           AlbumActions actions = albumActions(root.document());
                                           QPointer<DocumentController> document(&root.document());
                                           // Replaces the openNotes set by albumActions, which
                                           // depends on a registered notes screen. This one is
                                           // present in either case and decides at the click
                                           // whether it can open the board.
                                           actions.openNotes = [document, shownIn] {
                                             if (!document || !*shownIn) return;
                                             // The opener is empty when no project is open, so it
                                             // is tested before the call.
                                             if (auto open = notesBoardOpener(*document, shownIn->data())) open();
                                           };
                                           // The actions are moved into the constructor before the
                                           // screen's address exists. openNotes therefore shares
                                           // the pointer cell with this function, which fills it
                                           // right after; until then a call returns early.
                                           auto* screen = new AlbumScreen(root.document(), std::move(actions));
                                           *shownIn = screen;
                                           return screen;
                                         }};

}  // namespace

AlbumActions albumActions(DocumentController& controller) {
  // Each action keeps a guarded pointer, since the screen holding the actions may outlive the
  // controller; a late click then does nothing.
  QPointer<DocumentController> document(&controller);
  AlbumActions actions;
  actions.back = [document] {
    // The actions return nothing while the controller's work is a coroutine, so the task is
    // started detached and the click does not wait for it.
    if (document) startDetached(document->goHome());
  };
  actions.openPanel = [document](const PageInfo& page, const PanelInfo& panel) {
    if (document) startDetached(document->openPanel(page, panel));
  };
  actions.openPageEditor = [document](const PageInfo& page) {
    if (document) startDetached(openPageLayout(*document, page));
  };
  actions.pageMenu = [document](const PageInfo& page) -> std::vector<MenuItem> {
    // An empty list stands for no menu entries once the controller is gone.
    if (!document) return {};
    return pageActions(*document, page);
  };
  actions.addPage = [document] {
    if (!document) return;
    startDetachedCall([document]() -> QCoro::Task<> {
      if (!document) co_return;
      auto adding = document->addPage(std::nullopt, std::nullopt);
      co_await std::move(adding);
    });
  };
  actions.movePage = [document](const PageInfo& page, int index) {
    if (document) startDetached(document->movePageTo(page, index));
  };
  actions.selectSheet = [document](std::optional<quint64> sheet) {
    if (document) document->selectPage(sheet);
  };
  // These three are empty functions when their screen has no builder, unlike the actions above,
  // which are set in every case. The album's registration puts its own openNotes over the one made
  // here.
  actions.openStory = whenBuilt(Screen::story, document, &DocumentController::openStory);
  actions.openCast = whenBuilt(Screen::cast, document, &DocumentController::openCast);
  actions.openNotes = whenBuilt(Screen::notes, document, &DocumentController::openNotes);
  actions.openExport = [document] {
    // The root is looked up at the click because this function is given the controller alone; it
    // supplies the window context for the dialog.
    if (AppRoot* root = AppRoot::current(); document && root) startDetached(openExportDialog(*document, root->dialogContext()));
  };
  return actions;
}

}  // namespace quvrel
