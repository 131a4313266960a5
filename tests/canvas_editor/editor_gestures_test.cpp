/*
 * Drives the editor's gestures against a scripted engine. A test sets replies, then presses, moves
 * and completes, cancels or withdraws through the editor, and afterwards reads both the editor's
 * state and the calls the fake engine recorded. Standing replies stay in force until replaced,
 * while pushed ones answer the next calls in turn, so a reply has to be in place before the step
 * that asks for it. Recorded calls pile up as well, which is why some tests clear them first and
 * others look at the last one.
 */
#include <gtest/gtest.h>

#include "bridge/engine_function_ids.h"
#include "editor/canvas_gesture.h"
#include "editor_fixture.h"
#include "tools/tool_catalogue.h"

namespace quvrel::test {
namespace {

class EditorGestures : public EditorTest {
 protected:
  // The replies are set before the editor is built, so any call it makes while settling already
  // meets them. By default strokes and shapes are accepted, undo succeeds and a colour pick finds
  // nothing; a test overrides what it needs.
  void SetUp() override {
    EditorTest::SetUp();
    fake().setStandingReply(functionId::engineIsStampBrush, boolReply(false));
    fake().setStandingReply(functionId::engineBeginStroke, boolReply(true));
    fake().setStandingReply(functionId::engineBeginShape, boolReply(true));
    fake().setStandingReply(functionId::engineUndo, boolReply(true));
    fake().setStandingReply(functionId::enginePickColour, okReply([](bridge::WireWriter& w) { w.putBool(false); }));
    editor = settledEditor();
  }
  // The editor goes first, while the base fixture it was built on still stands.
  void TearDown() override {
    editor.reset();
    EditorTest::TearDown();
  }
  static QByteArray historyReply(quint64 position) {
    return okReply([&](bridge::WireWriter& w) { w.putUint64(position); });
  }
  // The float arguments a call sent after its drawing session.
  static QList<double> floatsOf(const FakeCall& call, int count) {
    // Skips the session handle at the head of the call, then reads 32-bit floats widened to
    // double. The callers compare exactly, so expected values must be representable in 32 bits:
    // 0.25 and 0.75 are, 0.1 would not compare equal.
    bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()) + kHandleBytes,
                         call.bytes.size() - kHandleBytes);
    QList<double> out;
    for (int i = 0; i < count; ++i) out << r.readFloat32();
    return out;
  }

  std::unique_ptr<EditorController> editor;
};

