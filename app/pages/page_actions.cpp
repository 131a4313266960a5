/*
 * Builds the menu of a page from the state the document is in at that moment. Each action is
 * wrapped so that it runs later as a detached coroutine on the controller, and is replaced by an
 * empty function when its condition does not hold. The list is a snapshot: page, index and
 * conditions are fixed when it is built, so it has to be built again after the pages change.
 */
#include "pages/page_actions.h"

#include <QPointer>

#include "base/async.h"
#include "core/document_controller.h"
#include "core/page_list.h"
#include "pages/page_commands.h"

namespace quvrel {

namespace {

// Starts a change of the page list; the controller may go meanwhile.
template <typename Change>
std::function<void()> start(DocumentController& document, Change change) {
  // Checked twice, at the click and again when the coroutine body begins, as the controller may be
  // gone by either point. The change is called there and not here, so building the menu starts
  // nothing.
  QPointer<DocumentController> target(&document);
  return [target, change] {
    if (target) startDetachedCall([target, change]() -> QCoro::Task<> {
      if (!target) co_return;
      auto running = change(*target);
      co_await std::move(running);
    });
  };
}

// Adds a sheet cut into panels after the page, then opens the new one in the page editor.
QCoro::Task<> addCutSheet(QPointer<DocumentController> document, std::optional<PageInfo> after) {
  if (!document) co_return;
  auto adding = document->addPage(after, false);
  const std::optional<quint64> added = co_await std::move(adding);
  // The controller may have gone during the wait, and no id means that no page was added. The id
  // is then looked up because openPageLayout() takes the whole PageInfo.
  if (!document || !added) co_return;
  const std::optional<PageInfo> page = document->pageById(added);
  if (!page) co_return;
  auto opening = openPageLayout(*document, *page);
  co_await std::move(opening);
}

}  // namespace

std::vector<MenuItem> pageActions(DocumentController& document, std::optional<PageInfo> page) {
  const bool open = document.project().has_value();
  const bool drawing = document.isDrawing();
  const QList<PageInfo> pages = document.pages();
  // Stays -1 without a page, or if the page is not found in the list, which turns both moves off
  // below.
  const int index = page ? pageIndexOf(pages, page->id) : -1;
  // The four texts that read "sheet" in a drawing project.
  const auto worded = [&](const char* key) {
    // In a drawing project "page_duplicate" is looked up as "sheet_duplicate", so each key passed
    // here needs a "sheet_" twin in the texts.
    QString name = QString::fromLatin1(key);
    if (drawing) name.replace(QStringLiteral("page_"), QStringLiteral("sheet_"));
    return document.text(name);
  };
  const auto entry = [](QString label, const char* icon, std::function<void()> action) {
    return MenuItem{.label = std::move(label), .icon = QString::fromLatin1(icon), .action = std::move(action)};
  };
  // The action is built even when it is then dropped, so it must not read *page before it runs.
  const auto when = [](bool enabled, std::function<void()> action) { return enabled ? std::move(action) : std::function<void()>(); };

  std::vector<MenuItem> items;
  items.push_back(entry(document.text(QStringLiteral("pe_edit_page")), "ciseaux",
                        when(bool(page), start(document, [page](DocumentController& d) { return openPageLayout(d, *page); }))));
  items.push_back(MenuItem::separatorItem());
  items.push_back(entry(worded(page ? "page_add_after" : "page_add"), "plus",
                        when(open, start(document, [page](DocumentController& d) { return d.addPage(page, std::nullopt); }))));
  if (drawing) {
    QPointer<DocumentController> target(&document);
    items.push_back(entry(document.text(QStringLiteral("sheet_add_cut")), "formes",
                          when(open, [target, page] { startDetached(addCutSheet(target, page)); })));
  } else {
    items.push_back(entry(document.text(QStringLiteral("page_add_sheet")), "image",
                          when(open, start(document, [page](DocumentController& d) { return d.addPage(page, true); }))));
  }
  items.push_back(entry(worded("page_duplicate"), "copier",
                        when(bool(page) && open, start(document, [page](DocumentController& d) { return d.duplicatePage(*page); }))));
  // With three pages, index 0 can only move later, index 2 only earlier, and index 1 both ways.
  items.push_back(entry(document.text(QStringLiteral("page_move_earlier")), "retour",
                        when(index >= 1, start(document, [page, index](DocumentController& d) { return d.movePageTo(*page, index - 1); }))));
  items.push_back(entry(document.text(QStringLiteral("page_move_later")), "suivant",
                        when(index >= 0 && index < pages.size() - 1,
                             start(document, [page, index](DocumentController& d) { return d.movePageTo(*page, index + 1); }))));
  items.push_back(MenuItem::separatorItem());
  // Needs a second page, so this entry cannot remove the last one.
  MenuItem remove = entry(worded("page_delete"), "vider",
                          when(bool(page) && pages.size() >= 2, start(document, [page](DocumentController& d) { return d.deletePage(*page); })));
  remove.danger = true;
  items.push_back(std::move(remove));
  return items;
}

}  // namespace quvrel
