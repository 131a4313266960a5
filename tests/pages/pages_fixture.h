#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <set>

#include "base/clock.h"
#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "bridge/wire_reader.h"
#include "bridge/wire_writer.h"
#include "core/journal.h"
#include "fake_engine_control.h"

namespace quvrel::test {

// A handle argument on the wire: its address.
inline constexpr int kHandleBytes = 8;
inline constexpr quint64 kProject = 0x1000;
inline constexpr quint64 kPage = 7;
inline constexpr quint64 kLeftPanel = 11;
inline constexpr quint64 kRightPanel = 12;

// The page screens over the recording fake engine. The project is an album of one 200 × 200 mm
// page (number 3; margins 10, gutter 4) with two panels side by side, (10, 10)–(98, 190) and
// (102, 10)–(190, 190); nothing to undo or redo; the layout catalogue "grid6" and "splash".
// Timers are hand-driven and the journal is a private one.
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static FakeEngine& fake();
  static QByteArray okReply(const std::function<void(bridge::WireWriter&)>& write = {});
  static QByteArray errorReply(const QString& text);
  static QByteArray boolReply(bool value);
  static QByteArray infoReply(const ProjectInfo& info);
  static ProjectInfo album();
  static PanelInfo panel(quint64 id, double x0, double y0, double x1, double y1);
  ProjectHandle project() const;
  // Answers every later read of the project descriptor with this one.
  void setInfo(const ProjectInfo& info);

  QList<int> callIds() const;  // since the last clearCalls
  QList<FakeCall> callsOf(int id) const;
  void clearCalls();
  // Answers the oldest unanswered asynchronous call of the id (running the event loop until one
  // comes); false when none came.
  bool answerAsync(int id, const QByteArray& reply);
  QList<JournalEntry> journalEntries();

  // The arguments a project call sent after its handle.
  static bridge::WireReader argumentsOf(const FakeCall& call);

  ManualClock timers;
  std::unique_ptr<ScopedClock> scopedTimers;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  int callsSeen = 0;
  std::set<std::int64_t> answeredPorts;
};

}  // namespace quvrel::test