// The gesture road begins what the tool in hand makes: each kind of tool of the catalogue has its
// start in the road's table, and a press with a tool of that kind begins its own gesture (or none,
// for the tools whose work is done at the press or that draw nothing).
TEST_F(EditorGestures, EachKindOfToolBeginsItsOwnGesture) {
  for (const ToolKind kind : enumValues<ToolKind>())
    EXPECT_NE(gestureStartFor(kind), nullptr) << valueName(kind).toStdString();
  // Neither reply needs content for this test: the gradient only has to be accepted, and the fill
  // may answer false, since what counts is that the press made the call.
  fake().setStandingReply(functionId::engineBeginGradient, okReply([](bridge::WireWriter&) {}));
  fake().setStandingReply(functionId::engineFill, boolReply(false));
  struct Case {
    const char* tool;
    ToolKind kind;
    Gesture gesture;
    // Zero means the case names no call; the count is then not checked at all.
    int engineCall;  // the call the press makes
  };
  const Case cases[] = {
      {"pinceau", ToolKind::brush, Gesture::stroke, functionId::engineBeginStroke},
      {"gomme", ToolKind::eraser, Gesture::stroke, functionId::engineBeginStroke},
      {"degrade", ToolKind::gradient, Gesture::gradient, functionId::engineBeginGradient},
      {"selRect", ToolKind::rectangleSelection, Gesture::rectangle, 0},
      {"selLasso", ToolKind::lassoSelection, Gesture::lasso, 0},
      {"pot", ToolKind::fill, Gesture::none, functionId::engineFill},
      {"pipette", ToolKind::eyedropper, Gesture::none, functionId::enginePickColour},
      {"curseur", ToolKind::cursor, Gesture::none, 0},
      {"bulle", ToolKind::lettering, Gesture::none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    editor->selectTool(QString::fromLatin1(c.tool));
    EXPECT_EQ(toolKind(editor->currentTool()), c.kind);
    // Choosing the tool may itself call the engine, so the record is emptied here and the count
    // below covers the press alone.
    clearCalls();
    EXPECT_EQ(editor->startGesture({10, 20}, 0.5), c.gesture != Gesture::none);
    EXPECT_EQ(editor->gesture(), c.gesture);
    if (c.engineCall) {
      EXPECT_EQ(countCalls(c.engineCall), 1);
    }
    // Leaves no gesture pending for the next tool; it also runs for the tools that began none.
    editor->cancelGesture();
  }
}

TEST_F(EditorGestures, StrokeBeginsMovesAndEndsOnce) {
  ASSERT_TRUE(editor->startGesture({10, 20}, 0.25));
  editor->updateGesture({30, 20}, 0.75);
  EXPECT_EQ(editor->gesture(), Gesture::stroke);
  // Stops the test here if the count is wrong, because the next line indexes into the list.
  ASSERT_EQ(callsOf(functionId::engineBeginStroke).size(), 1);
  EXPECT_EQ(floatsOf(callsOf(functionId::engineBeginStroke)[0], 3), (QList<double>{10, 20, 0.25}));
  EXPECT_EQ(floatsOf(callsOf(functionId::engineStrokeTo)[0], 3), (QList<double>{30, 20, 0.75}));
  EXPECT_TRUE(editor->refreshScheduled());
  editor->completeGesture();
  EXPECT_EQ(countCalls(functionId::engineEndStroke), 1);
  EXPECT_EQ(countCalls(functionId::engineStopStroke), 0);
  EXPECT_GT(countCalls(functionId::engineLayerList), 0) << "the engine state is reread";
  EXPECT_EQ(editor->gesture(), Gesture::none);

  // Cancelled instead of lifted: the stroke is stopped, never completed.
  clearCalls();
  // The record was emptied just above: the end call of the first stroke would otherwise break the
  // zero expected for this one.
  ASSERT_TRUE(editor->startGesture({10, 20}, 0.5));
  editor->cancelGesture();
  EXPECT_EQ(countCalls(functionId::engineStopStroke), 1);
  EXPECT_EQ(countCalls(functionId::engineEndStroke), 0);
  EXPECT_EQ(editor->gesture(), Gesture::none);
}

// A refused begin is tried once more after the selection is dropped, except on a locked layer,
// where the first refusal is final. So the selection calls number one less than the begins: a
// hidden layer gets two begins and one release, a locked one gets one begin and no release.
TEST_F(EditorGestures, RefusedStrokes) {
  struct Case {
    const char* name;
    LayerInfo current;
    QList<bool> answers;  // the engine's answers to the begins, in turn
    bool begins;
    int begins_sent;
    std::optional<QString> status;
  };
  LayerInfo hidden = layer(1);
  hidden.visible = false;
  const Case cases[] = {
      {"locked layer", layer(1, true), {false}, false, 1, QStringLiteral("Calque verrouillé")},
      {"selection in the way", layer(1), {false, true}, true, 2, std::nullopt},
      {"hidden layer", hidden, {false, false}, false, 2, QStringLiteral("Calque masqué")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be set before the editor is rebuilt, since it learns its layers as it starts.
    layersOnStart = {c.current};
    editor = settledEditor();
    // These answers come ahead of the standing acceptance from SetUp. The locked case pushes a
    // single refusal, so a retry sent by mistake would be accepted and show in the checks below.
    for (bool answer : c.answers) fake().pushReplyFor(functionId::engineBeginStroke, boolReply(answer));
    // The status is optional, and an unset one never equals a string. Putting an empty text there
    // first lets the untouched case compare equal to an empty string.
    editor->showStatus(QString());
    EXPECT_EQ(editor->startGesture({5, 5}, 0.5), c.begins);
    EXPECT_EQ(countCalls(functionId::engineBeginStroke), c.begins_sent);
    EXPECT_EQ(countCalls(functionId::engineReleaseSelection), c.begins_sent - 1)
        << "the selection is dropped before the retry";
    EXPECT_EQ(countCalls(functionId::engineClearSelection), c.begins_sent - 1);
    EXPECT_EQ(editor->status(), c.status.value_or(QString()));
    EXPECT_EQ(editor->gesture(), c.begins ? Gesture::stroke : Gesture::none);
    editor->cancelGesture();
  }
}

TEST_F(EditorGestures, LassoSendsFromItsThirdPoint) {
  editor->selectTool(QStringLiteral("selLasso"));
  clearCalls();
  ASSERT_TRUE(editor->startGesture({0, 0}, 0.5));
  editor->updateGesture({10, 0}, 0.5);
  EXPECT_EQ(countCalls(functionId::engineSelectLasso), 0);
  // The press and the first move make two points, which enclose nothing; this third one triggers
  // the call. It carries the whole path since the press as flat x, y pairs, not just the new
  // point.
  editor->updateGesture({10, 10}, 0.5);
  ASSERT_EQ(countCalls(functionId::engineSelectLasso), 1);
  const FakeCall call = callsOf(functionId::engineSelectLasso)[0];
  bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()) + kHandleBytes,
                       call.bytes.size() - kHandleBytes);
  EXPECT_EQ(r.readFloat32List(), (QList<float>{0, 0, 10, 0, 10, 10}));
}

