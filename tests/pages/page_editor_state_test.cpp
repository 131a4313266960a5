// The page editor's state over the recording fake engine: its keys, its gestures and the engine
// calls they make, its commands and their failures, and the pictures it loads.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include "bridge/engine_function_ids.h"
#include "core_test_util.h"
#include "pages/page_editor_state.h"
#include "pages_fixture.h"

namespace quvrel::test {
namespace {

// Fixture that drives a PageEditorState without any window. Positions are written in page
// millimetres and turned into canvas points, engine calls are recorded by the fake, and the two
// actions the state reports through are collected in edits and opened.
class PageEditorStateTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    texts = UiText::load(QLocale(QStringLiteral("en")));
    makeState();
  }
  // Builds a new state that reads the album as it stands now. A test that has replaced the album
  // with setInfo calls this, or rebuild, before the state can know of it. The edit count is not
  // reset.
  void makeState() {
    PageEditorActions actions;
    actions.edited = [this] { ++edits; };
    actions.openPanel = [this](const PageInfo& page, const PanelInfo& panel) { opened.emplace_back(page.id, panel.id); };
    state = std::make_unique<PageEditorState>(project(), kPage, texts, actions);
    state->setFit(fitPage(QSizeF(800, 600), QSizeF(200, 200)));
    // Building the state already calls the engine; dropping those calls lets tests compare the
    // list from empty.
    clearCalls();
  }
  // Uses the state's current fit, so a point has to be converted again after setFit.
  QPointF at(double x, double y) const { return state->fit().toCanvas(QPointF(x, y)); }
  // A press, moves and a release of the primary button, in page millimetres.
  void drag(QPointF from, QPointF to, bool shift = false) {
    state->pointerDown(at(from.x(), from.y()), true);
    // The halfway move gives each gesture more than one step. The release carries no position, so
    // the last move decides where the drag ends.
    state->pointerMove(at((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), shift);
    state->pointerMove(at(to.x(), to.y()), shift);
    state->pointerUp();
  }
  bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes straight to the state; the result tells whether the key was taken or is left
    // to others.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return state->handleKey(event);
  }
  QStringList journalTags() {
    QStringList tags;
    for (const JournalEntry& e : journalEntries()) tags << e.tag;
    return tags;
  }

  UiText texts;
  std::unique_ptr<PageEditorState> state;
  int edits = 0;
  std::vector<std::pair<quint64, quint64>> opened;
};

TEST_F(PageEditorStateTest, KeysUndoRedoPickToolsAndLeaveOthersAlone) {
  // An answer of false means there was nothing to undo or redo, so no read of the project may
  // follow and no edit may be counted.
  fake().setStandingReply(functionId::enginePageUndo, boolReply(false));
  fake().setStandingReply(functionId::enginePageRedo, boolReply(false));
  // Letters pick tools with Shift or Alt held too, but Ctrl+V is not taken. R picks the tool
  // already in use, so being handled is its only sign. Delete without a selection is taken as
  // well, yet makes no call.
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool handled;
    QList<int> calls;
    PageTool tool;
  } cases[] = {
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, true, {functionId::enginePageUndo}, PageTool::draw},
      {"Meta+Z", Qt::Key_Z, Qt::MetaModifier, true, {functionId::enginePageUndo}, PageTool::draw},
      {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true, {functionId::enginePageRedo}, PageTool::draw},
      {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, true, {functionId::enginePageRedo}, PageTool::draw},
      {"Ctrl+V is left to others", Qt::Key_V, Qt::ControlModifier, false, {}, PageTool::draw},
      {"V", Qt::Key_V, Qt::NoModifier, true, {}, PageTool::select},
      {"C", Qt::Key_C, Qt::NoModifier, true, {}, PageTool::cut},
      {"Shift+C", Qt::Key_C, Qt::ShiftModifier, true, {}, PageTool::cut},
      {"R", Qt::Key_R, Qt::AltModifier, true, {}, PageTool::draw},
      {"Delete without a selection", Qt::Key_Delete, Qt::NoModifier, true, {}, PageTool::draw},
      {"X", Qt::Key_X, Qt::NoModifier, false, {}, PageTool::draw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from the draw tool, so a tool picked by the row before cannot hide a
    // failure.
    state->setTool(PageTool::draw);
    clearCalls();
    EXPECT_EQ(key(c.key, c.modifiers), c.handled);
    EXPECT_EQ(callIds(), c.calls) << "an undo that changed nothing rebuilds nothing";
    EXPECT_EQ(state->tool(), c.tool);
  }
  EXPECT_EQ(edits, 0);

  // Undo that changed something rebuilds and marks the page edited; Escape clears the selection.
  fake().setStandingReply(functionId::enginePageUndo, boolReply(true));
  state->setTool(PageTool::select);
  state->pointerDown(at(50, 50), true);
  ASSERT_EQ(state->selectedPanelId(), kLeftPanel);
  clearCalls();
  EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier));
  // After a true answer the project is read again, and only then does the edit count.
  EXPECT_EQ(callIds(), (QList<int>{functionId::enginePageUndo, functionId::engineProjectInfo}));
  EXPECT_EQ(edits, 1);
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_EQ(state->selectedPanelId(), std::nullopt);
}

