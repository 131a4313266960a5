#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>

#include "core/journal.h"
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

}  // namespace quvrel::test
