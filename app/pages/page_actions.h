#pragma once

#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "kit/menu_item.h"

namespace quvrel {

class DocumentController;

// The actions on a page of the open project, as the album and the sheet or page menu list them:
// edit its layout, add after it (or at the end without a page), add a full-page or cut sheet,
// duplicate, move earlier or later, delete. A drawing project says "sheet" where an album says
// "page". Entries that cannot act are disabled.
std::vector<MenuItem> pageActions(DocumentController& document, std::optional<PageInfo> page);

}  // namespace quvrel
