#pragma once

#include <QString>

namespace quvrel {

// The engine's credential store, under the key "cloud." + name. Secrets pass through memory
// only: never a file, the journal or an error text.

// Stores the value (the empty text forgets it); a failure of the call is passed on.
void storeCloudSecret(const QString& name, const QString& value);

// The stored value; the empty text when nothing is stored or the store cannot be reached.
QString readCloudSecret(const QString& name);

}  // namespace quvrel
