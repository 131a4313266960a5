/*
 * Pins the geometry of the workspace: which rail entries exist, and where the rail, strips,
 * floating windows, panels and lettering bars stand for a given area. buildMainMenu reads the
 * editor and yields the rail items with an index of their buttons. computeWorkspaceLayout takes
 * both in a WorkspaceLayoutInput and returns placed parts, each with a box, a shown flag and an
 * atDefault flag. Both work on snapshots, so a changed editor or input needs a new call before the
 * change is visible. Most expected values are written as sums of margins and sizes to show where
 * they come from.
 */
#include <gtest/gtest.h>

#include "fake_workspace_editor.h"
#include "workspace/workspace_layout.h"
#include "workspace/workspace_rail.h"

namespace quvrel {
namespace {

using test::FakeWorkspaceEditor;

QStringList keysOf(const std::vector<RailItem>& items) {
  QStringList keys;
  for (const RailItem& i : items) keys << i.key;
  return keys;
}

// Returns a reference into the rail passed in, so that rail has to outlive the use of the result.
const RailItem& item(const MainRailItems& rail, const char* key) {
  for (const RailItem& i : rail.items)
    if (i.key == key) return i;
  // A missing entry ends the test with its key in the message, where a default item would let
  // checks such as "no action" pass by accident.
  throw std::runtime_error(std::string("no rail item ") + key);
}

TEST(MainRail, FreeSheetRailIs622Wide) {
  FakeWorkspaceEditor editor;
  const MainRailItems rail = buildMainMenu(editor);
  EXPECT_EQ(keysOf(rail.items),
            QStringList({"menu", "sep_history", "undo", "redo", "sep_panels", "brush_library", "color", "layers",
                         "reference", "hand_title", "sep_guides", "symmetry", "shapes", "fx_title", "templates",
                         "sep_help", "help", "hide_ui"}));
  // Six on each side, 14 buttons of 38, 4 separators of 11 and 17 gaps of 2: 12 + 532 + 44 + 34 =
  // 622. Adding an entry changes this width and with it the widths at which the layout turns
  // narrow.
  EXPECT_EQ(railWidth(rail.items), 622);
  // Undo and redo are shown disabled, not hidden.
  EXPECT_FALSE(item(rail, "undo").action);
  EXPECT_EQ(item(rail, "undo").label, "Annuler le trait");
  EXPECT_EQ(item(rail, "redo").shortcutLabel, "Ctrl+Shift+Z");
  EXPECT_TRUE(item(rail, "color").swatch);
  EXPECT_EQ(rail.buttonIndex.size(), 9);
  // The index counts separators as well: menu, separator, undo, redo, separator, library, colour,
  // then layers at 7.
  EXPECT_EQ(rail.buttonIndex.value(Panel::layers), 7);
  // 6 of padding plus half of a 38 wide button.
  EXPECT_EQ(railItemCentre(rail.items, 0), 25);
  EXPECT_EQ(railItemCentre(rail.items, 1), 6 + 40 + 5.5);
  EXPECT_EQ(railItemCentre(rail.items, 2), 6 + 40 + 13 + 19);
}

TEST(MainRail, EntriesOfABoardAndTheirActions) {
  FakeWorkspaceEditor editor;
  editor.board = BoardPlaceInfo{false, true};
  editor.notesAction = editor.pagesAction = editor.storyAction = editor.castAction = true;
  editor.pages = 4;
  editor.rotation = 15;
  // Undo carries an action only while there is something to undo, and calling the empty one
  // further down would throw.
  editor.undoable = true;
  MainRailItems rail = buildMainMenu(editor);
  EXPECT_EQ(keysOf(rail.items),
            QStringList({"menu", "sep_history", "undo", "redo", "sep_panels", "brush_library", "color", "layers",
                         "board_preview", "onion_skin", "notes_title", "pages_title", "story_title", "cast_title",
                         "reference", "hand_title", "sep_guides", "symmetry", "shapes", "fx_title", "templates",
                         "reset_view", "sep_help", "help", "hide_ui"}));
  // The actions work on the editor the rail was built from, while the item list itself stays as it
  // was.
  item(rail, "undo").action();
  item(rail, "reset_view").action();
  item(rail, "onion_skin").action();
  EXPECT_EQ(editor.calls, QStringList({"undo", "resetView", "onion"}));
  // Once the view is reread unrotated, the reset entry goes.
  EXPECT_FALSE(keysOf(buildMainMenu(editor).items).contains("reset_view"));

  // A whole sheet with a previous sheet: no board preview, the sheet's onion-skin label.
  editor.board = BoardPlaceInfo{true, true};
  // One page is enough to drop the pages entry, although its action is still set.
  editor.pages = 1;
  rail = buildMainMenu(editor);
  EXPECT_FALSE(keysOf(rail.items).contains("board_preview"));
  EXPECT_FALSE(keysOf(rail.items).contains("pages_title"));
  EXPECT_TRUE(keysOf(rail.items).contains("onion_sheet"));
}

TEST(MainRail, Highlights) {
  struct Case {
    const char* name;
    std::function<void(FakeWorkspaceEditor&)> setUp;
    // In rail order, because the loop below collects the keys while walking the items.
    QStringList highlighted;
  } cases[] = {
      {"nothing", {}, {}},
      {"the shortcut card keeps the menu lit", [](auto& e) { e.panel = Panel::shortcuts; }, {"menu"}},
      {"colour open", [](auto& e) { e.panel = Panel::color; }, {"color"}},
      {"symmetry on, not open", [](auto& e) { e.symmetry = 4; }, {"symmetry"}},
      {"symmetry open but off", [](auto& e) { e.panel = Panel::symmetry; }, {}},
      {"a shape", [](auto& e) { e.shape = "ellipse"; }, {"shapes"}},
      {"an effect", [](auto& e) { e.shape = "vitesse"; }, {"fx_title"}},
      {"an effect and a ruler", [](auto& e) { e.shape = "focus", e.ruler = "droite"; }, {"shapes", "fx_title"}},
      {"a ruler", [](auto& e) { e.ruler = "ellipse"; }, {"shapes"}},
      {"effects open", [](auto& e) { e.panel = Panel::effects; }, {"fx_title"}},
      {"a template", [](auto& e) { e.templateSet = true; }, {"templates"}},
      {"windows", [](auto& e) { e.reference = e.hand = true; }, {"reference", "hand_title"}},
  };
  // Not every button lights for the same reason. Colour and effects light while their panel is
  // open, symmetry only while it is on, whether or not its panel is open. A ruler lights the
  // shapes button and an effect lights the effects button, so the two can be lit together.
  for (const Case& c : cases) {
    FakeWorkspaceEditor editor;
    if (c.setUp) c.setUp(editor);
    QStringList lit;
    for (const RailItem& i : buildMainMenu(editor).items)
      if (i.highlighted) lit << i.key;
    EXPECT_EQ(lit, c.highlighted) << c.name;
  }
}

class WorkspaceLayoutTest : public ::testing::Test {
 protected:
  // Builds the items and their index from one rail, since an index taken from another rail would
  // point at the wrong buttons. The editor is read here once; tests then change the returned
  // input.
  WorkspaceLayoutInput input(double w, double h) {
    WorkspaceLayoutInput in;
    in.area = QSizeF(w, h);
    const MainRailItems rail = buildMainMenu(editor);
    in.rail = rail.items;
    in.railButtonIndex = rail.buttonIndex;
    in.currentTool = editor.tool;
    return in;
  }
  FakeWorkspaceEditor editor;
};

TEST_F(WorkspaceLayoutTest, NarrowBelow1002WithTheFreeSheetRail) {
  // The limit follows from the rail: 190 on each side of 622 makes 1002, so one pixel less is
  // narrow.
  const WorkspaceLayout narrow = computeWorkspaceLayout(input(1001, 700));
  EXPECT_TRUE(narrow.narrow);
  EXPECT_FALSE(narrow.title.shown);
  EXPECT_TRUE(narrow.roundSaveButton);
  EXPECT_EQ(narrow.saveButton.box, QRectF(1001 - 12 - 42, 14, 42, 42));
  EXPECT_FALSE(narrow.minimap.shown);

  const WorkspaceLayout wide = computeWorkspaceLayout(input(1002, 700));
  EXPECT_FALSE(wide.narrow);
  // (1002 - 622) / 2 = 190, the rail being centred.
  EXPECT_EQ(wide.railLeft, 190);
  EXPECT_EQ(wide.rail.box, QRectF(190, 10, 622, 48));
  EXPECT_TRUE(wide.title.shown);
  // 121 of the space left of the rail is kept from the title, which leaves 69 here.
  EXPECT_EQ(wide.title.box.width(), 190 - 121);
  EXPECT_FALSE(wide.roundSaveButton);
  EXPECT_TRUE(wide.minimap.shown);

  // The home button moves the title and takes 52 more from it.
  WorkspaceLayoutInput withHome = input(1280, 720);
  withHome.hasHomeAction = true;
  const WorkspaceLayout home = computeWorkspaceLayout(withHome);
  EXPECT_EQ(home.homeButton.box, QRectF(12, 12, 44, 44));
  EXPECT_EQ(home.title.box.left(), 12 + 44 + 8);
  // 329 - 121 - 52 = 156, where 52 is the 44 wide home button and the gap of 8 after it.
  EXPECT_EQ(home.title.box.width(), (1280 - 622) / 2.0 - 121 - 52);
}

TEST_F(WorkspaceLayoutTest, TinyWindowsLoseTheStripsButKeepPuckAndZoom) {
  // Either dimension alone makes the window tiny: the first size is one short of 600 in width, the
  // second one short of 420 in height.
  for (const QSizeF size : {QSizeF(599, 700), QSizeF(1280, 419)}) {
    const WorkspaceLayout l = computeWorkspaceLayout(input(size.width(), size.height()));
    EXPECT_TRUE(l.tiny);
    EXPECT_FALSE(l.brushStrip.shown);
    EXPECT_FALSE(l.colourStrip.shown);
    EXPECT_TRUE(l.puck.shown);
    EXPECT_TRUE(l.zoom.shown);
  }
  const WorkspaceLayout l = computeWorkspaceLayout(input(600, 420));
  EXPECT_FALSE(l.tiny);
  EXPECT_TRUE(l.brushStrip.shown);
  // A hidden window is not placed.
  WorkspaceLayoutInput hidden = input(1280, 720);
  // Hiding is per window, so the zoom next to them must stay.
  hidden.hidden = {StudioWindow::puck, StudioWindow::map};
  const WorkspaceLayout h = computeWorkspaceLayout(hidden);
  EXPECT_FALSE(h.puck.shown);
  EXPECT_FALSE(h.minimap.shown);
  EXPECT_TRUE(h.zoom.shown);
}

TEST_F(WorkspaceLayoutTest, FloatingWindowsByHandAndTheLayersPanel) {
  WorkspaceLayoutInput in = input(1280, 720);
  // Asks for more height than there is, so that the limit and not the content decides the height
  // of the strips.
  in.sizes.brushStrip = in.sizes.colourStrip = QSizeF(62, 900);
  const WorkspaceLayout right = computeWorkspaceLayout(in);
  // 720 less 150. The strips are centred vertically, hence their top at (720 - 570) / 2 = 75.
  EXPECT_EQ(right.stripHeight, 570);
  EXPECT_EQ(right.brushStrip.box, QRectF(12, 75, 62, 570));
  EXPECT_EQ(right.colourStrip.box, QRectF(1280 - 12 - 62, 75, 62, 570));
  EXPECT_EQ(right.puck.box.topLeft(), QPointF(1280 - 80 - 180, 84));
  EXPECT_EQ(right.zoom.box.topLeft(), QPointF(12, 720 - 12 - 36));
  EXPECT_EQ(right.minimap.box.topLeft(), QPointF(1280 - 12 - 200, 720 - 12 - 150));

  in.openPanel = Panel::layers;
  const WorkspaceLayout layers = computeWorkspaceLayout(in);
  // The 320 wide panel plus 12. What stands on the panel's side moves in by this much, and the
  // brush strip on the far side does not move.
  EXPECT_EQ(layers.layersShift, 332);
  EXPECT_EQ(layers.colourStrip.box.left(), right.colourStrip.box.left() - 332);
  EXPECT_EQ(layers.puck.box.left(), right.puck.box.left() - 332);
  EXPECT_EQ(layers.minimap.box.left(), right.minimap.box.left() - 332);
  EXPECT_EQ(layers.brushStrip.box, right.brushStrip.box);
  EXPECT_EQ(layers.sidePanelBox.box, QRectF(1280 - 13 - 320, 71, 320, 720 - 84));

  // The sides swap but the layers panel does not: now the brush strip is the one that makes room,
  // and the colour strip, puck and minimap stand at their left margins without a shift.
  in.leftHanded = true;
  const WorkspaceLayout left = computeWorkspaceLayout(in);
  EXPECT_EQ(left.brushStrip.box.left(), 1280 - 12 - 332 - 62);
  EXPECT_EQ(left.colourStrip.box.left(), 12);
  EXPECT_EQ(left.puck.box.left(), 80);
  EXPECT_EQ(left.zoom.box.topLeft(), QPointF(1280 - 12 - 150, 720 - 12 - 36));
  EXPECT_EQ(left.minimap.box.left(), 12);
}

// The sheet is fitted into what the top row, the rail, the strips and a docked side panel leave.
TEST_F(WorkspaceLayoutTest, TheFreeAreaLiesBetweenTheRailsAndPanels) {
  struct Case {
    const char* name;
    std::function<void(WorkspaceLayoutInput&)> setUp;
    // The rows mostly give two corner points, not a point and a size, so the second point is the
    // right and bottom edge. The top of 58 is the rail's lower edge, 10 + 48; the sides of 74 are
    // the strip's margin and width, 12 + 62.
    QRectF free;
  } cases[] = {
      {"rail and strips", {}, QRectF(QPointF(74, 58), QPointF(1280 - 74, 720))},
      {"left-handed", [](auto& in) { in.leftHanded = true; }, QRectF(QPointF(74, 58), QPointF(1280 - 74, 720))},
      {"layers panel: the strip moves in beside it", [](auto& in) { in.openPanel = Panel::layers; },
       QRectF(QPointF(74, 58), QPointF(1280 - 74 - 332, 720))},
      {"tool settings beside the brush strip", [](auto& in) { in.openPanel = Panel::settings; },
       QRectF(QPointF(78 + 300, 58), QPointF(1280 - 74, 720))},
      {"a popover hangs over the sheet", [](auto& in) { in.openPanel = Panel::brushes; },
       QRectF(QPointF(74, 58), QPointF(1280 - 74, 720))},
      {"strips hidden", [](auto& in) { in.hidden = {StudioWindow::brushes, StudioWindow::colors}; },
       QRectF(QPointF(0, 58), QPointF(1280, 720))},
      {"interface hidden", [](auto& in) { in.interfaceVisible = false; }, QRectF(0, 0, 1280, 720)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceLayoutInput in = input(1280, 720);
    in.sizes.brushStrip = in.sizes.colourStrip = QSizeF(62, 900);
    // Runs after the strip sizes are set, so a row may override anything in the input.
    if (c.setUp) c.setUp(in);
    // A docked panel narrows the area, a popover does not. The settings panel starts at 78 and is
    // 300 wide, so the area begins at 378; with the layers panel the right edge is 1280 - 74 - 332
    // = 874, the inner edge of the moved strip.
    EXPECT_EQ(workspaceFreeArea(computeWorkspaceLayout(in), in.area), c.free);
  }
}

TEST_F(WorkspaceLayoutTest, RememberedPlacesAreKeptInsideTheWindow) {
  WorkspaceLayoutInput in = input(1280, 720);
  in.windowPositions = {{kZoomWindow, {5000, 5000}}, {kPuckWindow, {-40, -3}}, {kMapWindow, {300, 200}}};
  in.windowSizes = {{kZoomWindow, {150, 36}}};
  const WorkspaceLayout l = computeWorkspaceLayout(in);
  // Remembered places may touch the edges: the 12 margin of the default places does not apply
  // here.
  EXPECT_EQ(l.zoom.box.topLeft(), QPointF(1280 - 150, 720 - 36));
  EXPECT_EQ(l.puck.box.topLeft(), QPointF(0, 0));
  EXPECT_EQ(l.minimap.box.topLeft(), QPointF(300, 200));
  // A remembered place is not the default one, even when it had to be moved to fit.
  EXPECT_FALSE(l.zoom.atDefault);
  EXPECT_TRUE(l.colourStrip.atDefault);

  // The window shrinks under a window placed near its corner: it stays whole, even without a
  // stored size, and never passes the left or top edge when it is larger than the area.
  in.area = QSizeF(400, 300);
  in.windowPositions = {{kMapWindow, {390, 290}}, {kPuckWindow, {100, 100}}};
  // Wider than the area, so the right-hand limit would be 400 - 500 = -100. The left edge wins and
  // x becomes 0, while y still fits and stays at 100.
  in.sizes.puck = QSizeF(500, 64);
  const WorkspaceLayout small = computeWorkspaceLayout(in);
  EXPECT_FALSE(small.minimap.shown);  // narrow
  EXPECT_EQ(small.puck.box.topLeft(), QPointF(0, 100));
  in.area = QSizeF(1280, 720);
  const WorkspaceLayout back = computeWorkspaceLayout(in);
  // Fitting changes only the computed box. The remembered place is kept as it was, so the window
  // returns to it once the area has grown again.
  EXPECT_EQ(back.minimap.box.topLeft(), QPointF(390, 290));
}

TEST_F(WorkspaceLayoutTest, PopoversHangUnderTheirButtonWithinTheEdges) {
  // The rail is 622 wide here too, so its left edge is (700 - 622) / 2 = 39.
  WorkspaceLayoutInput in = input(700, 700);  // railLeft 39
  in.openPanel = Panel::help;
  WorkspaceLayout l = computeWorkspaceLayout(in);
  // Kept 12 from the right edge, which puts the 340 wide panel at 348.
  EXPECT_EQ(l.sidePanelBox.box.left(), 700 - 340 - 12);
  EXPECT_EQ(l.sidePanelBox.box.top(), 64);
  // 64 above the panel and 12 below it make the 76.
  EXPECT_EQ(l.sidePanelHeightLimit, 700 - 76);
  in.openPanel = Panel::menu;
  l = computeWorkspaceLayout(in);
  // The menu button is the leftmost one, so the panel is held at the left margin instead.
  EXPECT_EQ(l.sidePanelBox.box.left(), 12);
  // The limit is optional, and the menu has none; readers must not take its absence for zero.
  EXPECT_FALSE(l.sidePanelHeightLimit);
  // The shortcut card hangs under the menu button.
  in.openPanel = Panel::shortcuts;
  l = computeWorkspaceLayout(in);
  EXPECT_EQ(l.sidePanelBox.box.left(), 12);
  EXPECT_EQ(l.sidePanelBox.box.width(), 320);

  in = input(1280, 720);
  in.openPanel = Panel::color;
  l = computeWorkspaceLayout(in);
  const double c = railItemCentre(in.rail, in.railButtonIndex.value(Panel::color));
  // 329 is the rail's left edge at this width. The button's centre is 211 into the rail, so the
  // panel starts at 329 + 211 - 158 = 382.
  EXPECT_EQ(l.sidePanelBox.box.left(), 329 + c - 158);
  in.sizes.panelHeights[Panel::color] = 2000;
  // A wished height of 2000 is cut to what the window leaves, 644.
  EXPECT_EQ(computeWorkspaceLayout(in).sidePanelBox.box.height(), 720 - 76);

  in.openPanel = Panel::settings;
  // The settings panel is docked beside the brush strip and not hung under a rail button, so it
  // changes sides with the strip below.
  EXPECT_EQ(computeWorkspaceLayout(in).sidePanelBox.box.topLeft(), QPointF(78, 83));
  in.leftHanded = true;
  EXPECT_EQ(computeWorkspaceLayout(in).sidePanelBox.box.topLeft(), QPointF(1280 - 78 - 300, 83));
  // A window narrower than the panel: the panel starts at 12.
  in = input(200, 700);
  in.openPanel = Panel::brushes;
  // The right-hand limit is negative in a window this narrow, and the left margin has to win over
  // it.
  EXPECT_EQ(computeWorkspaceLayout(in).sidePanelBox.box.left(), 12);
}

TEST_F(WorkspaceLayoutTest, HiddenInterfaceLeavesTheShowButtonAndTheStatus) {
  WorkspaceLayoutInput in = input(1280, 720);
  in.interfaceVisible = false;
  in.statusShown = true;
  // Set so that the selection bar has a reason to appear; its absence below then comes from the
  // hidden interface.
  in.hasSelection = true;
  in.sizes.status = QSizeF(5000, 37);
  const WorkspaceLayout l = computeWorkspaceLayout(in);
  EXPECT_EQ(l.showInterfaceButton.box.topRight(), QPointF(1280 - 12, 14));
  // The wished 5000 is cut to the area less 24 on each side, 1232, and the bar stands 70 above the
  // bottom.
  EXPECT_EQ(l.status.box, QRectF(24, 720 - 70 - 37, 1280 - 48, 37));
  // Pointers into l, which must outlive the loop; the list avoids copying the parts.
  for (const PlacedPart* p : {&l.rail, &l.saveButton, &l.brushStrip, &l.puck, &l.zoom, &l.selectionBar, &l.title})
    EXPECT_FALSE(p->shown);
  in.interfaceVisible = true;
  EXPECT_FALSE(computeWorkspaceLayout(in).showInterfaceButton.shown);
}

TEST_F(WorkspaceLayoutTest, ConditionalWindows) {
  WorkspaceLayoutInput in = input(1280, 720);
  in.hasSelection = true;
  // Centred: (1280 - 360) / 2 = 460.
  EXPECT_EQ(computeWorkspaceLayout(in).selectionBar.box, QRectF(460, 64, 360, 44));
  // Never wider than the workspace less 12 on each side.
  WorkspaceLayoutInput narrow = input(300, 720);
  narrow.hasSelection = true;
  EXPECT_EQ(computeWorkspaceLayout(narrow).selectionBar.box, QRectF(12, 64, 276, 44));
  in.openPanel = Panel::color;
  // The bar and the open panel would share the space below the rail, so the panel takes
  // precedence.
  EXPECT_FALSE(computeWorkspaceLayout(in).selectionBar.shown);

  in = input(1280, 720);
  in.boardPreviewShown = in.pagesPanelOpen = true;
  in.pageCount = 1;  // a single page never shows the pages panel
  WorkspaceLayout l = computeWorkspaceLayout(in);
  // The preview was asked for, but there is no board place yet.
  EXPECT_FALSE(l.boardPreviewWindow);
  EXPECT_FALSE(l.pagesPanel);
  in.boardPlace = BoardPlaceInfo{false, false};
  in.pageCount = 2;
  in.guideKind = "perspective";
  l = computeWorkspaceLayout(in);
  EXPECT_TRUE(l.boardPreviewWindow);
  EXPECT_TRUE(l.pagesPanel);
  EXPECT_TRUE(l.guideWindow.shown);
  // The first flag marks a whole sheet, for which there is no board to preview, even though it was
  // asked for and worked a moment ago.
  in.boardPlace = BoardPlaceInfo{true, false};
  EXPECT_FALSE(computeWorkspaceLayout(in).boardPreviewWindow);
}

// The small floating windows stand at their remembered place or their default, kept within
// their margins whatever their height: the hand window at (W − 670, 110) with x within
// 8..max(8, W − 338) and y within 8..max(8, H − 180), while it is shown; the guide window at
// (W − 652, 96) with x within 8..max(8, W − 320) and y within 8..max(8, H − 160), while it has
// a kind.
TEST_F(WorkspaceLayoutTest, SmallFloatingWindowsKeepTheirPlacesWithinTheirMargins) {
  enum class Window { hand, guide };
  struct Case {
    const char* name;
    Window window;
    QSizeF area;
    // Empty means that the window was never moved, so its default place is expected.
    std::optional<QPointF> stored;
    QPointF shown;
  };
  // The limits in numbers: the hand window's default x in a width of 600 would be -70 and becomes
  // 8, and in a width of 900 its x ends at 562. For the guide in a width of 327 the upper limit is
  // 7, below the lower one, so 8 wins.
  const Case cases[] = {
      {"hand: default place", Window::hand, {1280, 720}, std::nullopt, {610, 110}},
      {"hand: default place of a narrow workspace", Window::hand, {600, 500}, std::nullopt, {8, 110}},
      {"hand: stored inside", Window::hand, {1280, 720}, QPointF(300, 240), {300, 240}},
      {"hand: beyond the right edge of a smaller workspace", Window::hand, {900, 700}, QPointF(1200, 100), {562, 100}},
      {"hand: beyond the right edge of a tiny one", Window::hand, {300, 150}, QPointF(1200, 100), {8, 8}},
      {"hand: above and left of the edges", Window::hand, {1280, 720}, QPointF(-50, -9), {8, 8}},
      {"hand: below the bottom", Window::hand, {1280, 720}, QPointF(100, 900), {100, 540}},
      {"guide: first opening", Window::guide, {1000, 700}, std::nullopt, {348, 96}},
      {"guide: beyond the bottom left", Window::guide, {1000, 700}, QPointF(-50, 900), {8, 540}},
      {"guide: stored inside", Window::guide, {1000, 700}, QPointF(400, 300), {400, 300}},
      {"guide: beyond the right", Window::guide, {1000, 700}, QPointF(900, 300), {680, 300}},
      {"guide: an area narrower than the window and its margins", Window::guide, {327, 700}, QPointF(200, 300),
       {8, 300}},
      {"guide: first opening in a small area", Window::guide, {327, 150}, std::nullopt, {8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool hand = c.window == Window::hand;
    // Tall enough to reach past the bottom in several rows: at y = 540 the hand window ends at
    // 1010 in a height of 720. The limits are on the corner only, and a box cut to the area would
    // fail.
    const QSizeF size = hand ? QSizeF(330, 470) : QSizeF(312, 380);
    WorkspaceLayoutInput in = input(c.area.width(), c.area.height());
    (hand ? in.sizes.handWindow : in.sizes.guideWindow) = size;
    // The two windows remember their place differently: the hand window in the shared map, the
    // guide in a field of its own.
    if (c.stored && hand) in.windowPositions.insert(kHandWindow, *c.stored);
    if (c.stored && !hand) in.guidePosition = c.stored;
    // Captures the input by reference and lays it out anew on each call, so it sees the changes
    // made after it was defined.
    const auto window = [&] { return hand ? computeWorkspaceLayout(in).handWindow : computeWorkspaceLayout(in).guideWindow; };
    EXPECT_FALSE(window().shown) << "hidden until shown";
    if (hand)
      in.handShown = true;
    else
      in.guideKind = QStringLiteral("perspective");
    const PlacedPart placed = window();
    EXPECT_TRUE(placed.shown);
    EXPECT_EQ(placed.box, QRectF(c.shown, size));
    // Depends on whether a place was stored, not on whether it had to be moved to fit.
    EXPECT_EQ(placed.atDefault, !c.stored);
  }
}

TEST_F(WorkspaceLayoutTest, LetteringBars) {
  WorkspaceLayoutInput in = input(1280, 720);
  in.currentTool = "bulle";
  WorkspaceLayout l = computeWorkspaceLayout(in);
  // Between the two strips (12 + 62 from each side), 12 clear of each.
  EXPECT_EQ(l.letteringBar.box, QRectF(86, 720 - 70 - 52, 1280 - 2 * 74 - 24, 52));
  EXPECT_FALSE(l.contextualLetteringBar.shown);

  // The box is given by its centre: x = 400 with a width of 200 starts at 300, and y = 400 with a
  // height of 100 starts at 350. The bar is placed 92 above that top edge.
  in.selectedBubble = BubbleBox{400, 400, 200, 100};
  in.viewMatrix = {1, 0, 0, 1, 0, 0};
  l = computeWorkspaceLayout(in);
  EXPECT_EQ(l.contextualLetteringBar.box.topLeft(), QPointF(300, 350 - 92));

  in.openPanel = Panel::layers;
  EXPECT_FALSE(computeWorkspaceLayout(in).letteringBar.shown);
  // The bubble panel belongs to the lettering tools, so unlike the layers panel it keeps the bar
  // in place.
  in.openPanel = Panel::bubble;
  EXPECT_TRUE(computeWorkspaceLayout(in).letteringBar.shown);
  in.openPanel = Panel::none;
  // In this mode the bar needs a selected bubble, which is taken away in the next line.
  in.bubbleOnly = true;
  in.selectedBubble.reset();
  EXPECT_FALSE(computeWorkspaceLayout(in).letteringBar.shown);
  in.currentTool = "pinceau";
  in.bubbleOnly = false;
  EXPECT_FALSE(computeWorkspaceLayout(in).letteringBar.shown);

  // A narrow view: the compact bar keeps clear of the tool strip on the left, and of the
  // lettering panel docked on the right.
  in = input(800, 720);
  in.currentTool = "texte";
  l = computeWorkspaceLayout(in);
  // Has to hold first: if the strip were not placed, the check for an overlap with it would prove
  // nothing.
  ASSERT_TRUE(l.brushStrip.shown);
  EXPECT_FALSE(l.letteringBar.box.intersects(l.brushStrip.box));
  EXPECT_FALSE(l.letteringBar.box.intersects(l.colourStrip.box));
  EXPECT_EQ(l.letteringBar.box.left(), 86);
  in.openPanel = Panel::bubble;
  l = computeWorkspaceLayout(in);
  EXPECT_FALSE(l.letteringBar.box.intersects(l.sidePanelBox.box));
  // The bar ends 12 before the panel and starts 12 after the strip's 74, but is not allowed below
  // 280.
  EXPECT_EQ(l.letteringBar.box.width(), std::max(l.sidePanelBox.box.left() - 74 - 24, 280.0));

  in = input(500, 720);
  in.currentTool = "texte";
  // This window is tiny, so there are no strips to avoid and only the two margins are taken off.
  EXPECT_EQ(computeWorkspaceLayout(in).letteringBar.box.width(), 476);
  in = input(200, 720);
  in.currentTool = "texte";
  // 200 - 24 = 176 would be too narrow, so the minimum of 280 holds although it exceeds the
  // window.
  EXPECT_EQ(computeWorkspaceLayout(in).letteringBar.box.width(), 280);
}

// The bar goes 92 above the bubble's top edge if there is room, else 50 below its bottom edge. For
// a centre of 100 and a height of 100 the top is 50, and 50 - 92 is negative, so the bar goes to
// 150 + 50 = 200. The place below is kept 54 above the area's bottom, 720 - 54 = 666, but not
// above 120; in the very short area at the end, that lower bound of 120 wins.
TEST(BubbleAnchor, AboveBelowOrNowhere) {
  const QSizeF area(1280, 720);
  const QList<double> identity{1, 0, 0, 1, 0, 0};
  struct Case {
    const char* name;
    std::optional<BubbleBox> bubble;
    // Six numbers: scale and skew, then the shift. With {2, 0, 0, 2, 100, 300} the bubble's corner
    // (50, 50) lands at (200, 400), and 92 above it is 308. A list of another length counts as no
    // transform.
    QList<double> matrix;
    // Empty where the bar has nothing to attach to: no bubble, no usable transform, or a bubble
    // outside the view.
    std::optional<QPointF> place;
  } cases[] = {
      {"above", BubbleBox{400, 400, 200, 100}, identity, QPointF(300, 258)},
      {"near the top: below", BubbleBox{400, 100, 200, 100}, identity, QPointF(300, 200)},
      {"below, kept above the bottom", BubbleBox{400, 100, 200, 1400}, identity, QPointF(300, 666)},
      {"scrolled out of view", BubbleBox{-400, 100, 200, 100}, identity, std::nullopt},
      {"far right: x kept within 12..W-560", BubbleBox{1200, 400, 100, 100}, identity, QPointF(720, 258)},
      {"through the view transform", BubbleBox{100, 100, 100, 100}, {2, 0, 0, 2, 100, 300}, QPointF(200, 308)},
      {"no bubble", std::nullopt, identity, std::nullopt},
      {"no view transform", BubbleBox{400, 400, 200, 100}, {1, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(bubbleAnchorPlace(c.bubble, c.matrix, area), c.place) << c.name;
  // A very short area: the lower bound wins over the upper one.
  EXPECT_EQ(bubbleAnchorPlace(BubbleBox{100, 20, 50, 20}, identity, QSizeF(1280, 100)), QPointF(75, 120));
  // A wider text bar is kept whole: 12 short of the right edge.
  EXPECT_EQ(bubbleAnchorPlace(BubbleBox{1200, 400, 100, 100}, identity, area, 700), QPointF(1280 - 12 - 700, 258));
}

}  // namespace
}  // namespace quvrel
