#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "bridge/engine_records.h"

namespace quvrel {

// The rules of the page list's changes, apart from the controller that runs them.

// The position of a page in the list by its id; -1 for none or a page not in the list.
int pageIndexOf(const QList<PageInfo>& pages, std::optional<quint64> id);
// Where a new page goes: after the given page, or at the end when none is given or the given one
// is no longer in the list (the list changed meanwhile).
int pageInsertionIndex(const QList<PageInfo>& pages, std::optional<quint64> after);
// The layout a new page takes: "splash" for a full-page sheet; else the template page's (the
// given page, else the last), the project's default, "grid6" — never "splash" by inheritance.
QString newPageLayoutName(const ProjectInfo& project, std::optional<quint64> after, bool splash);
// The preset of that name; else "grid6"; else the first; none for an empty list.
std::optional<LayoutPreset> pickLayoutPreset(const QList<LayoutPreset>& presets, const QString& name);

}  // namespace quvrel
