/*
 * Flattens the project's pages into one list of panels, finds the open one and opens the one a
 * step away. The list is rebuilt on each call, so it follows page changes.
 */
#include "core/panel_order.h"

#include <QList>

#include <utility>

#include "bridge/engine_calls.h"
#include "core/document_controller.h"

namespace quvrel {

QCoro::Task<> openNeighbourPanel(DocumentController& document, int step) {
  if (!document.project() || !document.currentPanel()) co_return;
  QList<std::pair<PageInfo, PanelInfo>> order;
  for (const PageInfo& page : engineProjectInfo(*document.project()).pages)
    for (const PanelInfo& panel : page.panels) order.append({page, panel});
  qsizetype at = -1;
  for (qsizetype i = 0; i < order.size(); ++i)
    if (order[i].second.id == *document.currentPanel()) at = i;
  // With five panels, step 1 from index 4 gives 5 and stops.
  if (at < 0 || at + step < 0 || at + step >= order.size()) co_return;
  auto opening = document.openPanel(order[at + step].first, order[at + step].second);
  co_await std::move(opening);
}

}  // namespace quvrel
