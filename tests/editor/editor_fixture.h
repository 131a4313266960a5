#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "bridge/wire_reader.h"
#include "bridge/wire_writer.h"
#include "core/journal.h"
#include "editor/editor_controller.h"
#include "fake_engine_control.h"
#include "base/clock.h"

namespace quvrel::test {

// A handle argument on the wire: its address.
inline constexpr int kHandleBytes = 8;

// A success reply carrying what write puts after the action byte.
QByteArray okReply(const std::function<void(bridge::WireWriter&)>& write = {});
// An error reply with the engine's text.
QByteArray errorReply(const QString& text);
QByteArray uint32Reply(quint32 value);
QByteArray boolReply(bool value);
QByteArray textListReply(const QStringList& texts);
// The engine's view of an upright sheet at the zoom, its origin at (tx, ty) on the canvas.
QByteArray viewReply(double zoom, double tx, double ty);
QByteArray layersReply(const QList<LayerInfo>& layers);
QByteArray tilesReply(const QList<Tile>& tiles);

LayerInfo layer(quint32 id, bool locked = false, bool hasMask = false);
BrushSettings brush(const QString& id, double size);

// An editor over a scripted sheet: brushes "pinceau", "crayon", "stylo", "plume", "feutre",
// "fusain", "lettrage" and "gomme" (sizes 10, 11, …), a 256 by 256 canvas of 64-pixel tiles, the
// layers of layersOnStart, no lettering items, an untouched history. Timers are hand-driven and
// the journal is a private one.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeEngine& fake() { return processFakeEngine(); }
  std::unique_ptr<EditorController> makeEditor();
  // The same, once its start-up thumbnail refresh has run; its calls are forgotten.
  std::unique_ptr<EditorController> settledEditor();
  // Ids of the calls recorded since the last clearCalls, in order.
  QList<int> callIds() const;
  int countCalls(int id) const;
  QList<FakeCall> callsOf(int id) const;
  // Answers the oldest asynchronous call of the id since the last clearCalls that has no answer
  // yet; false when none waits.
  bool answerAsync(int id, const QByteArray& reply);
  // The record an engine call sent after its drawing session.
  template <typename Record>
  static Record sentRecord(const FakeCall& call) {
    bridge::WireReader reader(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()) + kHandleBytes,
                              call.bytes.size() - kHandleBytes);
    return Record::decode(reader);
  }
  // Forgets the recorded calls but keeps the scripted replies.
  void clearCalls();
  // Entries written to the journal so far.
  QList<JournalEntry> journalEntries();

  static const QStringList& brushIds();
  QList<LayerInfo> layersOnStart{layer(1)};
  ManualClock timers;
  std::unique_ptr<ScopedClock> scopedTimers;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  int callsSeen = 0;
  QSet<std::int64_t> answeredPorts;
};

}  // namespace quvrel::test
