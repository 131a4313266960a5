#pragma once

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

#include "await_task.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "cloud/cloud_exception.h"
#include "core/journal.h"
#include "private_keyring.h"
#include "test_env.h"

namespace quvrel::test {

// Each test gets its own journal, read back by what it checks.
class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
  }

  void TearDown() override {
    scopedJournal.reset();
    journal->waitForPendingWrites();
    journal.reset();
  }

  QList<JournalEntry> journalEntries() {
    journal->waitForPendingWrites();
    return journal->readEntries().result();
  }

  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
};

// The real engine, its credential store kept by a keyring on a private session bus.
class EngineKeyringTest : public CloudTest {
 protected:
  static void SetUpTestSuite() {
    keyringReady = PrivateKeyring::start();
    if (keyringReady && !EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }

  void SetUp() override {
    CloudTest::SetUp();
    ASSERT_TRUE(keyringReady) << PrivateKeyring::failure().toStdString();
  }

  static inline bool keyringReady = false;
};

// The CloudException the task ends with; a test failure when it ends without one.
template <typename T>
CloudException failureOf(QCoro::Task<T> task) {
  try {
    awaitTask(std::move(task));
  } catch (const CloudException& failure) {
    return failure;
  }
  ADD_FAILURE() << "the operation did not fail";
  return CloudException(CloudFailure::server, -1, QStringLiteral("no failure"));
}

// Every file under the folder whose bytes hold the text.
inline QStringList filesHolding(const QString& folder, const QByteArray& text) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found << file.fileName();
  }
  return found;
}

}  // namespace quvrel::test
