#pragma once

#include <QCoroTask>

namespace quvrel {

class DocumentController;

// Opens the panel before (step -1) or after (+1) the open one, in page order and then panel
// order; nothing without an open project and panel, or past either end.
QCoro::Task<> openNeighbourPanel(DocumentController& document, int step);

}  // namespace quvrel
