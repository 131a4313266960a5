#include "root/pages_join.h"

#include <QPointer>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/document_controller.h"
#include "editor/editor_controller.h"
#include "core/panel_order.h"
#include "pages/page_actions.h"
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

QCoro::Task<> openNeighbour(QPointer<DocumentController> document, int step) {
  if (!document) co_return;
  auto moving = openNeighbourPanel(*document, step);
  co_await std::move(moving);
}

QCoro::Task<> savePageAndBack(QPointer<DocumentController> document) {
  if (!document) co_return;
  auto saving = savePageAndRefresh(*document);
  co_await std::move(saving);
}

// The page the sheet or page menu acts on: the one in the page editor, in the studio the open panel's,
// else (nothing of the project open yet) the project's first.
std::optional<PageInfo> menuPage(const DocumentController& document) {
  if (!document.project()) return std::nullopt;
  if (document.screen() == Screen::page) return document.pageById(document.pageInEditor());
  // In the studio, the page of the open panel, whatever page a change last selected.
  if (document.screen() == Screen::studio && document.currentPanel())
    for (const PageInfo& page : engineProjectInfo(*document.project()).pages)
      for (const PanelInfo& panel : page.panels)
        if (panel.id == *document.currentPanel()) return page;
  if (const auto page = document.pageById(document.currentPage())) return page;
  const QList<PageInfo> pages = engineProjectInfo(*document.project()).pages;
  return pages.isEmpty() ? std::nullopt : std::optional<PageInfo>(pages.first());
}

// Cut, copy, paste, select all and deselect: the drawing's, in the studio only.
std::vector<MenuEntry> selectionEntries(DocumentController& document, EditorController* studio, const UiText& texts) {
  std::function<void()> cut, copy, paste, all, none;
  if (document.screen() == Screen::studio && studio) {
    QPointer<EditorController> editor(studio);
    const auto run = [editor](void (EditorController::*command)()) {
      return [editor, command] { if (editor) (editor.data()->*command)(); };
    };
    if (studio->hasSelection()) {
      cut = [editor] { if (editor) editor->copyOrCutSelection(true); };
      copy = [editor] { if (editor) editor->copyOrCutSelection(false); };
      none = run(&EditorController::dropSelection);
    }
    if (studio->canPaste()) paste = run(&EditorController::pasteClipboard);
    all = run(&EditorController::selectAll);
  }
  return {textMenuEntry(texts, "menu_cut", "ciseaux", "Ctrl+X", std::move(cut)),
          textMenuEntry(texts, "menu_copy", "copier", "Ctrl+C", std::move(copy)),
          textMenuEntry(texts, "menu_paste", "coller", "Ctrl+V", std::move(paste)),
          textMenuEntry(texts, "menu_select_all", "toutSelectionner", "Ctrl+A", std::move(all)),
          textMenuEntry(texts, "menu_deselect", "", "Esc", std::move(none)),
          MenuEntry::separatorItem()};
}

// Back to the sheets or the album, the previous and next sheet or panel, and the crop to the
// selection; a separator then leads to the page actions.
std::vector<MenuEntry> sheetNavigationEntries(DocumentController& document, EditorController* studio, const UiText& texts) {
  const bool drawing = document.isDrawing();
  const bool inStudio = document.screen() == Screen::studio;
  QPointer<DocumentController> target(&document);
  std::function<void()> back, previous, next, crop;
  if (inStudio && document.currentPanel()) {
    back = [target] { if (target) startDetached(target->backToAlbum()); };
    const auto step = [target](int by) {
      return [target, by] { startDetached(openNeighbour(target, by)); };
    };
    previous = step(-1);
    next = step(+1);
  } else if (document.screen() == Screen::page) {
    back = [target] { if (target) startDetached(savePageAndBack(target)); };
  }
  if (inStudio && studio && studio->hasSelection()) {
    QPointer<EditorController> editor(studio);
    crop = [editor] { if (editor) editor->cropToSelection(); };
  }
  return {textMenuEntry(texts, drawing ? "menu_back_sheets" : "menu_back_album", "livre", "", std::move(back)),
          textMenuEntry(texts, drawing ? "menu_prev_sheet" : "menu_prev_panel", "retour", "Alt+←", std::move(previous)),
          textMenuEntry(texts, drawing ? "menu_next_sheet" : "menu_next_panel", "suivant", "Alt+→", std::move(next)),
          MenuEntry::separatorItem(),
          textMenuEntry(texts, "menu_crop_selection", "recadrer", "", std::move(crop)),
          MenuEntry::separatorItem()};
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

  const auto pageMenu = [document, studio, texts]() -> std::vector<MenuEntry> {
    if (!document) return {};
    std::vector<MenuEntry> entries = sheetNavigationEntries(*document, studio.data(), texts());
    for (MenuEntry& entry : pageActions(*document, menuPage(*document))) entries.push_back(std::move(entry));
    return entries;
  };
  // Alt+arrows move through the album's panels as the menu's previous and next do.
  appCommands().movePanel = [document](int step) { return openNeighbour(document, step); };
  frame.setMenuEntries(QStringLiteral("menu_sheet"), pageMenu);
  frame.setMenuEntries(QStringLiteral("menu_page"), pageMenu);

  auto rest = frame.menuEntries(QStringLiteral("menu_edit"));
  frame.setMenuEntries(QStringLiteral("menu_edit"), [document, studio, pages, texts, rest]() -> std::vector<MenuEntry> {
    if (!document) return rest ? rest() : std::vector<MenuEntry>{};
    std::vector<MenuEntry> entries = historyEntries(*document, studio.data(), pages.data(), texts());
    for (MenuEntry& entry : selectionEntries(*document, studio.data(), texts())) entries.push_back(std::move(entry));
    if (rest)
      for (MenuEntry& entry : rest()) entries.push_back(std::move(entry));
    return entries;
  });

  // Leaving the studio for the album or home closes the pages panel.
  QObject::connect(document, &DocumentController::changed, studio, [document, studio] {
    if (!document || !studio) return;
    if (document->screen() == Screen::album || document->screen() == Screen::home) studio->closePagesPanel();
  });
}

}  // namespace quvrel
