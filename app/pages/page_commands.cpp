#include "pages/page_commands.h"

#include <QPointer>

#include "core/document_controller.h"
#include "core/screens.h"

namespace quvrel {

QCoro::Task<> openPageLayout(DocumentController& document, PageInfo page) {
  QPointer<DocumentController> target(&document);
  auto saving = document.savePanel();
  const bool saved = co_await std::move(saving);
  if (!saved || !target) co_return;
  // The page's panels may change shape: none of them stays open in the drawing workspace.
  target->closePanel();
  target->openPageEditor(page);
}

QCoro::Task<bool> savePageAndRefresh(DocumentController& document) {
  QPointer<DocumentController> target(&document);
  auto saving = document.savePage();
  const bool saved = co_await std::move(saving);
  if (!saved || !target) co_return saved;
  // While the window has no album screen, the way back is the page's first panel, as opening the
  // project does; the drawing workspace would otherwise show no panel of the project.
  if (!screenBuilder(Screen::album)) {
    if (const std::optional<PageInfo> page = target->pageById(target->pageInEditor());
        page && !page->panels.isEmpty()) {
      auto opening = target->openPanel(*page, page->panels.first());
      co_await std::move(opening);
      co_return true;
    }
  }
  auto leaving = target->backToAlbum();
  co_await std::move(leaving);
  co_return true;
}

QCoro::Task<bool> savePageAndOpenPanel(DocumentController& document, PageInfo page, PanelInfo panel) {
  QPointer<DocumentController> target(&document);
  auto saving = document.savePage();
  const bool saved = co_await std::move(saving);
  if (!saved || !target) co_return saved;
  auto opening = target->openPanel(std::move(page), std::move(panel));
  co_await std::move(opening);
  co_return true;
}

}  // namespace quvrel
