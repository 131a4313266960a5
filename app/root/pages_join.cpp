#include "root/pages_join.h"

#include <QPointer>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "editor/editor_controller.h"
#include "pages/page_commands.h"
#include "pages/page_editor.h"
#include "pages/page_screen.h"
#include "workspace/document_frame.h"
#include "workspace/menu_help.h"

namespace quvrel {

namespace {

// Undo and redo of the screen shown: the drawing's history in the studio, the page history on
// the page screen (while its editor is there); disabled elsewhere.
std::vector<MenuEntry> historyEntries(DocumentController& document, EditorController* studio, PageScreen* pages,
                                      const UiText& texts) {
  std::function<void()> undo, redo;
  if (document.screen() == Screen::studio && studio) {
    QPointer<EditorController> editor(studio);
    if (studio->canUndo()) undo = [editor] { if (editor) editor->undo(); };
    if (studio->canRedo()) redo = [editor] { if (editor) editor->redo(); };
  } else if (document.screen() == Screen::page && document.project() && pages && pages->editor()) {
    QPointer<PageEditor> editor(pages->editor());
    if (editor->state().canUndo()) undo = [editor] { if (editor) editor->state().undo(); };
    if (editor->state().canRedo()) redo = [editor] { if (editor) editor->state().redo(); };
  }
  return {textMenuEntry(texts, "menu_undo", "annuler", "Ctrl+Z", std::move(undo)),
          textMenuEntry(texts, "menu_redo", "refaire", "Ctrl+Shift+Z", std::move(redo)), MenuEntry::separatorItem()};
}

// The page the sheet or page menu acts on: the one in the page editor, else the open panel's,
// else (nothing of the project open yet) the project's first.
std::optional<PageInfo> menuPage(const DocumentController& document) {
  if (!document.project()) return std::nullopt;
  if (document.screen() == Screen::page) return document.pageById(document.pageInEditor());
  if (const auto page = document.pageById(document.currentPage())) return page;
  const QList<PageInfo> pages = engineProjectInfo(*document.project()).pages;
  return pages.isEmpty() ? std::nullopt : std::optional<PageInfo>(pages.first());
}

}  // namespace

void joinPages(AppRoot& root, DocumentFrame& frame, EditorController& editor) {
  QPointer<DocumentController> document(&root.document());
  QPointer<EditorController> studio(&editor);
  QPointer<PageScreen> pages(frame.findChild<PageScreen*>());
  const auto texts = [document, studio]() -> UiText {
    if (document && document->texts()) return *document->texts();
    return studio ? studio->texts() : UiText();
  };

  const auto pageMenu = [document, texts]() -> std::vector<MenuEntry> {
    if (!document) return {};
    std::function<void()> edit;
    if (const std::optional<PageInfo> page = menuPage(*document))
      edit = [document, page = *page] {
        if (document) startDetached(openPageLayout(*document, page));
      };
    return {textMenuEntry(texts(), "pe_edit_page", "ciseaux", "", std::move(edit))};
  };
  frame.setMenuEntries(QStringLiteral("menu_sheet"), pageMenu);
  frame.setMenuEntries(QStringLiteral("menu_page"), pageMenu);

  auto rest = frame.menuEntries(QStringLiteral("menu_edit"));
  frame.setMenuEntries(QStringLiteral("menu_edit"), [document, studio, pages, texts, rest]() -> std::vector<MenuEntry> {
    if (!document) return rest ? rest() : std::vector<MenuEntry>{};
    std::vector<MenuEntry> entries = historyEntries(*document, studio.data(), pages.data(), texts());
    if (rest)
      for (MenuEntry& entry : rest()) entries.push_back(std::move(entry));
    return entries;
  });
}

}  // namespace quvrel