// The word appears when three things hold together: the drag sent a selection, the engine accepted
// it, and an outline exists at the end. The cases each take one of these away, and a refusal shows
// the engine's own message instead.
TEST_F(EditorGestures, ASelectionDragSaysSelectionOnlyWhenOneResulted) {
  const QByteArray outline = okReply([](bridge::WireWriter& w) {
    w.putBool(true);
    SelectionPath path;
    path.points = {0, 0, 40, 0, 40, 30, 0, 30};
    path.encode(w);
  });
  // The leading flag says whether a path follows, so a reply without an outline stops after it.
  const QByteArray noOutline = okReply([](bridge::WireWriter& w) { w.putBool(false); });
  struct Case {
    const char* name;
    const char* tool;
    QList<QPointF> moves;
    std::optional<QByteArray> selectReply;  // what the engine answers the drag; none: ok
    QByteArray outlineAfter;
    QString status;
  };
  const Case cases[] = {
      {"a rectangle that selects", "selRect", {{40, 30}}, std::nullopt, outline, QStringLiteral("Sélection")},
      {"a rectangle that leaves no outline", "selRect", {{40, 30}}, std::nullopt, noOutline, QString()},
      {"an empty drag", "selRect", {}, std::nullopt, outline, QString()},
      {"a lasso too short to send", "selLasso", {{10, 0}}, std::nullopt, outline, QString()},
      {"the engine refuses", "selRect", {{40, 30}}, errorReply(QStringLiteral("not implemented: engineSelectRect")),
       outline, QStringLiteral("not implemented: engineSelectRect")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->selectTool(QString::fromLatin1(c.tool));
    editor->showStatus(QString());
    // Starts the case with no outline, so the press begins a new selection rather than taking hold
    // of an old one.
    fake().setStandingReply(functionId::engineSelectionOutline, noOutline);
    ASSERT_TRUE(editor->startGesture({0, 0}, 0.5));
    if (c.selectReply) fake().setStandingReply(functionId::engineSelectRect, *c.selectReply);
    for (const QPointF& point : c.moves) editor->updateGesture(point, 0.5);
    // Switched only now, so the outline is what the engine reports at completion. The empty drag
    // and the short lasso get one too and must still stay silent, which shows that an outline
    // alone is not enough.
    fake().setStandingReply(functionId::engineSelectionOutline, c.outlineAfter);
    editor->completeGesture();
    EXPECT_EQ(editor->status().value_or(QString()), c.status);
    // Standing replies outlive the case; left in place, the refusal or the outline would leak into
    // whatever follows.
    fake().setStandingReply(functionId::engineSelectRect, okReply());
    fake().setStandingReply(functionId::engineSelectionOutline, noOutline);
    editor->dropSelection();
  }
  editor->selectTool(QStringLiteral("selRect"));
  ASSERT_TRUE(editor->startGesture({0, 0}, 0.5));
  editor->updateGesture({40, 30}, 0.5);
  // The rectangle is sent as its two corners, the press point and the current point.
  EXPECT_EQ(floatsOf(callsOf(functionId::engineSelectRect).last(), 4), (QList<double>{0, 0, 40, 30}));
  editor->cancelGesture();
}

// The seed goes up when a shape is completed, not when it begins: the first shape is sent with 1,
// the second with 2, and cancelling that second one keeps 2 for the next.
TEST_F(EditorGestures, ShapeSeedRisesWithEachFinishedShape) {
  ShapeOptions shapes = editor->shapes();
  shapes.kind = QStringLiteral("ligne");
  editor->setShapes(shapes);
  auto seedSent = [&] {
    // Takes the latest begin because earlier ones stay on record. The kind's name comes before the
    // settings in the call, so it has to be read first for the decoding to line up.
    const FakeCall call = callsOf(functionId::engineBeginShape).last();
    bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()) + kHandleBytes,
                         call.bytes.size() - kHandleBytes);
    EXPECT_EQ(r.readText(), QStringLiteral("ligne"));
    return ShapeSettings::decode(r).variation;
  };
  ASSERT_TRUE(editor->startGesture({0, 0}, 0.5));
  EXPECT_EQ(seedSent(), 1);
  editor->updateGesture({20, 5}, 0.5);
  EXPECT_EQ(floatsOf(callsOf(functionId::engineShapeDrag).last(), 4), (QList<double>{0, 0, 20, 5}));
  editor->completeGesture();
  ASSERT_TRUE(editor->startGesture({0, 0}, 0.5));
  EXPECT_EQ(seedSent(), 2);
  editor->cancelGesture();
  EXPECT_EQ(editor->shapes().seed, 2) << "a cancelled shape leaves the seed";
}