TEST_F(PageEditorStateTest, ADrawAddsOnlyAPanelWithBothSidesAndOneOfAMillimetre) {
  fake().setStandingReply(functionId::engineAddPanel, okReply([](bridge::WireWriter& w) { w.putUint64(99); }));
  ProjectInfo withNew = album();
  // The fake does not add panels by itself. The album read after the draw must already hold panel
  // 99, or the rebuild would find nothing to select.
  withNew.pages[0].panels.append(panel(99, 120, 20, 120.5, 100));
  setInfo(withNew);
  state->setTool(PageTool::draw);
  // Both sides must be above zero and at least one must reach a millimetre: 0.5 × 0.5 fails the
  // second condition, 0 × 80 the first. The page is 200 wide, so a drag from 210 to 240 leaves
  // nothing on it.
  const struct {
    const char* name;
    QPointF from, to;
    bool adds;
  } cases[] = {
      {"0 × 80", {120, 20}, {120, 100}, false},
      {"0.5 × 0.5", {120, 20}, {120.5, 20.5}, false},
      {"wholly off the page", {210, 20}, {240, 100}, false},
      {"0.5 × 80", {120, 20}, {120.5, 100}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearCalls();
    drag(c.from, c.to);
    EXPECT_EQ(callsOf(functionId::engineAddPanel).size(), c.adds ? 1 : 0);
  }
  // Calls are cleared before each row, so what is left here belongs to the last one, the draw that
  // succeeded.
  const QList<FakeCall> adds = callsOf(functionId::engineAddPanel);
  ASSERT_EQ(adds.size(), 1);
  bridge::WireReader r = argumentsOf(adds[0]);
  EXPECT_EQ(r.readUint64(), kPage);
  const QList<PagePoint> corners = r.readList([](bridge::WireReader& rr) { return PagePoint::decode(rr); });
  // The corners go round from the top left. 120.5 is exact in a 32-bit float, so they can be
  // compared for equality.
  EXPECT_EQ(corners, (QList<PagePoint>{{120, 20}, {120.5, 20}, {120.5, 100}, {120, 100}}));
  EXPECT_EQ(state->selectedPanelId(), 99u) << "the new panel is selected";
  EXPECT_EQ(edits, 1);

  // Shift squares the rectangle; a failure shows "pe_draw_failed" and is journalled.
  fake().setStandingReply(functionId::engineAddPanel, errorReply(QStringLiteral("empty panel")));
  clearCalls();
  drag({20, 20}, {60, 40}, true);
  // The longer side decides: 40 across and 20 down become 40 by 40, which puts the end at (60,
  // 60).
  EXPECT_EQ(state->dragPoint(), QPointF(60, 60));
  EXPECT_EQ(state->status(), texts.text(QStringLiteral("pe_draw_failed")));
  EXPECT_EQ(state->hintText(), texts.text(QStringLiteral("pe_draw_failed")));
  EXPECT_TRUE(state->hintIsStatus());
  EXPECT_EQ(edits, 1);
  EXPECT_TRUE(journalTags().contains(QStringLiteral("engine.addPanel")));
  state->setTool(PageTool::select);
  EXPECT_EQ(state->status(), std::nullopt) << "a new tool clears the status";
}

TEST_F(PageEditorStateTest, ACutCutsThePanelUnderItsMiddleOrSaysItMissed) {
  fake().setStandingReply(functionId::engineSplitPanel, okReply([](bridge::WireWriter& w) { w.putUint64(50); }));
  state->setTool(PageTool::cut);
  drag({20, 20}, {21.9, 20});
  EXPECT_TRUE(callIds().isEmpty()) << "1.9 mm is no cut";
  EXPECT_EQ(state->status(), std::nullopt);

  // The line starts at (99, 5) and has its middle at (100, 100), both to the right of the left
  // panel's edge at 98. No panel is found, so the engine is not asked.
  drag({99, 5}, {101, 195});
  EXPECT_EQ(callsOf(functionId::engineSplitPanel).size(), 0) << "down the gutter, over no panel";
  EXPECT_EQ(state->status(), texts.text(QStringLiteral("pe_cut_failed")));

  // The middle is in the gutter, the start in the left panel: the left panel is cut.
  clearCalls();
  // The middle is tried first and the start second: (100, 100) hits nothing, (60, 100) lies in the
  // left panel.
  drag({60, 100}, {140, 100});
  ASSERT_EQ(callsOf(functionId::engineSplitPanel).size(), 1);
  const FakeCall call = callsOf(functionId::engineSplitPanel)[0];
  bridge::WireReader r = argumentsOf(call);
  EXPECT_EQ(r.readUint64(), kLeftPanel);
  // The reads stand in braces, which fixes their order from left to right, so the values come out
  // as they were sent.
  EXPECT_EQ((QList<double>{r.readFloat32(), r.readFloat32(), r.readFloat32(), r.readFloat32()}),
            (QList<double>{60, 100, 140, 100}));
  EXPECT_EQ(state->selectedPanelId(), kLeftPanel) << "the cut panel stays selected";
  EXPECT_EQ(state->status(), std::nullopt) << "the press cleared it";

  // Shift snaps the cut to 45°.
  clearCalls();
  state->pointerDown(at(20, 20), true);
  state->pointerMove(at(20 + 40 * 0.866, 20 + 40 * 0.5), true);  // 30°
  // The snap keeps the length and turns the direction: 40 mm at 30° become 40 mm at 45°, about
  // 28.28 each way. Projecting onto the diagonal would give a shorter line.
  EXPECT_NEAR(state->dragPoint().x() - 20, 40 * 0.7071, 1e-2);
  EXPECT_NEAR(state->dragPoint().y() - 20, 40 * 0.7071, 1e-2);
  // Releases while the engine still answers with success, so this cut does not run into the error
  // set next.
  state->pointerUp();

  fake().setStandingReply(functionId::engineSplitPanel, errorReply(QStringLiteral("invalid split")));
  // This line lies inside the left panel, so the engine is asked. Its refusal shows the same text
  // as a miss but also leaves a journal entry.
  drag({30, 30}, {40, 30});
  EXPECT_EQ(state->status(), texts.text(QStringLiteral("pe_cut_failed")));
  EXPECT_TRUE(journalTags().contains(QStringLiteral("engine.splitPanel")));
}

TEST_F(PageEditorStateTest, ACornerDragSendsEveryMoveAndPutsARefusedOneBack) {
  // The first press selects the panel, so that the next one can take hold of its corner.
  state->pointerDown(at(50, 50), true);
  ASSERT_EQ(state->selectedPanelId(), kLeftPanel);
  clearCalls();
  // 6 px from the corner (10, 10), 6 from two edges: the corner wins.
  state->pointerDown(at(10, 10) + QPointF(6, 0), true);
  EXPECT_EQ(state->gesture(), PageDrag::corner);
  EXPECT_EQ(state->handleIndex(), 0);
  // The press opens the edit in the engine before any move is sent, and the release has to close
  // it.
  EXPECT_EQ(callIds(), (QList<int>{functionId::engineBeginPanelEdit}));

  // Used up in order: the first move is accepted, the second refused, and the third answers the
  // call that puts the corner back. Two pointer moves therefore make three calls.
  fake().pushReplyFor(functionId::engineMovePanelCorner, boolReply(true));
  fake().pushReplyFor(functionId::engineMovePanelCorner, boolReply(false));
  fake().pushReplyFor(functionId::engineMovePanelCorner, boolReply(true));
  state->pointerMove(at(20, 25), false);
  state->pointerMove(at(150, 150), false);
  const QList<FakeCall> moves = callsOf(functionId::engineMovePanelCorner);
  ASSERT_EQ(moves.size(), 3);
  const auto pointOf = [](const FakeCall& call) {
    bridge::WireReader r = argumentsOf(call);
    EXPECT_EQ(r.readUint64(), kLeftPanel);
    EXPECT_EQ(r.readInt32(), 0);
    // x is read in a statement of its own because the order in which two arguments are evaluated
    // is not fixed, and the reader must take x before y.
    const double x = r.readFloat32();
    return QPointF(x, r.readFloat32());
  };
  EXPECT_EQ(pointOf(moves[0]), QPointF(20, 25));
  EXPECT_EQ(pointOf(moves[1]), QPointF(150, 150));
  EXPECT_EQ(pointOf(moves[2]), QPointF(20, 25)) << "the last accepted point again";

  // The engine now holds the moved corner: the release ends the edit and marks the page edited.
  ProjectInfo moved = album();
  moved.pages[0].panels[0].outline[0] = {20, 25};
  // The release reads the project again; with the old outline in place the state would see no
  // change to count.
  setInfo(moved);
  clearCalls();
  state->pointerUp();
  EXPECT_EQ(callIds().first(), functionId::engineEndPanelEdit);
  EXPECT_EQ(state->gesture(), PageDrag::none);
  EXPECT_EQ(edits, 1);

  // A drag that ends where it began is no edit; a release with nothing grabbed makes no call.
  state->pointerDown(at(20, 25), true);
  state->pointerUp();
  EXPECT_EQ(edits, 1);
  clearCalls();
  // The middle of the panel, away from its corners and edges, so nothing is grabbed and no edit is
  // opened in the engine.
  state->pointerDown(at(50, 100), true);
  state->pointerUp();
  EXPECT_TRUE(callIds().isEmpty());
}

TEST_F(PageEditorStateTest, AnEdgeDragMeasuresAcrossTheEdgeAndPassesShift) {
  state->pointerDown(at(50, 50), true);
  // The middle of the right edge (98, 100).
  state->pointerDown(at(98, 100) + QPointF(0, 30), true);
  ASSERT_EQ(state->gesture(), PageDrag::edge);
  EXPECT_EQ(state->handleIndex(), 1);
  fake().pushReplyFor(functionId::engineMovePanelEdge, boolReply(true));
  fake().pushReplyFor(functionId::engineMovePanelEdge, boolReply(false));
  fake().pushReplyFor(functionId::engineMovePanelEdge, boolReply(true));
  clearCalls();
  // Drag 2 mm right and 5 mm down: 2 mm outwards.
  state->pointerMove(state->fit().toCanvas(state->dragStart() + QPointF(2, 5)), true);
  // 90 mm to the left would take the edge from 98 to 8, past the panel's left side at 10; the
  // scripted answer refuses it.
  state->pointerMove(state->fit().toCanvas(state->dragStart() + QPointF(-90, 0)), false);
  const QList<FakeCall> moves = callsOf(functionId::engineMovePanelEdge);
  ASSERT_EQ(moves.size(), 3);
  const auto offsetOf = [](const FakeCall& call) {
    bridge::WireReader r = argumentsOf(call);
    r.readUint64();
    EXPECT_EQ(r.readInt32(), 1);
    const double offset = r.readFloat32();
    return std::make_pair(offset, r.readBool());
  };
  // The offset passes through canvas coordinates and a 32-bit float, so it is compared with a
  // tolerance.
  EXPECT_NEAR(offsetOf(moves[0]).first, 2, 1e-4);
  EXPECT_TRUE(offsetOf(moves[0]).second) << "Shift: the panels across the gutter follow";
  EXPECT_NEAR(offsetOf(moves[1]).first, -90, 1e-4);
  EXPECT_NEAR(offsetOf(moves[2]).first, 2, 1e-4) << "refused: the last accepted offset again";
  // The offset put back is the one accepted earlier, but Shift is taken from the move that was
  // refused.
  EXPECT_FALSE(offsetOf(moves[2]).second);
  state->pointerUp();
}

TEST_F(PageEditorStateTest, PressesSelectTheTopmostPanelAndOnlyThePrimaryButtonActs) {
  ProjectInfo overlapping = album();
  overlapping.pages[0].panels.append(panel(13, 50, 50, 150, 150));
  setInfo(overlapping);
  // The state from SetUp still holds the album without panel 13, so a new one is made.
  makeState();
  // (80, 80) lies both in the left panel and in panel 13, which covers 50 to 150 each way.
  state->pointerDown(at(80, 80), true);
  EXPECT_EQ(state->selectedPanelId(), 13u) << "the last listed is on top";
  // On the right edge of the left panel and above the top of panel 13 at 50, so only the left
  // panel can be hit.
  state->pointerDown(at(98, 30), true);
  EXPECT_EQ(state->selectedPanelId(), kLeftPanel) << "a point on an edge is inside";
  state->pointerDown(at(30, 195), false);
  EXPECT_EQ(state->selectedPanelId(), kLeftPanel) << "a press of another button only takes the focus";
  state->pointerDown(at(30, 195), true);
  EXPECT_EQ(state->selectedPanelId(), std::nullopt) << "a press on no panel clears the selection";

  state->hover(at(80, 80));
  // Hovering gives a position in the page's list, here the third, while the selection is kept as a
  // panel id.
  EXPECT_EQ(state->hoveredIndex(), 2);
  state->setTool(PageTool::cut);
  state->hover(at(80, 80));
  EXPECT_EQ(state->hoveredIndex(), std::nullopt) << "no hover with another tool";
  state->setTool(PageTool::select);
  state->doubleClick(at(80, 80));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::make_pair(kPage, quint64(13)));

  // A canvas too small to fit the page ignores presses.
  state->setFit(fitPage(QSizeF(60, 60), QSizeF(200, 200)));
  clearCalls();
  state->pointerDown(QPointF(30, 30), true);
  state->doubleClick(QPointF(30, 30));
  EXPECT_EQ(state->selectedPanelId(), std::nullopt);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PageEditorStateTest, RemovingAndRebuildingKeepTheSelectionHonest) {
  fake().setStandingReply(functionId::engineRemovePanel, errorReply(QStringLiteral("no such panel")));
  state->pointerDown(at(50, 50), true);
  // Backspace asks for the removal as Delete does. Unlike a refused draw or cut, the refusal goes
  // to the journal without a status.
  EXPECT_TRUE(key(Qt::Key_Backspace));
  EXPECT_EQ(state->selectedPanelId(), kLeftPanel) << "a failed removal keeps the selection";
  EXPECT_EQ(state->status(), std::nullopt) << "and shows nothing";
  EXPECT_TRUE(journalTags().contains(QStringLiteral("engine.removePanel")));

  // Undo took the panel away: the rebuild clears the selection.
  ProjectInfo without = album();
  without.pages[0].panels.removeFirst();
  // The state does not notice this yet; the panel stays selected until the undo below makes it
  // read the album again.
  setInfo(without);
  fake().setStandingReply(functionId::enginePageUndo, boolReply(true));
  state->undo();
  EXPECT_EQ(state->selectedPanelId(), std::nullopt);
  EXPECT_EQ(state->selectedPanel(), nullptr);
}

