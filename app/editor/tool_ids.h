#pragma once

#include <QString>

namespace quvrel {

// The tools that are not brushes: they paint nothing, so no brush is pushed for them. The lists
// are the tool catalogue's.
bool isNonBrushToolId(const QString& id);
bool isEraserToolId(const QString& id);     // "gomme", "gommeDouce"
bool isSelectionToolId(const QString& id);  // "selRect", "selLasso"
bool isLetteringToolId(const QString& id);  // "bulle", "texte"
// Brushes imported from brush files carry ids beginning with "imp:".
bool isImportedBrushId(const QString& id);

}  // namespace quvrel