TEST_F(EditorGestures, EyedropperPicksOnceAndHandsBackTheBrush) {
  editor->selectTool(QStringLiteral("pipette"));
  const quint32 before = editor->colour();
  // False even though the press did its work: a pick is over at once and leaves no gesture to
  // follow. This first press meets the standing reply that found no colour.
  EXPECT_FALSE(editor->startGesture({3, 4}, 0.5));
  EXPECT_EQ(editor->colour(), before) << "no colour under the point: nothing";
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pipette"));
  EXPECT_FALSE(editor->status());

  // A found colour is a true flag followed by its 32-bit value; when the flag is false no value
  // follows.
  fake().pushReplyFor(functionId::enginePickColour, okReply([](bridge::WireWriter& w) {
                        w.putBool(true);
                        w.putUint32(0xFF336699);
                      }));
  EXPECT_FALSE(editor->startGesture({3, 4}, 0.5));
  EXPECT_EQ(editor->colour(), 0xFF336699u);
  EXPECT_EQ(editor->status(), QStringLiteral("Couleur prélevée"));
  EXPECT_EQ(editor->currentTool(), editor->lastBrush());
  EXPECT_EQ(editor->gesture(), Gesture::none);
}

// The history position tells whether a stroke left a step. It stays at 4 through the first stroke,
// so stopping is enough; in the second it goes from 4 to 5, so that step is undone as well.
TEST_F(EditorGestures, WithdrawnStrokeIsUndoneOnlyWhenItLeftAStep) {
  fake().setStandingReply(functionId::engineHistoryState, historyReply(4));
  ASSERT_TRUE(editor->startGesture({1, 1}, 0.5));
  editor->withdrawGesture();
  EXPECT_EQ(countCalls(functionId::engineStopStroke), 1);
  EXPECT_EQ(countCalls(functionId::engineUndo), 0) << "nothing was drawn";

  ASSERT_TRUE(editor->startGesture({1, 1}, 0.5));
  editor->updateGesture({9, 1}, 0.5);
  // Changed after the press, so the stroke began at position 4 and is withdrawn at 5.
  fake().setStandingReply(functionId::engineHistoryState, historyReply(5));
  editor->withdrawGesture();
  EXPECT_EQ(countCalls(functionId::engineUndo), 1);
  EXPECT_EQ(editor->gesture(), Gesture::none);
}

TEST_F(EditorGestures, PressureLearningSkipsTheLightestTouch) {
  editor->startPressureLearning();
  editor->recordPressureSample(0.01);
  // The low mark starts at 1.0 and a sample of 0.01 is too light to lower it, though it still
  // counts as the last pressure seen. The 0.3 that follows is taken.
  EXPECT_EQ(editor->learnedLow(), 1.0);
  EXPECT_EQ(editor->lastPenPressure(), 0.01);
  editor->recordPressureSample(0.3);
  editor->recordPressureSample(0.8);
  EXPECT_EQ(editor->learnedLow(), 0.3);
  EXPECT_EQ(editor->learnedHigh(), 0.8);
}