TEST_F(PageEditorStateTest, LabelsHintsAndTheGrid) {
  EXPECT_EQ(state->pageLabel(), QStringLiteral("Page 3"));
  EXPECT_EQ(state->hintText(), texts.text(QStringLiteral("pe_hint_select")));

  // Each row changes a fresh copy of the album, and the same state is rebuilt on it, so the rows
  // do not build on one another.
  const struct {
    const char* name;
    std::function<void(ProjectInfo&)> change;
    QString label;
  } labels[] = {
      {"an album page without a number", [](ProjectInfo& i) { i.pages[0].number.reset(); }, QStringLiteral("Page 0")},
      {"the cover", [](ProjectInfo& i) { i.pages[0].cover = true; }, QStringLiteral("Cover")},
      {"a drawing's second sheet, whatever its number",
       [](ProjectInfo& i) {
         i.kind = QStringLiteral("drawing");
         PageInfo first;
         first.id = 1;
         // The added page pushes the edited one to second place. A drawing's label counts by
         // position, so the page's own number 3 is not used.
         i.pages.prepend(first);
       },
       QStringLiteral("Sheet 2")},
      {"a page that is gone: the first", [](ProjectInfo& i) { i.pages[0].id = 8; }, QStringLiteral("Page 3")},
  };
  for (const auto& c : labels) {
    ProjectInfo info = album();
    c.change(info);
    setInfo(info);
    state->rebuild();
    EXPECT_EQ(state->pageLabel(), c.label) << c.name;
  }

  ProjectInfo empty = album();
  // A page without panels brings up its own hint in place of the tool's.
  empty.pages[0].panels.clear();
  setInfo(empty);
  state->rebuild();
  EXPECT_EQ(state->hintText(), texts.text(QStringLiteral("pe_empty")));

  // "pe_grid_apply" at the steppers' start asks for 3 × 3 and applies what comes back.
  const LayoutPreset grid{QStringLiteral("grid9"), 3, 3, {}};
  // The grid is applied in two steps: the engine turns the columns and rows into a layout, and
  // that layout is sent on with the page's id.
  fake().setStandingReply(functionId::engineGridLayout, okReply([&](bridge::WireWriter& w) { grid.encode(w); }));
  clearCalls();
  state->applyGrid();
  const QList<FakeCall> asked = callsOf(functionId::engineGridLayout);
  ASSERT_EQ(asked.size(), 1);
  // Read from the first byte and not through argumentsOf, since the columns and rows are the first
  // things in this call.
  bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(asked[0].bytes.constData()), asked[0].bytes.size());
  EXPECT_EQ(r.readUint8(), 3);
  EXPECT_EQ(r.readUint8(), 3);
  const QList<FakeCall> applied = callsOf(functionId::engineSetPageLayout);
  ASSERT_EQ(applied.size(), 1);
  bridge::WireReader a = argumentsOf(applied[0]);
  EXPECT_EQ(a.readUint64(), kPage);
  const LayoutPreset sent = LayoutPreset::decode(a);
  EXPECT_EQ(std::make_tuple(sent.id, sent.columns, sent.rows), std::make_tuple(grid.id, grid.columns, grid.rows));
  EXPECT_EQ(edits, 1);

  fake().setStandingReply(functionId::engineSetPageLayout, errorReply(QStringLiteral("invalid panel count")));
  state->setGridColumns(4.5);
  // The grid reply still stands, so asking for the layout succeeds and the error comes from
  // applying it.
  state->applyGrid();
  EXPECT_EQ(state->status(), QStringLiteral("EngineError(invalid panel count)")) << "the error's own text";
  EXPECT_TRUE(journalTags().contains(QStringLiteral("engine.setPageLayout")));
}

