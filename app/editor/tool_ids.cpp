#include "editor/tool_ids.h"

#include <QStringList>

namespace quvrel {

bool isNonBrushToolId(const QString& id) {
  static const QStringList tools{QStringLiteral("curseur"), QStringLiteral("pot"),      QStringLiteral("pipette"),
                                 QStringLiteral("degrade"), QStringLiteral("selRect"),  QStringLiteral("selLasso"),
                                 QStringLiteral("bulle"),   QStringLiteral("texte")};
  return tools.contains(id);
}

bool isEraserToolId(const QString& id) { return id == QLatin1String("gomme") || id == QLatin1String("gommeDouce"); }
bool isSelectionToolId(const QString& id) { return id == QLatin1String("selRect") || id == QLatin1String("selLasso"); }
bool isLetteringToolId(const QString& id) { return id == QLatin1String("bulle") || id == QLatin1String("texte"); }
bool isImportedBrushId(const QString& id) { return id.startsWith(QLatin1String("imp:")); }

}  // namespace quvrel
