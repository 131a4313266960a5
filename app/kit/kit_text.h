#pragma once

#include <QString>

namespace quvrel {

// The kit's look-up of its own text keys in the application table of a language ("fr" unless
// told otherwise); a missing key shows the key itself.
QString kitText(const QString& key);
void setKitLanguage(const QString& language);

}  // namespace quvrel
