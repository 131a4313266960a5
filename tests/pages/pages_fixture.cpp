/*
 * Puts a fake engine, a hand-moved clock and a journal into a known state for each page test, and
 * gives tests the means to answer and inspect engine calls. SetUp stores standing replies for the
 * calls that need an answer at once; asynchronous calls stay open until a test answers them with
 * answerAsync. Replies are built as a status byte followed by a value or an error text. The fake
 * is shared by the whole process, so the call mark and the answered ports start afresh with it in
 * SetUp.
 */
#include "pages_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "bridge/engine_function_ids.h"
#include "test_env.h"

namespace quvrel::test {

FakeEngine& PagesTest::fake() { return processFakeEngine(); }

// Status 0 means success. Without a writer the reply ends there, which suits calls that return
// nothing.
QByteArray PagesTest::okReply(const std::function<void(bridge::WireWriter&)>& write) {
  return writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
    w.putUint8(0);
    if (write) write(w);
  });
}

QByteArray PagesTest::errorReply(const QString& text) {
  return writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
    w.putUint8(1);
    w.putText(text);
  });
}

QByteArray PagesTest::boolReply(bool value) {
  return okReply([&](bridge::WireWriter& w) { w.putBool(value); });
}

QByteArray PagesTest::infoReply(const ProjectInfo& info) {
  return okReply([&](bridge::WireWriter& w) { info.encode(w); });
}

// The width and height are fixed and do not follow from the outline, so don't derive one from the
// other in a test.
PanelInfo PagesTest::panel(quint64 id, double x0, double y0, double x1, double y1) {
  PanelInfo p;
  p.id = id;
  p.outline = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  p.width = 100;
  p.height = 200;
  return p;
}

ProjectInfo PagesTest::album() {
  ProjectInfo info;
  info.path = QStringLiteral("/projects/Album.qvx");
  info.kind = QStringLiteral("album");
  info.title = QStringLiteral("Album");
  info.format.width = 200;
  info.format.height = 200;
  info.format.dpi = 100;
  info.format.margin = 10;
  info.format.gutter = 4;
  info.format.frame = 0.5;
  PageInfo page;
  page.id = kPage;
  page.number = 3;
  page.layout = QStringLiteral("grid6");
  // The panels fill the page inside its margin: 200 − 2 × 10 − 4 for the gutter leaves 176, so
  // each is 88 wide, 10 to 98 and 102 to 190.
  page.panels = {panel(kLeftPanel, 10, 10, 98, 190), panel(kRightPanel, 102, 10, 190, 190)};
  info.pages = {page};
  return info;
}

ProjectHandle PagesTest::project() const { return ProjectHandle::adopt(kProject, 0, fake().library()); }

void PagesTest::setInfo(const ProjectInfo& info) { fake().setStandingReply(functionId::engineProjectInfo, infoReply(info)); }

void PagesTest::SetUp() {
  fake().reset();
  callsSeen = 0;
  answeredPorts.clear();
  scopedTimers = std::make_unique<ScopedClock>(timers);
  journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
  scopedJournal = std::make_unique<ScopedJournal>(*journal);
  setInfo(album());
  fake().setStandingReply(functionId::enginePageCanUndo, boolReply(false));
  fake().setStandingReply(functionId::enginePageCanRedo, boolReply(false));
  LayoutPreset grid6{QStringLiteral("grid6"), 2, 3, {}};
  LayoutPreset splash{QStringLiteral("splash"), 1, 1, {}};
  fake().setStandingReply(functionId::engineDefaultLayoutPresets, okReply([&](bridge::WireWriter& w) {
    w.putList(QList<LayoutPreset>{grid6, splash}, [](bridge::WireWriter& w, const LayoutPreset& p) { p.encode(w); });
  }));
  // The same single outline answers for whichever preset is asked about.
  fake().setStandingReply(functionId::engineLayoutPolygons, okReply([](bridge::WireWriter& w) {
    const QList<QList<PagePoint>> outlines{{{10, 10}, {190, 10}, {190, 190}, {10, 190}}};
    w.putList(outlines, [](bridge::WireWriter& w, const QList<PagePoint>& o) {
      w.putList(o, [](bridge::WireWriter& w, const PagePoint& p) { p.encode(w); });
    });
  }));
}

void PagesTest::TearDown() {
  // The scoped journal was given a reference to the journal, so it has to go first.
  scopedJournal.reset();
  journal.reset();
  scopedTimers.reset();
}

QList<int> PagesTest::callIds() const {
  QList<int> ids;
  const QList<FakeCall> calls = fake().calls();
  for (qsizetype i = callsSeen; i < calls.size(); ++i) ids << calls[i].id;
  return ids;
}

QList<FakeCall> PagesTest::callsOf(int id) const {
  QList<FakeCall> out;
  const QList<FakeCall> calls = fake().calls();
  for (qsizetype i = callsSeen; i < calls.size(); ++i)
    if (calls[i].id == id) out << calls[i];
  return out;
}

// Only moves the mark; the fake keeps its list. callIds and callsOf start at the mark, but
// answerAsync searches the whole list and can still answer an earlier call.
void PagesTest::clearCalls() { callsSeen = int(fake().calls().size()); }

// Answers the first asynchronous call of this id whose port has had no reply yet, so repeated
// calls are served in turn. Returns false if none turns up within ten seconds.
bool PagesTest::answerAsync(int id, const QByteArray& reply) {
  // Waits by time, not by a count of spins: on a loaded machine the call may come from a worker late.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    for (const FakeCall& call : fake().calls())
      if (call.async && call.id == id && !answeredPorts.count(call.port)) {
        answeredPorts.insert(call.port);
        fake().post(call.port, reply);
        // The posted reply still has to travel through the event loop, so its effects get some
        // passes before the test looks.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return true;
      }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return false;
}

QList<JournalEntry> PagesTest::journalEntries() {
  // Entries may still be waiting to be written; reading before that could miss the latest ones.
  journal->waitForPendingWrites();
  auto future = journal->readEntries();
  future.waitForFinished();
  return future.result();
}

// Skips the handle at the front of the recorded bytes, so the call must hold at least that many.
// The reader is given a pointer into the call's bytes, so keep the call alive while reading.
bridge::WireReader PagesTest::argumentsOf(const FakeCall& call) {
  return bridge::WireReader(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()) + kHandleBytes,
                            call.bytes.size() - kHandleBytes);
}

}  // namespace quvrel::test
