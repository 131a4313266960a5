// The lettering controller's edits over the recording fake engine: which calls each sends, in what
// order, and how an engine failure or a missing answer is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "bridge/engine_function_ids.h"
#include "bridge/fake_engine_control.h"
#include "bridge/wire_writer.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_host.h"
#include "fake_lettering_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using bridge::WireWriter;

// Checks the engine calls that lettering edits produce by replaying a recorded call list. A test
// prepares the fake's replies, selects a bubble built here, runs a controller operation and then
// looks at the calls made since a stored index, along with the host's status messages and the
// journal. Standing replies hold until replaced, while pushed replies are queued just before the
// operation that consumes them. The index must be moved before an operation whose calls are to be
// judged alone, or earlier traffic is counted with it.
LetteringItem bubble(quint64 id, const QString& text, int tails = 0) {
  LetteringItem item;
  item.id = id;
  item.kind = QStringLiteral("speech");
  item.shape = QStringLiteral("oval");
  item.text = text;
  item.font = QStringLiteral("Comic Neue");
  item.fontSize = 30;
  item.align = QStringLiteral("center");
  for (int i = 0; i < tails; ++i) item.tail.append(TailPoint{});
  return item;
}

// Shares one index into the fake's call list among its helpers: selecting a bubble moves it, and
// the call queries read from it to the end.
class LetteringEditTest : public FakeLetteringTest {
 protected:
  void SetUp() override {
    FakeLetteringTest::SetUp();
    // No items to list and no clip outline, whenever the controller rereads them.
    fake().setStandingReply(functionId::engineLetteringItemList, ok([](WireWriter& w) { w.putCount(0); }));
    fake().setStandingReply(functionId::engineLetteringFloats, ok([](WireWriter& w) { w.putCount(0); }));
  }
  // The engine answers the item by id with this record from now on.
  void standItem(const LetteringItem& item) {
    // The writer holds the item by reference and callers pass temporaries, so the reply has to be
    // encoded before this function returns.
    fake().setStandingReply(functionId::engineLetteringItem, ok([&](WireWriter& w) {
                              w.putOptional(std::optional<LetteringItem>(item),
                                            [](WireWriter& w, const LetteringItem& i) { i.encode(w); });
                            }));
  }
  void selectBubble(const LetteringItem& item) {
    standItem(item);
    lettering->select(item.id);
    // Taken after the selection, so that whatever calls selecting makes stay out of the test's
    // counts.
    mark = fake().calls().size();
  }
  // Ids of the calls since the last mark.
  QList<int> callIds() const {
    QList<int> ids;
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = mark; i < calls.size(); ++i) ids.append(calls[i].id);
    return ids;
  }
  QList<FakeCall> callsOf(int id) const {
    QList<FakeCall> found;
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = mark; i < calls.size(); ++i)
      if (calls[i].id == id) found.append(calls[i]);
    return found;
  }
  QList<JournalEntry> entries() {
    // Journal writes are pending for a while after logging; reading without this wait could miss
    // the entry a test looks for.
    journal->waitForPendingWrites();
    return journal->readEntries().result();
  }
  // A signed 32-bit argument at a byte offset of a call's arguments.
  static qint32 int32At(const FakeCall& call, qsizetype offset) {
    qint32 v = 0;
    // Copies the bytes because the offset need not be aligned for an int. There is no length
    // check, so four bytes must exist from the offset on.
    std::memcpy(&v, call.bytes.constData() + offset, 4);
    return v;
  }

  // Position in the fake's call list where the queries start. Tests move it forward by hand to
  // isolate a later operation.
  qsizetype mark = 0;
};

