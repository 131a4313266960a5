/*
 * Maps named secrets to prefixed keys in the engine's key-value store; a write lets exceptions
 * through, while a read swallows them.
 */
#include "cloud/cloud_secrets.h"

#include "bridge/engine_calls.h"

namespace quvrel {

namespace {
QString secretKey(const QString& name) { return QStringLiteral("cloud.") + name; }
}  // namespace

void storeCloudSecret(const QString& name, const QString& value) { engineKeyValuePut(secretKey(name), value); }

QString readCloudSecret(const QString& name) {
  try {
    return engineKeyValueGet(secretKey(name));
  } catch (...) {
    return QString();
  }
}

}  // namespace quvrel