TEST_F(PageEditorStateTest, PicturesLoadOneByOneAndAFailureSkipsOnlyItsPanel) {
  // Twice as wide as high, so the size found at the end shows that this very picture was decoded
  // and was not turned.
  QImage red(8, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  ProjectInfo three = album();
  three.pages[0].panels.append(panel(13, 50, 50, 150, 150));
  setInfo(three);
  // Made before the counter is connected, so nothing the new state signals while it is built is
  // counted.
  makeState();
  int changes = 0;
  QObject::connect(state.get(), &PageEditorState::changed, [&] { ++changes; });
  // The load stops at its first engine call and goes on with each answer, so a panel's picture is
  // asked for only when the one before is settled. The task is kept in a variable until the end of
  // the test.
  QCoro::Task<> loading = state->loadThumbnails();
  // One answer for each of the three panels, in order: an error, a plain "no picture", and the
  // PNG. The load has to carry on past the first two.
  ASSERT_TRUE(answerAsync(functionId::enginePanelPicture, errorReply(QStringLiteral("damaged project: tiles"))));
  ASSERT_TRUE(answerAsync(functionId::enginePanelPicture, okReply([](bridge::WireWriter& w) { w.putBool(false); })));
  ASSERT_TRUE(answerAsync(functionId::enginePanelPicture, okReply([&](bridge::WireWriter& w) {
    w.putBool(true);
    w.putBytes(png);
  })));
  ASSERT_TRUE(processEventsUntil([&] { return !state->pictures().empty(); })) << "decoded on a worker";
  ASSERT_EQ(state->pictures().size(), 1u);
  EXPECT_EQ(state->pictures().begin()->first, 13u);
  EXPECT_EQ(state->pictures().begin()->second.size(), QSize(8, 4));
  // Only the panel that got a picture signals a change; the failed one and the one without a
  // picture signal none.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(journalTags().contains(QStringLiteral("project.thumbnail")));
}

}  // namespace
}  // namespace quvrel::test