TEST_F(LetteringEditTest, AKeptStyleThatFailsStillClosesItsGroupAndTheNextTypingIsItsOwnStep) {
  selectBubble(bubble(5, QStringLiteral("Salut")));
  // Makes the second call of the edit fail, after the group has already been opened.
  fake().pushReplyFor(functionId::engineApplyKeptStyle, failure(QStringLiteral("EngineError(style refused)")));
  TextStyleEntry style;
  style.text2 = QStringLiteral("k1");
  style.font = QStringLiteral("Bangers");
  lettering->applyKeptStyle(style);

  const QList<int> ids = callIds();
  const qsizetype begin = ids.indexOf(functionId::engineBeginBubbleEdit);
  const qsizetype styled = ids.indexOf(functionId::engineApplyKeptStyle);
  const qsizetype closed = ids.indexOf(functionId::engineEndBubbleEdit);
  // indexOf gives -1 for a missing call, so this check together with the two orderings below also
  // proves that all three calls were sent.
  ASSERT_GE(begin, 0);
  EXPECT_LT(begin, styled);
  EXPECT_LT(styled, closed) << "the group is closed after the failing call";
  EXPECT_FALSE(ids.contains(functionId::engineUpdateLetteringItem)) << "the edit stopped at the failure";
  ASSERT_EQ(host->statuses.size(), 1);
  EXPECT_EQ(host->statuses[0], QStringLiteral("lettering_edit_failed"));
  const QList<JournalEntry> logged = entries();
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const JournalEntry& e) {
    return e.tag == QLatin1String("lettering.edit") && e.body.contains(QLatin1String("style refused"));
  }));

  // Typing afterwards opens a group of its own and sends the words inside it.
  mark = fake().calls().size();
  lettering->beginTextEdit();
  ASSERT_TRUE(lettering->isEditing());
  lettering->onTextChanged({QStringLiteral("Salut toi"), 9, 9});
  const QList<int> typing = callIds();
  const qsizetype opened = typing.indexOf(functionId::engineBeginBubbleEdit);
  ASSERT_GE(opened, 0);
  EXPECT_LT(opened, typing.indexOf(functionId::engineSetBubbleText));
  lettering->endTextEdit();
  // Counted from the mark set before typing, so a group left open by the typing would make the two
  // numbers differ.
  EXPECT_EQ(callIds().count(functionId::engineBeginBubbleEdit), callIds().count(functionId::engineEndBubbleEdit));
}

TEST_F(LetteringEditTest, ACopyWithoutAnAnswerSaysSoAndKeepsTheBubbleCopiedBefore) {
  selectBubble(bubble(5, QStringLiteral("Salut")));
  // An empty payload is still a successful reply, which tests a different path from an engine
  // failure.
  const auto copyReply = [&](std::optional<QString> payload) {
    return ok([&](WireWriter& w) { w.putOptional(payload, [](WireWriter& w, const QString& t) { w.putText(t); }); });
  };
  fake().pushReplyFor(functionId::engineCopyBubble, copyReply(QStringLiteral("payload-A")));
  lettering->copyBubble();
  EXPECT_EQ(host->statuses.value(0), QStringLiteral("bubble_copied"));
  fake().pushReplyFor(functionId::engineCopyBubble, copyReply(std::nullopt));
  lettering->copyBubble();
  EXPECT_EQ(host->statuses.value(1), QStringLiteral("bubble_copy_failed"));
  ASSERT_EQ(lettering->clipboard(), QStringLiteral("payload-A"));
  const QList<JournalEntry> logged = entries();
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const JournalEntry& e) { return e.tag == QLatin1String("lettering.copy"); }));

  mark = fake().calls().size();
  fake().pushReplyFor(functionId::enginePasteBubble, ok([](WireWriter& w) {
                        w.putOptional(std::optional<quint64>(9), [](WireWriter& w, quint64 v) { w.putUint64(v); });
                      }));
  lettering->pasteBubble();
  const QList<FakeCall> pastes = callsOf(functionId::enginePasteBubble);
  ASSERT_EQ(pastes.size(), 1);
  // The earlier payload must survive the failed copy all the way into the arguments sent to the
  // engine.
  EXPECT_TRUE(pastes[0].bytes.contains("payload-A"));
  // The standing record still has id 5, so 9 can come only from the paste reply.
  EXPECT_EQ(lettering->selectedItem(), 9u);
  EXPECT_EQ(host->statuses.last(), QStringLiteral("bubble_pasted"));
}

TEST_F(LetteringEditTest, NothingIsPastedOrLetteredBeforeTheViewHasASize) {
  selectBubble(bubble(5, QStringLiteral("Salut")));
  host->viewport.reset();
  lettering->pasteBubble();
  EXPECT_FALSE(lettering->letterStoryLine(QStringLiteral("speech"), QStringLiteral("Oh"), QStringLiteral("l1")));
  // Even a read would fail this, as the mark was set just after the selection: both operations
  // must stop before reaching the engine.
  EXPECT_TRUE(callIds().isEmpty());
  EXPECT_TRUE(host->statuses.isEmpty());
}

