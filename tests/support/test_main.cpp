// Test entry: points every user folder at a private temporary home, starts a QApplication on the
// offscreen platform (unless told otherwise), then runs the GoogleTest cases.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "test_env.h"

int main(int argc, char** argv) {
  const QByteArray home = quvrel::test::testHome().toUtf8();
  for (const char* sub : {"", "/.local/share", "/.config", "/.cache", "/Documents"})
    QDir().mkpath(QString::fromUtf8(home + sub));
  qputenv("HOME", home);
  qputenv("USERPROFILE", home);
  qputenv("XDG_DATA_HOME", home + "/.local/share");
  qputenv("XDG_CONFIG_HOME", home + "/.config");
  qputenv("XDG_CACHE_HOME", home + "/.cache");
  qputenv("QV_NO_UPDATES", "1");
  qputenv("QUVREL_TEST_MODE", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  ::testing::InitGoogleMock(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Quvrel"));
  QApplication::setApplicationName(QStringLiteral("Quvrel"));
  return RUN_ALL_TESTS();
}
