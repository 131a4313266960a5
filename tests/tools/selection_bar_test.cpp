/*
 * Clicks the buttons of the selection bar over an editor controller whose engine is a fake, then
 * checks which engine calls went out, what they carried and which buttons are enabled. The fixture
 * sets the fake's replies first, lets the controller read the selection from them, builds the bar
 * and empties the call log. A click goes from the bar through the controller to the fake, and the
 * outline reply decides what selection the controller reads back. The gesture tests drive the
 * controller directly, and one test places a bar in the workspace shell to check its position and
 * visibility.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "bridge/engine_function_ids.h"
#include "editor_fixture.h"
#include "kit/appearance.h"
#include "kit/icon_button.h"
#include "tools/selection_bar.h"
#include "workspace/workspace_shell.h"

namespace quvrel::test {
namespace {

// The bar over an editor whose engine holds a rectangle selection (nothing floating, at first).
class SelectionBarTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The kit settings are one shared instance, so the tear-down sets this back to false to keep
    // it from carrying over into later tests.
    KitSettings::instance().setReducedMotion(true);
    editor = settledEditor();
    setOutline(false);
    fake().setStandingReply(functionId::engineCanPaste, boolReply(true));
    fake().setStandingReply(functionId::engineCopySelection, boolReply(true));
    fake().setStandingReply(functionId::engineCutSelection, boolReply(true));
    fake().setStandingReply(functionId::enginePasteClipboard, boolReply(true));
    fake().setStandingReply(functionId::engineFillSelection, boolReply(true));
    fake().setStandingReply(functionId::engineDeleteSelection, boolReply(true));
    fake().setStandingReply(functionId::engineReleaseSelection, boolReply(true));
    // Comes after the replies are in place, because the controller takes the selection from them,
    // and before the bar is built, so the bar starts with a selection to show.
    editor->refreshSelection();
    bar = std::make_unique<SelectionBar>(editor.get());
    bar->show();
    QApplication::processEvents();
    // Drops the calls made during set-up, so that the tests count only their own.
    clearCalls();
  }
  void TearDown() override {
    // The bar was given a raw pointer to the editor and has to go first.
    bar.reset();
    editor.reset();
    KitSettings::instance().setReducedMotion(false);
    EditorTest::TearDown();
  }
  // The engine's outline of a 40 × 40 square at (10, 10), with its box.
  void setOutline(bool floating) {
    // This changes only what the fake will answer. The controller keeps its earlier selection
    // until it next reads the outline. The points are x, y pairs going round the square, and flag2
    // carries whether the piece floats.
    fake().setStandingReply(functionId::engineSelectionOutline, okReply([floating](bridge::WireWriter& w) {
                              w.putBool(true);
                              SelectionPath path;
                              path.points = {10, 10, 50, 10, 50, 50, 10, 50};
                              path.flag2 = floating;
                              path.encode(w);
                            }));
    fake().setStandingReply(functionId::engineSelectionCompanion, okReply([](bridge::WireWriter& w) {
                              w.putBool(true);
                              SelectionOutline box;
                              box.points = {10, 10, 50, 10, 50, 50, 10, 50};
                              box.value2 = 30;
                              box.value3 = -14;
                              box.encode(w);
                            }));
  }
  // Clicks the middle of the button whether or not it is enabled, which lets a test show that a
  // disabled button sends nothing. A missing key ends this helper only, not the calling test.
  void click(const QString& key) {
    IconButton* b = bar->button(key);
    ASSERT_NE(b, nullptr) << key.toStdString();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
  }
  bool enabled(const QString& key) const { return bar->button(key)->isActionEnabled(); }
  // Needs at least one placing call since the log was last cleared, as it takes the last entry
  // without checking that there is one.
  TransformSettings lastPlaced() { return sentRecord<TransformSettings>(callsOf(functionId::enginePlaceSelection).last()); }

  std::unique_ptr<EditorController> editor;
  std::unique_ptr<SelectionBar> bar;
};

TEST_F(SelectionBarTest, ElevenButtonsInTwoDividedGroupsWithTheirLabelsAndShortcuts) {
  // The bars in the list stand for the dividers, so thirteen entries make eleven buttons.
  EXPECT_EQ(bar->order(), (QStringList{"sel_flip_h", "sel_flip_v", "sel_rotate_90", "sel_distort", "sel_reset", "|",
                                        "copy", "cut", "paste", "sel_fill", "sel_clear", "|", "palette_done"}));
  EXPECT_EQ(bar->button("sel_rotate_90")->options().label, QStringLiteral("Pivoter d\u2019un quart de tour"));
  EXPECT_EQ(bar->button("palette_done")->options().label, QStringLiteral("Terminé"));
  EXPECT_EQ(bar->button("palette_done")->options().icon, QStringLiteral("valider"));
  EXPECT_EQ(bar->button("copy")->options().tipShortcut, QStringLiteral("Ctrl+C"));
  EXPECT_EQ(bar->button("sel_clear")->options().tipShortcut, QStringLiteral("Del"));
  EXPECT_TRUE(bar->button("sel_clear")->options().iconColour.has_value()) << "the danger colour";
  EXPECT_EQ(bar->button("sel_clear")->options().label, QStringLiteral("Effacer"));
  // All on one row in its natural width, over several when narrow.
  EXPECT_EQ(bar->heightForWidth(bar->sizeHint().width()), bar->sizeHint().height());
  EXPECT_EQ(bar->sizeHint().height(), 34 + 2 * SelectionBar::kPadding);
  // At a width of 200 the buttons need three rows of 34, with a gap between each two rows and the
  // padding above and below.
  EXPECT_EQ(bar->heightForWidth(200), 3 * 34 + 2 * SelectionBar::kRowGap + 2 * SelectionBar::kPadding);
}

TEST_F(SelectionBarTest, ResetIsEnabledOnlyOnceTheTransformIsAlteredAndKeepsFlipsAndTurns) {
  EXPECT_FALSE(enabled("sel_reset")) << "right after the selection is taken";
  setOutline(true);  // from the first placing on, the piece floats
  click("sel_flip_h");
  click("sel_rotate_90");
  EXPECT_FALSE(enabled("sel_reset")) << "flips and turns are not what it resets";

  // A corner dragged with distortion on: the engine answers a transform with a corner moved.
  click("sel_distort");
  EXPECT_TRUE(bar->button("sel_distort")->options().selected);
  // Starts from the controller's own transform, so the flip and the turn already made stay in the
  // engine's answer and can be checked after the reset. The corners are four x, y pairs, and the
  // second one moves by (12, -4), just as the drag below goes from (50, 10) to (62, 6).
  TransformSettings distorted = editor->selection().transform();
  distorted.corners = {0, 0, 12, -4, 0, 0, 0, 0};
  fake().pushReplyFor(functionId::engineTransformSelection, okReply([&](bridge::WireWriter& w) { distorted.encode(w); }));
  fake().setStandingReply(functionId::engineSelectionHandleAt, uint32Reply(3));
  editor->selectTool(QStringLiteral("selRect"));
  ASSERT_TRUE(editor->startGesture({50, 10}, 1));
  editor->updateGesture({62, 6}, 1);
  editor->completeGesture();
  const FakeCall drag = callsOf(functionId::engineTransformSelection).last();
  // The arguments come after the engine handle, so the reader starts past its bytes.
  bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(drag.bytes.constData()) + kHandleBytes,
                       drag.bytes.size() - kHandleBytes);
  // Decoded only to move the reader past the transform. The handle number, four floats and the two
  // flags follow in that order, so each must be read to reach the next.
  TransformSettings::decode(r);
  EXPECT_EQ(r.readInt32(), 3);
  for (int i = 0; i < 4; ++i) r.readFloat32();
  EXPECT_FALSE(r.readBool()) << "constrain";
  EXPECT_TRUE(r.readBool()) << "distort";
  EXPECT_TRUE(enabled("sel_reset"));

  // Makes sure that the placing read next was sent by the reset and not by the flip or the turn.
  clearCalls();
  click("sel_reset");
  const TransformSettings reset = lastPlaced();
  EXPECT_TRUE(reset.flipH);
  EXPECT_EQ(reset.quarterTurns, 1);
  EXPECT_EQ(reset.scaleX, 1.0f);
  EXPECT_EQ(reset.rotation, 0.0f);
  // All eight corner values are back at zero, while the flip and the single quarter turn above
  // were kept.
  EXPECT_EQ(reset.corners, QList<float>(8, 0.0f));
  EXPECT_FALSE(enabled("sel_reset"));
}

TEST_F(SelectionBarTest, PasteFollowsWhatTheEngineSaysAtEachRefresh) {
  EXPECT_TRUE(enabled("paste"));
  fake().setStandingReply(functionId::engineCanPaste, boolReply(false));
  // Notifying makes the bar ask the engine again whether it can paste; changing the fake's reply
  // does not reach the button by itself.
  editor->notify();
  EXPECT_FALSE(enabled("paste"));
  click("paste");
  EXPECT_EQ(countCalls(functionId::enginePasteClipboard), 0);
  fake().setStandingReply(functionId::engineCanPaste, boolReply(true));
  editor->notify();
  EXPECT_TRUE(enabled("paste"));
}

TEST_F(SelectionBarTest, TurnsAndFlipsComeBackToWhereTheyStarted) {
  setOutline(true);
  for (int i = 0; i < 4; ++i) click("sel_rotate_90");
  // The count of quarter turns wraps: 1, 2, 3 and then 0. Both the controller's transform and the
  // last one sent have to agree on it.
  EXPECT_EQ(editor->selection().transform().quarterTurns, 0);
  EXPECT_EQ(lastPlaced().quarterTurns, 0);
  click("sel_flip_v");
  click("sel_flip_v");
  EXPECT_FALSE(lastPlaced().flipV);
  // Four turns and two flips, each sent as a placing of its own, even those that lead back to the
  // start.
  EXPECT_EQ(countCalls(functionId::enginePlaceSelection), 6);
}

TEST_F(SelectionBarTest, EachButtonSendsItsCallThenRereadsTheSelection) {
  struct Case {
    const char* key;
    QList<int> calls;  // in this order among the calls made
  };
  const Case cases[] = {
      {"sel_flip_h", {functionId::enginePlaceSelection, functionId::engineSelectionOutline}},
      {"sel_flip_v", {functionId::enginePlaceSelection, functionId::engineSelectionOutline}},
      {"sel_rotate_90", {functionId::enginePlaceSelection, functionId::engineSelectionOutline}},
      {"copy", {functionId::engineCopySelection, functionId::engineSelectionOutline}},
      {"cut", {functionId::engineCutSelection, functionId::engineClearSelection}},
      {"paste", {functionId::enginePasteClipboard, functionId::engineSelectionOutline}},
      {"sel_fill", {functionId::engineFillSelection, functionId::engineSelectionOutline}},
      {"sel_clear", {functionId::engineDeleteSelection, functionId::engineClearSelection}},
      {"palette_done", {functionId::engineReleaseSelection, functionId::engineClearSelection}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Cut, clear and done drop the selection, so each case reads it again first; the fake's
    // outline still stands and brings it back.
    editor->refreshSelection();
    ASSERT_TRUE(editor->selection().exists());
    clearCalls();
    click(c.key);
    const QList<int> ids = callIds();
    qsizetype at = -1;
    for (int id : c.calls) {
      // Searches from just past the last match, which checks the order but allows other calls in
      // between. If the wanted calls are at 0 and 2 in the log, the first search gives 0 and the
      // second starts at 1 and gives 2.
      at = ids.indexOf(id, at + 1);
      EXPECT_GE(at, 0) << "call " << id;
    }
  }
  // The distortion mode is the editor's own: no engine call.
  clearCalls();
  click("sel_distort");
  EXPECT_TRUE(callIds().isEmpty() || !callIds().contains(functionId::enginePlaceSelection));
  EXPECT_TRUE(editor->selection().distortCorners());
}

TEST_F(SelectionBarTest, FillSendsTheCurrentColour) {
  editor->setColour(0xFF336699);
  clearCalls();
  click("sel_fill");
  const QList<FakeCall> fills = callsOf(functionId::engineFillSelection);
  ASSERT_EQ(fills.size(), 1);
  bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(fills[0].bytes.constData()) + kHandleBytes,
                       fills[0].bytes.size() - kHandleBytes);
  // The colour travels as a signed 32-bit number, and with its top byte at FF it reads as
  // negative. The cast gives back the same bits for the comparison.
  EXPECT_EQ(quint32(r.readInt32()), 0xFF336699u);
}

TEST_F(SelectionBarTest, TheShellShowsItUnderTheTopWhileASelectionExistsAndNoPanelIsOpen) {
  bar.reset();
  // A local, so the shell is gone before the tear-down frees the editor it points to.
  WorkspaceShell shell(editor.get());
  auto* shown = new SelectionBar(editor.get());
  shell.setPart(WorkspacePart::selectionBar, shown);
  shell.resize(1280, 720);
  shell.show();
  QApplication::processEvents();
  ASSERT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->y(), 64);
  // The middle of the 1280 wide shell, with a tolerance of 1 for rounding.
  EXPECT_NEAR(shown->x() + shown->width() / 2.0, 640, 1);
  EXPECT_EQ(shown->size(), shown->sizeHint());

  // Narrow, it wraps its buttons and keeps 12 from each side.
  shell.resize(300, 720);
  QApplication::processEvents();
  // 300 less 12 on each side.
  EXPECT_EQ(shown->width(), 276);
  EXPECT_EQ(shown->x(), 12);
  EXPECT_EQ(shown->height(), shown->heightForWidth(276));
  EXPECT_GT(shown->height(), shown->sizeHint().height());

  editor->setOpenPanel(Panel::layers);
  QApplication::processEvents();
  EXPECT_FALSE(shown->isVisible()) << "a side panel is open";
  editor->setOpenPanel(Panel::none);
  QApplication::processEvents();
  EXPECT_TRUE(shown->isVisible());
  // No panel is open at this point, so the bar can only be hidden because the selection is gone.
  editor->dropSelection();
  QApplication::processEvents();
  EXPECT_FALSE(shown->isVisible()) << "no selection";
}

// A press inside the selection that no handle takes moves it; the transform's offsets are in sheet
// pixels, so the canvas's drag is taken back through the view's zoom and turn. Cancelled, the
// move puts the transform back.
TEST_F(SelectionBarTest, AMoveIsInSheetPixelsAndACancelPutsItBack) {
  fake().setStandingReply(functionId::engineViewState, okReply([](bridge::WireWriter& w) {
                            ViewState view;
                            view.scale = 2;
                            // Canvas x is -2y + 100 and canvas y is 2x + 50. The drag below goes
                            // 20 down the canvas, which is 10 along x on the sheet and nothing
                            // along y.
                            view.transform = {0, 2, -2, 0, 100, 50};  // zoom 2, a quarter turn
                            view.encode(w);
                          }));
  // The controller has to read the new view before the press, or the drag would be converted with
  // the old one.
  editor->refreshView();
  // No handle at the point but the point inside the selection: together these replies make the
  // press a move.
  fake().setStandingReply(functionId::engineSelectionHandleAt, uint32Reply(0));
  fake().setStandingReply(functionId::engineSelectionContains, boolReply(true));
  editor->selectTool(QStringLiteral("selRect"));
  ASSERT_TRUE(editor->startGesture({30, 30}, 1));
  ASSERT_EQ(editor->gesture(), Gesture::move);
  editor->updateGesture({30, 50}, 1);
  EXPECT_FLOAT_EQ(lastPlaced().moveX, 10.0f);
  EXPECT_FLOAT_EQ(lastPlaced().moveY, 0.0f);
  editor->cancelGesture();
  // Cancelling sends a placing of its own, so the last one sent holds the offset from before the
  // drag.
  EXPECT_EQ(lastPlaced().moveX, 0.0f);
}

// A press beside the selection released without a drag lets the selection go, its piece placed:
// the transform went back to identity at the press and would not match the engine's any more.
TEST_F(SelectionBarTest, AClickBesideTheSelectionLetsItGo) {
  fake().setStandingReply(functionId::engineSelectionHandleAt, uint32Reply(0));
  // Neither on a handle nor inside, so the press starts a new rectangle instead of a move.
  fake().setStandingReply(functionId::engineSelectionContains, boolReply(false));
  editor->selectTool(QStringLiteral("selRect"));
  clearCalls();
  ASSERT_TRUE(editor->startGesture({200, 200}, 1));
  ASSERT_EQ(editor->gesture(), Gesture::rectangle);
  // Completed with no update in between, so the rectangle has no extent: the old selection is
  // released and cleared, and no new one is asked for.
  editor->completeGesture();
  EXPECT_EQ(countCalls(functionId::engineReleaseSelection), 1);
  EXPECT_EQ(countCalls(functionId::engineClearSelection), 1);
  EXPECT_FALSE(editor->selection().exists());
  EXPECT_EQ(countCalls(functionId::engineSelectRect), 0);
}

}  // namespace
}  // namespace quvrel::test