TEST_F(LetteringEditTest, AStoryLineIsLetteredInOneGroupAndAnEmptyOneSendsNoText) {
  for (const QString& text : {QStringLiteral("Où es-tu ?"), QString()}) {
    SCOPED_TRACE(text.toStdString());
    mark = fake().calls().size();
    fake().pushReplyFor(functionId::engineAddBubble, ok([](WireWriter& w) { w.putUint64(12); }));
    standItem(bubble(12, text));
    EXPECT_EQ(lettering->letterStoryLine(QStringLiteral("thought"), text, QStringLiteral("line-7")), 12u);
    QList<int> expected{functionId::engineBeginBubbleEdit, functionId::engineAddBubble};
    if (!text.isEmpty()) expected << functionId::engineSetBubbleText;
    expected << functionId::engineLinkBubbleToStoryLine << functionId::engineEndBubbleEdit;
    QList<int> sent = callIds();
    // Rereads of the item may fall anywhere between the edits, so they are dropped before the
    // exact order is compared. With words five calls remain; with an empty text four.
    sent.erase(std::remove(sent.begin(), sent.end(), functionId::engineLetteringItem), sent.end());
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(lettering->selectedItem(), 12u);
    // Without this the second round would start with 12 already selected, and its selection check
    // could pass on the first round's result.
    lettering->deselect();
  }
}

TEST_F(LetteringEditTest, StylingTouchesTheSelectedRangeOrElseTheWholeItem) {
  selectBubble(bubble(5, QStringLiteral("Bonjour toi")));
  lettering->beginTextEdit();
  // Characters 3 to 7 selected: the range gets the size, the item keeps its own.
  lettering->onTextChanged({QStringLiteral("Bonjour toi"), 3, 7});
  mark = fake().calls().size();
  lettering->applyTextStyle({.size = 44.0});
  const QList<FakeCall> ranges = callsOf(functionId::engineStyleTextRange);
  ASSERT_EQ(ranges.size(), 1);
  // The range start is read at byte 16 and its end at byte 20, so the selected "jour" arrives as 3
  // and 7.
  EXPECT_EQ(int32At(ranges[0], 8 + 8), 3);
  EXPECT_EQ(int32At(ranges[0], 8 + 8 + 4), 7);
  EXPECT_TRUE(callsOf(functionId::engineUpdateLetteringItem).isEmpty());

  // The text bar asks for the style one past the start of a selection, at the caret otherwise.
  const auto styleAskedAt = [&]() {
    mark = fake().calls().size();
    fake().pushReplyFor(functionId::engineTextStyleAt, ok([](WireWriter& w) { w.putBool(false); }));
    lettering->currentTextStyle();
    const QList<FakeCall> asked = callsOf(functionId::engineTextStyleAt);
    return asked.isEmpty() ? -1 : int32At(asked[0], 8 + 8);
  };
  // The selection still runs from 3 to 7, so the offset asked is 3 + 1 = 4, inside the range and
  // not on its edge.
  EXPECT_EQ(styleAskedAt(), 4);
  lettering->onTextChanged({QStringLiteral("Bonjour toi"), 6, 6});
  EXPECT_EQ(styleAskedAt(), 6);

  // A collapsed caret: the whole item takes the size.
  mark = fake().calls().size();
  lettering->applyTextStyle({.size = 44.0});
  EXPECT_TRUE(callsOf(functionId::engineStyleTextRange).isEmpty());
  // Exactly one update, and no range call above: the same request takes the other path once base
  // and extent are equal.
  ASSERT_EQ(callsOf(functionId::engineUpdateLetteringItem).size(), 1);
}

TEST_F(LetteringEditTest, RemovingATailTakesTheLastOneAndNothingWithoutTails) {
  selectBubble(bubble(5, QStringLiteral("Oh"), 0));
  lettering->removeLastTail();
  EXPECT_TRUE(callsOf(functionId::engineRemoveTail).isEmpty());
  lettering->deselect();
  selectBubble(bubble(6, QStringLiteral("Oh"), 3));
  lettering->removeLastTail();
  const QList<FakeCall> removed = callsOf(functionId::engineRemoveTail);
  ASSERT_EQ(removed.size(), 1);
  // Tails are numbered from zero, so the last of three is index 2.
  EXPECT_EQ(int32At(removed[0], 8 + 8), 2);
}

}  // namespace
}  // namespace quvrel::test
