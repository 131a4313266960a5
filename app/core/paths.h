#pragma once

#include <QString>
#include <QStringList>

namespace quvrel {

// Joins path pieces with the platform's separator, without doubling separators.
QString joinPath(const QStringList& parts);
template <typename... T>
QString joinPath(const QString& first, const T&... rest) {
  return joinPath(QStringList{first, QString(rest)...});
}

// The per-user folder of the application's state files ("preferences.json", "logs", …); created
// when missing.
QString appSupportDir();

// The user's Documents folder.
QString documentsDir();

// The user's home folder: USERPROFILE when set, else the system's home.
QString homeDir();

// "~" or "~/…" expanded to the home folder; other paths unchanged.
QString expandHome(const QString& path);

// Path identity: case-insensitive on Windows, exact elsewhere; separators are normalised.
bool samePath(const QString& a, const QString& b);
QString pathIdentityKey(const QString& path);

}  // namespace quvrel