TEST_F(EditorGestures, HoverFindsTheSelectionHandle) {
  editor->selectTool(QStringLiteral("selRect"));
  fake().pushReplyFor(functionId::engineSelectionOutline, okReply([](bridge::WireWriter& w) {
                        w.putBool(true);
                        SelectionPath path;
                        path.points = {0, 0, 10, 0, 10, 10};
                        path.encode(w);
                      }));
  editor->refreshSelection();
  ASSERT_TRUE(editor->selectionOutline());
  fake().setStandingReply(functionId::engineSelectionHandleAt, uint32Reply(3));
  int notified = 0;
  QObject::connect(editor.get(), &EditorController::changed, [&] { ++notified; });
  // Redrawing and notifying are counted apart: this revision rises on all three hovers below,
  // including the one that stays on the same handle, while the signal is held back when the handle
  // has not changed.
  const int overlay = editor->overlayRevision();
  editor->hoverAt(QPointF(10, 0));
  EXPECT_EQ(editor->hoveredHandle(), 3);
  EXPECT_EQ(notified, 1);
  editor->hoverAt(QPointF(10, 1));
  EXPECT_EQ(notified, 1) << "the same handle: no notification";
  // No position means the pointer has left, which resets the handle to 0, the value for none.
  editor->hoverAt(std::nullopt);
  EXPECT_EQ(editor->hoveredHandle(), 0);
  EXPECT_EQ(editor->overlayRevision(), overlay + 3);
  // A press on that handle begins a transform, not a new selection.
  fake().setStandingReply(functionId::engineSelectionHandleAt, uint32Reply(2));
  // The rectangle selection tool is still in hand, so it is the non-zero handle under the press
  // that turns the gesture into a transform.
  ASSERT_TRUE(editor->startGesture({10, 5}, 0.5));
  EXPECT_EQ(editor->gesture(), Gesture::transform);
  editor->cancelGesture();
}

TEST_F(EditorGestures, QuickRingEntries) {
  // Asks the editor again at each call, since the entries depend on the tool in hand and on the
  // brushes used before it.
  auto labels = [&] {
    QStringList out;
    for (const QuickRingEntry& e : editor->quickTools()) out << e.label;
    return out;
  };
  editor->selectTool(QStringLiteral("stylo"));
  const QStringList withPen = labels();
  EXPECT_EQ(withPen.mid(0, 4), (QStringList{"Annuler le trait", "Refaire", "Pipette", "Gomme"}));
  EXPECT_TRUE(withPen.contains(QStringLiteral("Couleur précédente")));
  EXPECT_EQ(withPen.mid(withPen.size() - 3), (QStringList{"Crayon", "Pinceau", "Feutre"}))
      << "the usual brushes without the current tool";
  // A detour through another brush and back: Plume takes the first of the three brush places,
  // Crayon and Pinceau move down and Feutre drops out.
  editor->selectTool(QStringLiteral("plume"));
  editor->selectTool(QStringLiteral("stylo"));
  EXPECT_EQ(labels().mid(labels().size() - 3), (QStringList{"Plume", "Crayon", "Pinceau"}))
      << "a recent brush comes first";
  EXPECT_FALSE(editor->quickTools()[0].enabled) << "nothing to undo";

  editor->selectTool(QStringLiteral("gomme"));
  // With the eraser in hand, the place that offered it offers the way back to the brush.
  EXPECT_EQ(labels()[3], QStringLiteral("Reprendre le pinceau"));

  // Opening the ring cancels a pending gesture; the highlight follows only while it is open.
  editor->selectTool(QStringLiteral("pinceau"));
  ASSERT_TRUE(editor->startGesture({1, 1}, 0.5));
  editor->openQuickRing({200, 200});
  EXPECT_EQ(editor->gesture(), Gesture::none);
  EXPECT_TRUE(editor->quickRingOpen());
  EXPECT_EQ(editor->quickRingState()->items().size(), editor->quickTools().size());
  editor->highlightRingEntry(2);
  EXPECT_EQ(editor->highlightedRingEntry(), 2);
  // Closing clears the highlight set on entry 2, and the request for entry 1 that follows is
  // ignored.
  editor->closeQuickRing();
  editor->highlightRingEntry(1);
  EXPECT_FALSE(editor->highlightedRingEntry());
}

}  // namespace
}  // namespace quvrel::test
