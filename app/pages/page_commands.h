#pragma once

#include <QCoroTask>

#include "bridge/engine_records.h"

namespace quvrel {

class DocumentController;

// The page editor's ways in and out, over the document controller.
// Saves and closes the open panel, then opens the page editor on the page.
QCoro::Task<> openPageLayout(DocumentController& document, PageInfo page);
// Saves the page and, once saved, goes back to the album (to the page's first panel while the
// window has no album screen); false when the save failed.
QCoro::Task<bool> savePageAndRefresh(DocumentController& document);
// Saves the page and, once saved, opens the panel in the drawing workspace.
QCoro::Task<bool> savePageAndOpenPanel(DocumentController& document, PageInfo page, PanelInfo panel);

}  // namespace quvrel
