#pragma once

#include <QString>

#include <functional>

namespace quvrel {

// Where the kit sends its expected, harmless failures (a missing icon, an unreadable tip) at the
// journal's warn level. Until the journal installs a sink they are printed.
using KitWarningSink = std::function<void(const QString& tag, const QString& message)>;
void setKitWarningSink(KitWarningSink sink);
void kitWarn(const QString& tag, const QString& message);

}  // namespace quvrel
