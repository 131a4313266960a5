#pragma once

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <memory>

#include "await_task.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "cloud/cloud_connection.h"
#include "cloud_fixture.h"
#include "fake_browser.h"
#include "fake_own_service.h"
#include "private_keyring.h"
#include "test_env.h"

namespace quvrel::test {

// The real engine with its credential store in a private keyring, and a fake makers' service that
// the engine's base address points at (QUVREL_SERVICE_URL, honoured under the test mode).
class OwnServiceTest : public CloudTest {
 protected:
  static void SetUpTestSuite() {
    keyringReady = PrivateKeyring::start();
    if (keyringReady && !EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }

  void SetUp() override {
    CloudTest::SetUp();
    ASSERT_TRUE(keyringReady) << PrivateKeyring::failure().toStdString();
    service = std::make_unique<FakeOwnService>();
    qputenv("QUVREL_SERVICE_URL", service->baseUrl().toUtf8());
    signOutOfOwnService();
  }

  void TearDown() override {
    signOutOfOwnService();
    qunsetenv("QUVREL_SERVICE_URL");
    service.reset();
    CloudTest::TearDown();
  }

  // A whole sign-in through the browser and the loopback; the requests it made are forgotten.
  void signIn() {
    FakeBrowser browser;
    awaitTask(signInToOwnService(browser.opener(), [](bool ok) { return QString::number(ok); }));
    service->server().clearRequests();
  }

  // Every file under the folder whose bytes hold the text.
  static QStringList filesHolding(const QString& folder, const QByteArray& text) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found << file.fileName();
    }
    return found;
  }

  static inline bool keyringReady = false;
  std::unique_ptr<FakeOwnService> service;
};

}  // namespace quvrel::test
