#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "base/enum_names.h"
#include "core/ui_text.h"

namespace quvrel {

// The ids of the tools and brushes that the code names; the catalogue's rows hold them all.
namespace tool_ids {
inline constexpr QLatin1String cursor{"curseur"};
inline constexpr QLatin1String pen{"stylo"};
inline constexpr QLatin1String quill{"plume"};
inline constexpr QLatin1String brush{"pinceau"};
inline constexpr QLatin1String marker{"feutre"};
inline constexpr QLatin1String pencil{"crayon"};
inline constexpr QLatin1String eraser{"gomme"};
inline constexpr QLatin1String softEraser{"gommeDouce"};
inline constexpr QLatin1String fill{"pot"};
inline constexpr QLatin1String eyedropper{"pipette"};
inline constexpr QLatin1String gradient{"degrade"};
inline constexpr QLatin1String rectangleSelection{"selRect"};
inline constexpr QLatin1String lassoSelection{"selLasso"};
inline constexpr QLatin1String bubble{"bulle"};
inline constexpr QLatin1String text{"texte"};
// Brushes imported from brush files carry ids beginning with this.
inline constexpr QLatin1String importedPrefix{"imp:"};
}  // namespace tool_ids

// What a tool does on the canvas: brushes and erasers paint, the others do their own gesture.
QUVREL_ENUM(ToolKind, "_ToolKind", brush, eraser, cursor, fill, eyedropper, gradient, rectangleSelection,
            lassoSelection, lettering)

// One built-in tool or brush. The id also names its tip picture.
struct ToolCatalogueEntry {
  QString id;
  QString family;    // the brush library's group
  QString labelKey;  // looked up in the drawing table
  QString label;     // French default; "{g}" stands for the grade
  std::optional<QString> grade{};
  bool inRail = false;
  ToolKind kind = ToolKind::brush;

  bool operator==(const ToolCatalogueEntry&) const = default;
};

// The 88 built-in tools and brushes in their fixed order, which every list built from them keeps.
const std::vector<ToolCatalogueEntry>& toolCatalogue();
// The text tool, kept outside the list; the rail shows it right after "bulle".
const ToolCatalogueEntry& textToolEntry();
// The entry of an id ("texte" included), or none.
const ToolCatalogueEntry* findCatalogueEntry(const QString& id);

// The kind of a tool id; every id the catalogue does not list as a tool is a brush (imported
// brushes too).
ToolKind toolKind(const QString& id);
// The tools that are not brushes: every other id has brush settings and is drawn by the engine.
const QStringList& nonBrushToolIds();
bool isNonBrushTool(const QString& id);
bool isEraserTool(const QString& id);     // "gomme", "gommeDouce"
bool isSelectionTool(const QString& id);  // "selRect", "selLasso"
bool isLetteringTool(const QString& id);  // "bulle", "texte"
bool isImportedBrush(const QString& id);
// The brush ids of the catalogue, in its order.
QStringList catalogueBrushIds();

// The shortcut text shown for a tool ("Shift+T"), or none.
std::optional<QString> toolShortcut(const QString& id);

// The entry's label in the current language, with "{g}" replaced by the grade (or removed).
QString catalogueEntryLabel(const ToolCatalogueEntry& entry, const UiText& texts);

// The visible name of a tool id: its catalogue label, else the name of the imported brush that
// importedName finds, else the id itself.
QString toolLabelFor(const QString& id, const UiText& texts,
                     const std::function<std::optional<QString>(const QString&)>& importedName = {});

// The rail's tools: the catalogue's rail entries whose brush the engine provides (tools that are
// not brushes always), with the text tool right after "bulle".
std::vector<ToolCatalogueEntry> railTools(const QStringList& engineBrushIds);

}  // namespace quvrel
