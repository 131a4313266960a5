/*
 * Sorts tool ids into families by asking the tool catalogue, except for the two selection ids and
 * the "imp:" prefix, which are compared here, case-sensitively.
 */
#include "editor/tool_ids.h"

#include "tools/tool_catalogue.h"

namespace quvrel {

bool isNonBrushToolId(const QString& id) { return isNonBrushTool(id); }
bool isEraserToolId(const QString& id) { return isEraserTool(id); }
bool isSelectionToolId(const QString& id) { return id == QLatin1String("selRect") || id == QLatin1String("selLasso"); }
bool isLetteringToolId(const QString& id) { return isLetteringTool(id); }
bool isImportedBrushId(const QString& id) { return id.startsWith(QLatin1String("imp:")); }

}  // namespace quvrel
