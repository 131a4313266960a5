/*
 * Scripts a fake engine with encoded replies and runs an EditorController against it. The reply
 * helpers all build on okReply or errorReply, which put a status byte before the payload. SetUp
 * resets the fake and installs the standing replies, so it must run before makeEditor, which adds
 * the layer list and the brush settings and then constructs the controller. The call queries read
 * the fake's log from callsSeen onward, and clearCalls moves that mark forward.
 */
#include "bridge/engine_function_ids.h"
#include "editor_fixture.h"

#include "core_test_util.h"
#include "test_env.h"

namespace quvrel::test {

// Status byte 0 marks success and the payload follows it. Without a write function the reply is
// that single byte, which suits calls that return nothing.
QByteArray okReply(const std::function<void(bridge::WireWriter&)>& write) {
  return writtenBytes(*processFakeEngine().library(), [&](bridge::WireWriter& w) {
    w.putUint8(0);
    if (write) write(w);
  });
}

// Status byte 1 marks a failure, and the text takes the place of the payload.
QByteArray errorReply(const QString& text) {
  return writtenBytes(*processFakeEngine().library(), [&](bridge::WireWriter& w) {
    w.putUint8(1);
    w.putText(text);
  });
}

QByteArray uint32Reply(quint32 value) {
  return okReply([&](bridge::WireWriter& w) { w.putUint32(value); });
}

QByteArray boolReply(bool value) {
  return okReply([&](bridge::WireWriter& w) { w.putBool(value); });
}

QByteArray textListReply(const QStringList& texts) {
  return okReply([&](bridge::WireWriter& w) {
    w.putList(QList<QString>(texts), [](bridge::WireWriter& w, const QString& t) { w.putText(t); });
  });
}

QByteArray viewReply(double zoom, double tx, double ty) {
  return okReply([=](bridge::WireWriter& w) {
    ViewState v;
    v.scale = zoom;
    // Six floats, where x maps to t[0]*x + t[2]*y + t[4] and y to t[1]*x + t[3]*y + t[5]. With
    // zoom 2 and tx 10, sheet x 5 lands at canvas x 20.
    v.transform = {float(zoom), 0, 0, float(zoom), float(tx), float(ty)};
    v.encode(w);
  });
}

QByteArray layersReply(const QList<LayerInfo>& layers) {
  return okReply([&](bridge::WireWriter& w) {
    w.putList(layers, [](bridge::WireWriter& w, const LayerInfo& l) { l.encode(w); });
  });
}

QByteArray tilesReply(const QList<Tile>& tiles) {
  return okReply([&](bridge::WireWriter& w) {
    w.putList(tiles, [](bridge::WireWriter& w, const Tile& t) { t.encode(w); });
  });
}

LayerInfo layer(quint32 id, bool locked, bool hasMask) {
  LayerInfo l;
  l.id = id;
  l.name = QStringLiteral("Calque %1").arg(id);
  l.visible = true;
  l.opacity = 1.0;
  l.blend = QStringLiteral("normal");
  l.locked = locked;
  l.hasMask = hasMask;
  return l;
}

BrushSettings brush(const QString& id, double size) {
  BrushSettings b;
  b.brush = id;
  b.size = size;
  b.opacity = 1.0;
  // The constant has its top bit set, so the cast carries the same 32 bits in the signed field:
  // opaque black.
  b.colour = qint32(0xFF000000);
  return b;
}

// The order matters: makeEditor hands out brush sizes by position in this list.
const QStringList& EditorTest::brushIds() {
  static const QStringList ids{QStringLiteral("pinceau"), QStringLiteral("crayon"),  QStringLiteral("stylo"),
                               QStringLiteral("plume"),   QStringLiteral("feutre"),  QStringLiteral("fusain"),
                               QStringLiteral("lettrage"), QStringLiteral("gomme")};
  return ids;
}

void EditorTest::SetUp() {
  FakeEngine& f = fake();
  f.reset();
  callsSeen = 0;
  answeredPorts.clear();
  scopedTimers = std::make_unique<ScopedClock>(timers);
  journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
  scopedJournal = std::make_unique<ScopedJournal>(*journal);

  const QList<Tile> noTiles;
  RawImage thumb;
  thumb.width = 2;
  thumb.height = 2;
  // Two by two pixels at four bytes each make the 16 bytes.
  thumb.pixels = QByteArray(16, char(0x7f));
  f.setStandingReply(functionId::engineBrushIds, textListReply(brushIds()));
  f.setStandingReply(functionId::engineBlendModes, textListReply({}));
  f.setStandingReply(functionId::engineScreentoneIds, textListReply({QStringLiteral("aucune")}));
  f.setStandingReply(functionId::engineCanvasWidth, uint32Reply(256));
  f.setStandingReply(functionId::engineCanvasHeight, uint32Reply(256));
  f.setStandingReply(functionId::engineTileSize, uint32Reply(64));
  f.setStandingReply(functionId::engineLayerGroups, okReply([](bridge::WireWriter& w) { w.putCount(0); }));
  // Matches the id of the single layer in the default layersOnStart; a test that replaces those
  // layers may need another id here.
  f.setStandingReply(functionId::engineCurrentLayerId, uint32Reply(1));  // current layer
  f.setStandingReply(functionId::engineCanRedo, boolReply(false));
  f.setStandingReply(functionId::engineCanUndo, boolReply(false));
  f.setStandingReply(functionId::engineViewState, okReply([](bridge::WireWriter& w) { ViewState{}.encode(w); }));
  f.setStandingReply(functionId::engineLetteringItemList, okReply([](bridge::WireWriter& w) { w.putCount(0); }));
  f.setStandingReply(functionId::engineLetteringFloats, okReply([](bridge::WireWriter& w) { w.putCount(0); }));
  f.setStandingReply(functionId::engineDirtyTiles, tilesReply(noTiles));
  f.setStandingReply(functionId::engineBrushCursorSize, okReply([](bridge::WireWriter& w) { w.putFloat32(12.5); }));
  f.setStandingReply(functionId::engineHistoryState, okReply([](bridge::WireWriter& w) { w.putUint64(0); }));
  f.setStandingReply(functionId::engineLayerThumbnail, okReply([&](bridge::WireWriter& w) { thumb.encode(w); }));
  f.setStandingReply(functionId::engineMaskThumbnail, okReply([&](bridge::WireWriter& w) { thumb.encode(w); }));
  // A lone false stands for an absent record, so the editor starts without a selection.
  f.setStandingReply(functionId::engineSelectionOutline, okReply([](bridge::WireWriter& w) { w.putBool(false); }));
  f.setStandingReply(functionId::engineSelectionCompanion, okReply([](bridge::WireWriter& w) { w.putBool(false); }));
  f.setStandingReply(functionId::engineRulerPoints, okReply([](bridge::WireWriter& w) { w.putCount(0); }));
}

// Undoes SetUp in reverse. The journal is uninstalled first, then its pending writes finish, and
// only then is it destroyed. The null check covers a SetUp that stopped before creating it.
void EditorTest::TearDown() {
  scopedJournal.reset();
  if (journal) journal->waitForPendingWrites();
  journal.reset();
  scopedTimers.reset();
}

std::unique_ptr<EditorController> EditorTest::makeEditor() {
  // layersOnStart is read here and not in SetUp, so a test can change it before it calls
  // makeEditor.
  fake().setStandingReply(functionId::engineLayerList, layersReply(layersOnStart));
  // One queued reply per brush, in brushIds order: "pinceau" gets size 10, "crayon" 11, up to
  // "gomme" with 17. The queue fits only if the controller asks for the brushes in that same
  // order.
  int size = 10;
  for (const QString& id : brushIds())
    fake().pushReplyFor(functionId::engineBrushSettings, okReply([&](bridge::WireWriter& w) {
                          // True announces that a settings record follows; false alone would mean
                          // the brush has none.
                          w.putBool(true);
                          brush(id, size++).encode(w);
                        }));
  auto session = DrawingSession::adopt(0x5e55, 0, fake().library());
  return std::make_unique<EditorController>(session, UiText());
}

// The thumbnail delay is passed by hand because the clock is manual. Real events then run until
// each starting layer has its thumbnail, and one frame flushes the scheduled refresh. Clearing the
// calls last lets a test count from zero.
std::unique_ptr<EditorController> EditorTest::settledEditor() {
  auto editor = makeEditor();
  timers.advance(EditorController::kThumbnailDelay);
  processEventsUntil([&] { return editor->layerThumbnails().size() == layersOnStart.size(); });
  timers.runFrame();
  clearCalls();
  return editor;
}

QList<int> EditorTest::callIds() const {
  QList<int> ids;
  const QList<FakeCall> calls = processFakeEngine().calls();
  for (qsizetype i = callsSeen; i < calls.size(); ++i) ids.append(calls[i].id);
  return ids;
}

int EditorTest::countCalls(int id) const { return int(callIds().count(id)); }

QList<FakeCall> EditorTest::callsOf(int id) const {
  QList<FakeCall> out;
  const QList<FakeCall> calls = processFakeEngine().calls();
  for (qsizetype i = callsSeen; i < calls.size(); ++i)
    if (calls[i].id == id) out.append(calls[i]);
  return out;
}

// Walks the calls oldest first and skips ports already answered, so two waiting calls of one id
// are answered by two successive uses, in order. The port is recorded before posting, so it is not
// tried again whatever post returns.
bool EditorTest::answerAsync(int id, const QByteArray& reply) {
  for (const FakeCall& call : callsOf(id)) {
    if (!call.async || call.id != id || answeredPorts.contains(call.port)) continue;
    answeredPorts.insert(call.port);
    return processFakeEngine().post(call.port, reply);
  }
  return false;
}

// Moves the mark to the end of the log without erasing it. An asynchronous call made before this
// point can no longer be reached through answerAsync.
void EditorTest::clearCalls() { callsSeen = int(processFakeEngine().calls().size()); }

// Pending writes are flushed before reading, otherwise entries just logged could be absent from
// the result.
QList<JournalEntry> EditorTest::journalEntries() {
  journal->waitForPendingWrites();
  auto future = journal->readEntries();
  future.waitForFinished();
  return future.result();
}

}  // namespace quvrel::test
