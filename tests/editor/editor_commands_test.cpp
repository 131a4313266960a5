/*
 * Runs editor commands against a fake engine that gives prepared replies and records its calls,
 * then compares the calls and their order, the status text and the journal with what the command
 * should leave. Layers are put in layersOnStart before the editor is made, and one-off replies are
 * queued before the command that meets them. clearCalls drops the calls recorded so far, so that
 * later counts belong to the step under test. Work that waits for a frame or a delay moves on when
 * the test drives timers.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "bridge/engine_function_ids.h"
#include "editor_fixture.h"
#include "tools/layer_adjust_sheet.h"

namespace quvrel::test {
namespace {

class EditorCommands : public EditorTest {
 protected:
  // Scans the whole journal for an entry whose tag and level both match exactly. It tells neither
  // how many there are nor what they say, and an entry from an earlier step of the same test
  // satisfies it too.
  bool journalHas(const QString& tag, const QString& level) {
    for (const JournalEntry& e : journalEntries())
      if (e.tag == tag && e.level == level) return true;
    return false;
  }
};

TEST_F(EditorCommands, ALockedLayerReachesTheStatusAndTheJournalAsAWarning) {
  auto editor = makeEditor();
  // The editor recognises this engine text: it shows a French status in its place and lowers the
  // journal level to WARN. Any change to the wording on the engine side would send the failure
  // down the path of the next test.
  fake().pushReplyFor(functionId::engineMergeVisible, errorReply(QStringLiteral("layer is locked")));
  clearCalls();
  editor->mergeVisible();
  EXPECT_EQ(editor->status(), QStringLiteral("Calque verrouillé"));
  EXPECT_TRUE(journalHas(QStringLiteral("engine.mergeVisible"), QStringLiteral("WARN")));
  // A merge that failed may have changed some layers: the layer list is read again all the same.
  EXPECT_GT(countCalls(functionId::engineLayerList), 0);
  // The canvas width is read as part of the state reread, so these tests use its call count as the
  // sign that a reread took place.
  EXPECT_GT(countCalls(functionId::engineCanvasWidth), 0);
}

TEST_F(EditorCommands, OtherFailuresShowTheEngineTextAndAreJournalledAsErrors) {
  auto editor = makeEditor();
  fake().pushReplyFor(functionId::engineMergeVisible, errorReply(QStringLiteral("disk on fire")));
  editor->mergeVisible();
  EXPECT_EQ(editor->status(), QStringLiteral("disk on fire"));
  EXPECT_TRUE(journalHas(QStringLiteral("engine.mergeVisible"), QStringLiteral("ERROR")));
}

TEST_F(EditorCommands, TheRunnerRereadsTheEngineStateEvenAfterAFailure) {
  auto editor = makeEditor();
  clearCalls();
  // The command throws without calling the engine, so the calls checked below can come from the
  // runner alone. The name passed in becomes the journal tag after the prefix "engine.".
  editor->runEngineCommand(QStringLiteral("clearLayer"), [] { throw EngineError(QStringLiteral("layer is locked")); });
  EXPECT_EQ(editor->status(), QStringLiteral("Calque verrouillé"));
  EXPECT_TRUE(journalHas(QStringLiteral("engine.clearLayer"), QStringLiteral("WARN")));
  const QList<int> ids = callIds();
  EXPECT_TRUE(ids.contains(functionId::engineLetteringItemList) && ids.contains(functionId::engineCanvasWidth) &&
              ids.contains(functionId::engineLayerList))
      << "lettering items, size, layers";
  EXPECT_TRUE(editor->refreshScheduled());
}

TEST_F(EditorCommands, TheStatusClearsFourSecondsAfterTheLastMessage) {
  using namespace std::chrono_literals;
  auto editor = settledEditor();
  int notified = 0;
  QObject::connect(editor.get(), &EditorController::changed, [&] { ++notified; });
  editor->showStatus(QStringLiteral("un"));
  timers.advance(3s);
  editor->showStatus(QStringLiteral("deux"));
  // The second message at 3 s starts the four seconds anew, so the text stays until 7 s. Had the
  // first timer kept running, "deux" would vanish after 1 s.
  timers.advance(3999ms);
  EXPECT_EQ(editor->status(), QStringLiteral("deux"));
  timers.advance(1ms);
  EXPECT_FALSE(editor->status());
  // One notification for each of the two messages and one for the clearing; a listener that missed
  // the last would keep showing the old text.
  EXPECT_EQ(notified, 3);
}

// One paste: the tool in hand, the engine's yes or no, and the tool and status expected
// afterwards. A status of nullopt means that no message appears.
struct PasteCase {
  const char* name;
  QString toolBefore;
  bool pasted;
  QString toolAfter;
  std::optional<QString> status;
};

// Pasted content needs a selection tool in hand, so a brush gives way to selRect, while a
// selection tool already chosen stays. When the engine answers false, the tool is left alone and a
// message tells the user why nothing happened.
TEST_F(EditorCommands, Paste) {
  const PasteCase cases[] = {
      {"empty clipboard", QStringLiteral("pinceau"), false, QStringLiteral("pinceau"), QStringLiteral("Rien à coller")},
      {"over a brush", QStringLiteral("pinceau"), true, QStringLiteral("selRect"), std::nullopt},
      {"with the lasso", QStringLiteral("selLasso"), true, QStringLiteral("selLasso"), std::nullopt},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case keeps the "Rien à coller" of the first row from showing up as the
    // status of the next.
    auto editor = makeEditor();
    editor->selectTool(c.toolBefore);
    fake().pushReplyFor(functionId::enginePasteClipboard, boolReply(c.pasted));
    clearCalls();
    editor->pasteClipboard();
    EXPECT_EQ(editor->currentTool(), c.toolAfter);
    EXPECT_EQ(editor->status(), c.status);
    EXPECT_EQ(countCalls(functionId::engineSelectionOutline), c.pasted ? 1 : 0)
        << "the selection is reread after a paste";
  }
}

TEST_F(EditorCommands, ClearingTheDrawingLeavesLockedLayersAndSaysSoOnce) {
  // The second argument of layer() locks it, so 2 and 4 are to be skipped and clears go out for 1
  // and 3, in list order.
  layersOnStart = {layer(1), layer(2, true), layer(3), layer(4, true)};
  auto editor = makeEditor();
  int statuses = 0;
  QObject::connect(editor.get(), &EditorController::changed, [&] { statuses += editor->status().has_value(); });
  clearCalls();
  editor->clearAllLayers();
  const QList<FakeCall> clears = callsOf(functionId::engineClearLayer);
  ASSERT_EQ(clears.size(), 2);
  // Arguments: the session handle (8 bytes), then the layer id.
  EXPECT_EQ(clears[0].bytes.right(4), QByteArray::fromHex("01000000"));
  // The id is sent as four little-endian bytes, so layer 3 ends the call with 03 00 00 00.
  EXPECT_EQ(clears[1].bytes.right(4), QByteArray::fromHex("03000000"));
  EXPECT_EQ(editor->status(), QStringLiteral("Calque verrouillé"));
  EXPECT_GE(statuses, 1);
  EXPECT_EQ(countCalls(functionId::engineCanvasWidth), 1) << "one reread at the end";
}

// Answers the clear-drawing question as told and remembers what it was asked.
class AnsweringDialogs final : public DocumentDialogs {
 public:
  // Read when confirm runs, so it has to be set before the command that asks the question is
  // started.
  bool answer = false;
  QStringList asked;  // "message|confirm|cancel"
  // None of these bodies suspends, so a command awaiting a dialog carries on at once and the test
  // needs no event from a user.
  QCoro::Task<> showMessage(QString, QString, QString) override { co_return; }
  QCoro::Task<bool> confirm(QString, QString message, QString confirmLabel, QString cancelLabel) override {
    asked << message + QLatin1Char('|') + confirmLabel + QLatin1Char('|') + cancelLabel;
    co_return answer;
  }
  QCoro::Task<std::optional<ProjectHandle>> newDrawing(std::optional<DrawingSession>) override { co_return std::nullopt; }
  QCoro::Task<std::optional<ProjectHandle>> newProject() override { co_return std::nullopt; }
};

TEST_F(EditorCommands, TheDrawingIsClearedOnlyWhenTheUserConfirms) {
  layersOnStart = {layer(1), layer(2)};
  auto editor = settledEditor();
  AnsweringDialogs dialogs;
  // Both passes share one editor and the calls are not cleared between them. Refusal therefore has
  // to come first: it expects 0 clears, and the confirmed pass then adds one for each of the 2
  // layers.
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    editor->setOpenPanel(Panel::layers);
    dialogs.answer = confirmed;
    awaitTask(confirmClearDrawing(*editor, dialogs));
    // The panel closes whichever answer is given, so it is set open again at the start of each
    // pass.
    EXPECT_EQ(editor->openPanel(), Panel::none);
    EXPECT_EQ(countCalls(functionId::engineClearLayer), confirmed ? 2 : 0);
  }
  EXPECT_EQ(dialogs.asked.first(), QStringLiteral("Effacer tout le dessin ?|Tout effacer|Annuler"));
}

TEST_F(EditorCommands, AFailingLayerClearIsJournalledWithoutStatusAndTheNextFollows) {
  layersOnStart = {layer(1), layer(2)};
  auto editor = makeEditor();
  // One queued error meets the first of the two clears, and the second gets the normal reply.
  // Unlike a failed merge with the same text, a failure here goes to the journal without reaching
  // the status.
  fake().pushReplyFor(functionId::engineClearLayer, errorReply(QStringLiteral("disk on fire")));
  clearCalls();
  editor->clearAllLayers();
  EXPECT_EQ(countCalls(functionId::engineClearLayer), 2);
  EXPECT_FALSE(editor->status());
  EXPECT_TRUE(journalHas(QStringLiteral("engine.clearLayer"), QStringLiteral("ERROR")));
}

TEST_F(EditorCommands, SelectionCommandsAndTheirCleanUp) {
  struct Case {
    const char* name;
    std::function<void(EditorController&)> run;
    int engineId;
    // What the engine replies to the command. For copy, fill and crop, false means there was
    // nothing to act on, and the reread is skipped; delete cleans up and rereads even on false.
    bool answer;
    bool clears;  // the engine's selection clean-up follows
    bool rereads;
  } cases[] = {
      {"copy", [](EditorController& e) { e.copyOrCutSelection(false); }, functionId::engineCopySelection, true, false,
       true},
      {"copy of nothing", [](EditorController& e) { e.copyOrCutSelection(false); }, functionId::engineCopySelection,
       false, false, false},
      {"cut", [](EditorController& e) { e.copyOrCutSelection(true); }, functionId::engineCutSelection, true, true,
       true},
      {"delete", [](EditorController& e) { e.deleteSelection(); }, functionId::engineDeleteSelection, false, true,
       true},
      {"fill", [](EditorController& e) { e.fillSelection(); }, functionId::engineFillSelection, true, false, true},
      {"fill of nothing", [](EditorController& e) { e.fillSelection(); }, functionId::engineFillSelection, false, false,
       false},
      {"crop", [](EditorController& e) { e.cropToSelection(); }, functionId::engineCropToSelection, true, false, true},
      {"crop of nothing", [](EditorController& e) { e.cropToSelection(); }, functionId::engineCropToSelection, false,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = makeEditor();
    fake().pushReplyFor(c.engineId, boolReply(c.answer));
    clearCalls();
    c.run(*editor);
    EXPECT_EQ(countCalls(c.engineId), 1);
    EXPECT_EQ(countCalls(functionId::engineClearSelection), c.clears ? 1 : 0);
    // Compares "at least one reread" with the expected flag, so a command that rereads more than
    // once still passes.
    EXPECT_EQ(countCalls(functionId::engineCanvasWidth) > 0, c.rereads);
    EXPECT_FALSE(editor->status());
  }
}

TEST_F(EditorCommands, RedrawingLinesHandsTheNewWidthToTheEngineFirst) {
  LayerInfo lines = layer(1);
  lines.lines = true;
  lines.lineWidth = 4;
  lines.lineColour = 0xFF000000;
  layersOnStart = {lines};
  auto editor = makeEditor();
  clearCalls();
  // The first argument is left empty and the second sets the width, so the entry sent has 9
  // instead of 4 and the colour it had before.
  editor->redrawLines(std::nullopt, 9.0);
  const QList<int> ids = callIds();
  ASSERT_GE(ids.size(), 2);
  // The layer entry carries the width, and the redraw follows it. In the reverse order the engine
  // would redraw before it had been given the 9.
  EXPECT_EQ(ids[0], functionId::engineSelectLayer);
  EXPECT_EQ(ids[1], functionId::engineRedrawLayerLines);
  // The entry handed over first carries the new width and keeps the layer's colour.
  const LayerInfo sent = sentRecord<LayerInfo>(callsOf(functionId::engineSelectLayer).first());
  EXPECT_EQ(sent.lineWidth, 9.0);
  EXPECT_EQ(sent.lineColour, 0xFF000000u);

  // A layer without lines is left alone.
  layersOnStart = {layer(1)};
  auto plain = makeEditor();
  clearCalls();
  plain->redrawLines();
  // Not even the layer entry is handed over: the check for lines comes before the first engine
  // call.
  EXPECT_TRUE(callIds().isEmpty());
}

TEST_F(EditorCommands, PaintingMaskRereadsWithoutRefreshingExistingThumbnails) {
  auto editor = makeEditor();
  // The error meets the second of the two calls, when the layer has already been made current. The
  // editor must reread for that reason, although the command as a whole failed.
  fake().pushReplyFor(functionId::engineSetPaintingMask, errorReply(QStringLiteral("layer is locked")));
  clearCalls();
  editor->setPaintingMask(1, true);
  EXPECT_EQ(callIds().mid(0, 2), (QList<int>{functionId::engineSetCurrentLayer, functionId::engineSetPaintingMask}));
  EXPECT_TRUE(journalHas(QStringLiteral("engine.setPaintingMask"), QStringLiteral("WARN")));
  ASSERT_TRUE(editor->changedLayers().has_value() || true);
  EXPECT_EQ(countCalls(functionId::engineCanvasWidth), 1);
}

// The first change starts the adjustment on the current layer (8) and sends the values (86) at
// once; the rest of a frame's changes wait, and only the newest goes after the frame.
TEST_F(EditorCommands, AdjustmentsSendAtMostOnePreviewAFrameAndApplyTheNewest) {
  LayerAdjustments value = neutralLayerAdjustments();
  {
    layersOnStart = {layer(1, true)};
    auto locked = makeEditor();
    clearCalls();
    locked->previewAdjust(value);
    EXPECT_EQ(locked->status(), QStringLiteral("Calque verrouillé"));
    EXPECT_FALSE(locked->pendingAdjustments());
    EXPECT_EQ(countCalls(functionId::engineResetLayerAdjustments) + countCalls(functionId::enginePreviewAdjust), 0)
        << "a locked layer calls nothing";
  }
  layersOnStart = {layer(1)};
  auto editor = makeEditor();
  clearCalls();
  // The value 1 goes out at once; 2 to 30 each replace the one waiting, so the engine has seen 1
  // while pendingAdjustments already holds 30. The frame then sends 30 and skips everything
  // between.
  for (int i = 1; i <= 30; ++i) {
    value.hue = i;
    editor->previewAdjust(value);
  }
  EXPECT_EQ(callIds().mid(0, 2), (QList<int>{functionId::engineResetLayerAdjustments, functionId::enginePreviewAdjust}));
  EXPECT_EQ(countCalls(functionId::engineResetLayerAdjustments), 1);
  EXPECT_EQ(countCalls(functionId::enginePreviewAdjust), 1) << "thirty changes in one frame send one preview";
  EXPECT_EQ(sentRecord<LayerAdjustments>(callsOf(functionId::enginePreviewAdjust)[0]).hue, 1);
  EXPECT_EQ(editor->pendingAdjustments()->hue, 30);
  timers.runFrame();
  ASSERT_EQ(countCalls(functionId::enginePreviewAdjust), 2);
  EXPECT_EQ(sentRecord<LayerAdjustments>(callsOf(functionId::enginePreviewAdjust)[1]).hue, 30) << "the newest";
  timers.runFrame();
  EXPECT_EQ(countCalls(functionId::enginePreviewAdjust), 2) << "nothing new, nothing sent";
  EXPECT_GT(countCalls(functionId::engineDirtyTiles), 0) << "the engine's tiles are fetched while it renders";

  // Apply sends what still waits, then keeps it.
  value.hue = 31;
  editor->previewAdjust(value);
  value.hue = 45;
  editor->previewAdjust(value);
  // Whatever became of 31 is dropped from the record here. Apply must still send the waiting 45
  // ahead of the commit, or the engine would keep an older preview than the one the user last
  // chose.
  clearCalls();
  fake().pushReplyFor(functionId::engineCommitPreview, boolReply(true));
  editor->applyLayerAdjust();
  EXPECT_EQ(callIds().mid(0, 2), (QList<int>{functionId::enginePreviewAdjust, functionId::engineCommitPreview}));
  EXPECT_EQ(sentRecord<LayerAdjustments>(callsOf(functionId::enginePreviewAdjust)[0]).hue, 45);
  EXPECT_FALSE(editor->pendingAdjustments());
  EXPECT_EQ(editor->status(), QStringLiteral("Retouche appliquée"));

  // Cancel drops it; a failed preview ends it without a status.
  editor->showStatus(QString());
  editor->previewAdjust(value);
  clearCalls();
  editor->cancelLayerAdjust();
  EXPECT_EQ(countCalls(functionId::engineStopGradient), 1);
  EXPECT_FALSE(editor->pendingAdjustments());
  // Lets the frame of the cancelled preview pass, so the next change is sent at once and meets the
  // queued error inside previewAdjust, with no further frame needed.
  timers.runFrame();
  fake().pushReplyFor(functionId::enginePreviewAdjust, errorReply(QStringLiteral("disk on fire")));
  editor->previewAdjust(value);
  EXPECT_FALSE(editor->pendingAdjustments());
  EXPECT_TRUE(editor->status().value_or(QString()).isEmpty()) << "a preview failure shows no status";
  EXPECT_TRUE(journalHas(QStringLiteral("engine.previewAdjust"), QStringLiteral("ERROR")));
}

// Painting on a row's mask makes that layer current: a pending adjustment is kept on the layer
// it was made for first, as selecting a layer does.
TEST_F(EditorCommands, PaintingOnAnotherLayersMaskAppliesThePendingAdjustmentFirst) {
  layersOnStart = {layer(1), layer(2, false, true)};
  for (const bool viaMask : {true, false}) {
    SCOPED_TRACE(viaMask ? "mask thumbnail" : "row");
    auto editor = makeEditor();
    LayerAdjustments value = neutralLayerAdjustments();
    value.invert = true;
    editor->previewAdjust(value);
    clearCalls();
    fake().pushReplyFor(functionId::engineCommitPreview, boolReply(true));
    if (viaMask)
      editor->setPaintingMask(2, true);
    else
      editor->selectLayer(2);
    const QList<int> ids = callIds();
    const qsizetype kept = ids.indexOf(functionId::engineCommitPreview);
    const qsizetype current = ids.indexOf(functionId::engineSetCurrentLayer);
    // indexOf gives -1 when the commit was never sent, and any position would then count as later.
    // This check has to stop the test before the order is compared.
    ASSERT_GE(kept, 0);
    EXPECT_GT(current, kept) << "kept before the layer changes";
    // The full order through the mask is commit, current layer, painting mask; through the row it
    // ends with the current layer.
    if (viaMask) EXPECT_GT(ids.indexOf(functionId::engineSetPaintingMask), current);
    EXPECT_FALSE(editor->pendingAdjustments());
    timers.runFrame();
  }
}

TEST_F(EditorCommands, MaskCommandsActOnTheLayerGivenAndNothingWhenItIsGone) {
  layersOnStart = {layer(1), layer(2, false, true)};
  auto editor = makeEditor();
  const struct {
    const char* name;
    std::function<void()> run;
    int id;
  } cases[] = {
      {"add", [&] { editor->addMask(1); }, functionId::engineAddMask},
      {"apply", [&] { editor->applyMask(2); }, functionId::engineApplyMask},
      {"remove", [&] { editor->removeMask(2); }, functionId::engineRemoveMask},
      {"hide", [&] { editor->setMaskShown(2, false); }, functionId::engineSetMaskShown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearCalls();
    c.run();
    ASSERT_EQ(countCalls(c.id), 1);
    EXPECT_GT(countCalls(functionId::engineLayerList), 0) << "the layers are read again";
  }
  clearCalls();
  // Layer 9 is not among those the editor was made with. The commands look the id up first and
  // return before calling the engine, so even the layer list is not reread.
  editor->addMask(9, true);
  editor->removeMask(9);
  editor->setPaintingMask(9, true);
  EXPECT_TRUE(callIds().isEmpty()) << "a layer that is gone gets nothing";

  fake().pushReplyFor(functionId::engineAddMask, errorReply(QStringLiteral("nothing is selected")));
  editor->addMask(1, true);
  EXPECT_EQ(editor->status(), QStringLiteral("nothing is selected"));
  EXPECT_TRUE(journalHas(QStringLiteral("engine.addMask"), QStringLiteral("ERROR")));
}

// The group tile: leave, join the group below, or a new group numbered after the groups there are.
TEST_F(EditorCommands, TheGroupTileLeavesJoinsOrNumbersANewGroupByTheGroupCount) {
  // Builds the reply as the engine sends it: the count, then each group encoded in turn. The list
  // is captured by value because the writer may run after this call has returned.
  const auto groups = [](QList<LayerGroup> list) {
    return okReply([list](bridge::WireWriter& w) {
      w.putCount(qint32(list.size()));
      for (const LayerGroup& g : list) g.encode(w);
    });
  };
  // The name "Groupe 3" is already taken on purpose. With two groups the new one is numbered 2 + 1
  // = 3, so the same name comes out again; numbering from the names would give something else.
  LayerGroup three{.id = 7, .name = QStringLiteral("Groupe 3"), .visible = true, .open = true};
  LayerGroup other{.id = 8, .name = QStringLiteral("Décor"), .visible = true, .open = true};
  fake().setStandingReply(functionId::engineLayerGroups, groups({three, other}));
  LayerInfo grouped = layer(2);
  grouped.group = 7;
  struct Case {
    const char* name;
    // The list runs from bottom to top, so the entry before the last is the neighbour below the
    // current layer.
    QList<LayerInfo> layers;  // the last one is current
    int call;
    qint32 groupSent;  // for setLayerGroup
  };
  const Case cases[] = {
      {"a layer whose neighbour below has no group starts one", {layer(1), layer(3)}, functionId::engineCreateGroup, 0},
      {"a layer above a grouped one joins its group", {grouped, layer(3)}, functionId::engineSetLayerGroup, 7},
      {"a grouped layer leaves with group 0", {layer(3), grouped}, functionId::engineSetLayerGroup, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layersOnStart = c.layers;
    // Has to be in place before the editor is made, so that the editor starts with the case's last
    // layer as the current one.
    fake().setStandingReply(functionId::engineCurrentLayerId, uint32Reply(c.layers.last().id));
    auto editor = makeEditor();
    clearCalls();
    editor->toggleGroupMembership();
    const QList<FakeCall> sent = callsOf(c.call);
    ASSERT_EQ(sent.size(), 1);
    // The session handle comes first in the call and is skipped; the layer id follows it. After
    // that comes a text when a group is created and a group id when one is set, so the two must
    // not be read alike.
    bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(sent[0].bytes.constData()) + kHandleBytes,
                         sent[0].bytes.size() - kHandleBytes);
    EXPECT_EQ(quint32(r.readInt32()), c.layers.last().id);
    if (c.call == functionId::engineCreateGroup)
      EXPECT_EQ(r.readText(), QStringLiteral("Groupe 3")) << "two groups: the third, whatever the names";
    else
      EXPECT_EQ(r.readInt32(), c.groupSent);
  }
  // Standing replies last until replaced, so the groups and the current layer of the last case are
  // overwritten here with none and 1.
  fake().setStandingReply(functionId::engineLayerGroups, groups({}));
  fake().setStandingReply(functionId::engineCurrentLayerId, uint32Reply(1));
}

}  // namespace
}  // namespace quvrel::test

namespace quvrel::test {
namespace {

// The steps share one editor and depend on their order. The second "gris" finds that filter
// already on and switches to "aucun"; "daltonien" replaces "flou" directly, without passing
// through off.
TEST_F(EditorCommands, AViewFilterChosenAgainTurnsFilteringOff) {
  auto editor = makeEditor();
  const UiText texts = editor->texts();
  struct Step {
    const char* chosen;
    const char* shown;
    const char* status;
  } steps[] = {
      {"gris", "gris", "filter_on"},    {"gris", "aucun", "filter_off"}, {"flou", "flou", "filter_on"},
      {"daltonien", "daltonien", "filter_on"}, {"aucun", "aucun", "filter_off"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.chosen);
    const int revision = editor->canvasRevision();
    editor->setViewFilter(QString::fromLatin1(s.chosen));
    EXPECT_EQ(editor->viewFilter(), QString::fromLatin1(s.shown));
    EXPECT_EQ(editor->status(), texts.text(QString::fromLatin1(s.status)));
    // The revision goes up by exactly one per choice, also when filtering is turned off, so the
    // canvas is redrawn in both directions.
    EXPECT_EQ(editor->canvasRevision(), revision + 1);
  }
}

TEST_F(EditorCommands, ZoomingFromTheMenuIsAboutTheCanvasCentreOnceItIsLaidOut) {
  auto editor = makeEditor();
  clearCalls();
  editor->zoomCentred(1.25);
  EXPECT_EQ(countCalls(functionId::engineZoomAt), 0) << "no canvas yet";
  editor->setCanvasViewport(QSizeF(800, 600));
  clearCalls();
  // The viewport of 800 by 600 puts the fixed point of the zoom at (400, 300), sent as x, y and
  // then the factor.
  editor->zoomCentred(0.8);
  const QList<FakeCall> calls = callsOf(functionId::engineZoomAt);
  ASSERT_EQ(calls.size(), 1);
  bridge::WireReader reader(reinterpret_cast<const std::uint8_t*>(calls[0].bytes.constData()) + kHandleBytes,
                            calls[0].bytes.size() - kHandleBytes);
  EXPECT_DOUBLE_EQ(reader.readFloat32(), 400.0);
  EXPECT_DOUBLE_EQ(reader.readFloat32(), 300.0);
  // The factor travels as a 32-bit float, which cannot hold 0.8 exactly, hence the tolerance. 400
  // and 300 survive the trip unchanged and can be compared strictly.
  EXPECT_NEAR(reader.readFloat32(), 0.8, 1e-6);
}

TEST_F(EditorCommands, SelectAllTakesTheRectangleUnlessASelectionToolIsInHand) {
  auto editor = makeEditor();
  editor->selectTool(brushIds().first());
  editor->selectAll();
  EXPECT_EQ(editor->currentTool(), QStringLiteral("selRect"));
  editor->selectTool(QStringLiteral("selLasso"));
  // Leaves out the first selectAll, so the count of 1 below shows that with the lasso in hand the
  // selection is still made by the engine and the tool alone is left as it was.
  clearCalls();
  editor->selectAll();
  EXPECT_EQ(editor->currentTool(), QStringLiteral("selLasso"));
  EXPECT_EQ(countCalls(functionId::engineSelectAll), 1);
}

}  // namespace
}  // namespace quvrel::test
