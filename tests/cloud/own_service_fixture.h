#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "cloud/cloud_connection.h"
#include "cloud_fixture.h"
#include "fake_browser.h"
#include "fake_own_service.h"

namespace quvrel::test {

// A fake makers' service that the engine's base address points at (QUVREL_SERVICE_URL, honoured
// under the test mode); no one is signed in at the start.
class OwnServiceTest : public EngineKeyringTest {
 protected:
  void SetUp() override {
    EngineKeyringTest::SetUp();
    if (HasFatalFailure()) return;
    service = std::make_unique<FakeOwnService>();
    qputenv("QUVREL_SERVICE_URL", service->baseUrl().toUtf8());
    signOutOfOwnService();
  }

  void TearDown() override {
    if (service) signOutOfOwnService();
    qunsetenv("QUVREL_SERVICE_URL");
    service.reset();
    EngineKeyringTest::TearDown();
  }

  // A whole sign-in through the browser and the loopback; the requests it made are forgotten.
  void signIn() {
    FakeBrowser browser;
    awaitTask(signInToOwnService(browser.opener(), [](bool ok) { return QString::number(ok); }));
    service->server().clearRequests();
  }

  std::unique_ptr<FakeOwnService> service;
};

}  // namespace quvrel::test
