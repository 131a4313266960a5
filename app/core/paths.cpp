/*
 * Finds the user's folders and joins, expands and compares paths. The folder lookups take Qt's
 * standard location and fall back to one under homeDir() when Qt names none. samePath compares
 * keys made from the text alone, so the disk is not consulted.
 */
#include "core/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace quvrel {

QString joinPath(const QStringList& parts) {
  QString out;
  for (const QString& raw : parts) {
    if (raw.isEmpty()) continue;
    QString part = QDir::toNativeSeparators(raw);
    if (out.isEmpty()) {
      out = part;
      continue;
    }
    // Both sides of the seam lose their separators before one is put back: "a/" and "/b" meet as
    // "a/b".
    const QChar sep = QDir::separator();
    while (out.endsWith(sep) && out.size() > 1) out.chop(1);
    while (part.startsWith(sep)) part.remove(0, 1);
    out += sep + part;
  }
  return out;
}

QString appSupportDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = joinPath(homeDir(), QStringLiteral(".quvrel"));
  QDir().mkpath(dir);
  return QDir::toNativeSeparators(dir);
}

QString documentsDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty()) dir = joinPath(homeDir(), QStringLiteral("Documents"));
  return QDir::toNativeSeparators(dir);
}

QString homeDir() {
  const QString profile = qEnvironmentVariable("USERPROFILE");
  if (!profile.isEmpty()) return QDir::toNativeSeparators(profile);
  return QDir::toNativeSeparators(QDir::homePath());
}

QString expandHome(const QString& path) {
  if (path == QLatin1String("~")) return homeDir();
  // A name directly after the tilde, as in "~fox", matches neither form and stays as it is.
  if (path.startsWith(QLatin1String("~/")) || path.startsWith(QLatin1String("~\\")))
    return joinPath(homeDir(), path.mid(2));
  return path;
}

QString pathIdentityKey(const QString& path) {
  // cleanPath works on forward slashes, hence the conversion first; "a/./b/../c" and "a/c" then
  // share the key "a/c".
  QString key = QDir::cleanPath(QDir::fromNativeSeparators(path));
#ifdef Q_OS_WIN
  key = key.toCaseFolded();
#endif
  return key;
}

bool samePath(const QString& a, const QString& b) { return pathIdentityKey(a) == pathIdentityKey(b); }

}  // namespace quvrel
