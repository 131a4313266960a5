/*
 * Keeps one temporary folder per process and hands out its path and uniquely named subfolders; the
 * folder is removed with everything inside when static objects are destroyed.
 */
#include "test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace quvrel::test {

namespace {
QTemporaryDir& homeDir() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quvrel-test-XXXXXX"));
  return dir;
}
}  // namespace

QString testHome() { return homeDir().path(); }

QString freshDir(const QString& hint) {
  const QString path = testHome() + QStringLiteral("/") + hint + QStringLiteral("-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  QDir().mkpath(path);
  return path;
}

}  // namespace quvrel::test
