/*
 * Builds the view menu from two sources: entries made here that act on the editor, and the entries
 * the frame's menu held before the join. joinView() takes the earlier provider and installs its
 * own, which calls the earlier one on each request and weaves the two lists together. Actions,
 * ticks and texts are therefore worked out afresh each time the menu is asked for its entries.
 */
#include "root/view_join.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

#include "base/async.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/window_manager.h"
#include "editor/editor_controller.h"
#include "kit/window_controls.h"
#include "workspace/document_frame.h"

namespace quvrel {

ViewMenuParts viewMenuEntries(EditorController* editor, bool studio, const UiText& texts) {
  QPointer<EditorController> target(editor);
  const bool acts = studio && editor;
  // Outside the studio, or without an editor, an entry keeps its label but gets an empty action.
  const auto when = [acts](std::function<void()> action) { return acts ? std::move(action) : std::function<void()>(); };
  const auto zoom = [target](double factor) {
    return [target, factor] { if (target) target->zoomCentred(factor); };
  };

  MenuEntry filters = textMenuEntry(texts, "filters_menu", "oeil", "", {});
  const auto filter = [&](const char* name) {
    const QString id = QString::fromLatin1(name);
    MenuEntry entry{.label = texts.text(QStringLiteral("filter_") + id),
                    .action = when([target, id] { if (target) target->setViewFilter(id); })};
    entry.checked = editor && editor->viewFilter() == id;
    return entry;
  };
  for (const char* name : {"gris", "valeurs", "flou", "daltonien"}) filters.submenu.push_back(filter(name));
  filters.submenu.push_back(MenuEntry::separatorItem());
  filters.submenu.push_back(filter("aucun"));

  std::function<void()> fullScreen;
  if (windowControlsReady()) fullScreen = [] { startDetached(toggleFullScreen()); };
  ViewMenuParts parts;
  // The two factors are reciprocals: 1.25 x 0.8 = 1, so one step in and one step out cancel each
  // other.
  parts.view = {textMenuEntry(texts, "menu_zoom_in", "zoomPlus", "", when(zoom(1.25))),
                textMenuEntry(texts, "menu_zoom_out", "zoomMoins", "", when(zoom(0.8))),
                textMenuEntry(texts, "menu_fit", "ajuste", "0", when([target] { if (target) target->fitView(); })),
                textMenuEntry(texts, "menu_mirror", "miroir", "", when([target] { if (target) target->mirrorView(); })),
                std::move(filters),
                MenuEntry::separatorItem()};
  parts.interface = {textMenuEntry(texts, "menu_hide_ui", "", "Tab", when([target] { if (target) target->toggleInterface(); })),
                     textMenuEntry(texts, "menu_fullscreen", "ajuste", "F11", std::move(fullScreen))};
  return parts;
}

std::vector<MenuEntry> assembleViewMenu(ViewMenuParts parts, std::vector<MenuEntry> held) {
  std::vector<MenuEntry> entries = std::move(parts.view);
  // With {A, B, separator, C} held, split lands on the separator: A and B go before the interface
  // entries, the separator and C after them.
  auto split = std::find_if(held.begin(), held.end(), [](const MenuEntry& e) { return e.separator; });
  std::move(held.begin(), split, std::back_inserter(entries));
  std::move(parts.interface.begin(), parts.interface.end(), std::back_inserter(entries));
  // With no separator held, the last move adds nothing and the menu ends on this one.
  if (split == held.end()) entries.push_back(MenuEntry::separatorItem());
  std::move(split, held.end(), std::back_inserter(entries));
  return entries;
}

void joinView(AppRoot& root, DocumentFrame& frame, EditorController& editor) {
  QPointer<DocumentController> document(&root.document());
  QPointer<EditorController> studio(&editor);
  // Must be fetched before setMenuEntries() replaces it, or the entries already in the menu would
  // be lost.
  auto rest = frame.menuEntries(QStringLiteral("menu_view"));
  frame.setMenuEntries(QStringLiteral("menu_view"), [document, studio, rest]() -> std::vector<MenuEntry> {
    const UiText texts = document && document->texts() ? *document->texts() : studio ? studio->texts() : UiText();
    return assembleViewMenu(viewMenuEntries(studio.data(), document && document->screen() == Screen::studio, texts),
                            rest ? rest() : std::vector<MenuEntry>{});
  });
}

}  // namespace quvrel
