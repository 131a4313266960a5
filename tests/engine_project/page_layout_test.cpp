// The page layout: the built-in layouts and grids, cutting, reshaping, adding and removing panels,
// and the page history that undoes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "core/engine_errors.h"
#include "engine_error_text.h"
#include "project/page_layout.h"
#include "project/project_functions.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

std::string tempFile(const char* name) { return (test::freshDir("pages") + "/" + name).toStdString(); }

// A 200 × 200 mm page, margins 10, gutter 4.
PageFormat squarePage() {
  // Chosen so that the expected numbers are whole: two columns share 200 - 2 × 10 - 4 = 176 mm, so
  // each is 88 mm wide, from 10 to 98 and from 102 to 190.
  PageFormat f;
  f.width = 200;
  f.height = 200;
  f.dpi = 100;
  f.margin = 10;
  f.gutter = 4;
  f.frame = 0.5f;
  return f;
}

// The final false leaves out the cover, so pages[0] is an ordinary page with the panels of the
// given layout.
std::unique_ptr<Project> album(const char* name, const LayoutPreset& layout, int pages = 2) {
  return Project::createAlbum(tempFile(name), "A", "", squarePage(), pages, layout, false);
}

// Returned by value, so a result kept from before an edit still describes the old state and can be
// compared with a new reading.
std::vector<PageInfo> pagesOf(const Project& p) { return engineProjectInfo(p).pages; }

// Corners run from the top left clockwise on the page, where y grows downwards. Edge n starts at
// corner n, so edge 1 is the right side and edge 3 the left one.
Outline square(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The cross product divided by the length of ab gives a signed distance: its sign tells the side
// of the line, so callers take std::abs for a plain distance. The points a and b must differ, or
// the length is zero.
double distanceToLine(PagePoint p, PagePoint a, PagePoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

// Writes straight into one tile of the current surface. The write sits between beginEdit and
// endEdit, and markDirty reports the tile because the memset goes past the surface's own methods.
void paintSomething(DrawingSession& s) {
  s.beginEdit();
  PaintSurface* surface = s.currentSurface();
  std::uint8_t* t = surface->tileForWriting(0, 0);
  std::memset(t, 0xFF, 64);
  surface->markDirty(0, 0);
  s.endEdit();
}

TEST(PageLayout, TheBuiltInLayoutsAndGrids) {
  const auto& catalogue = engineDefaultLayoutPresets();
  std::set<std::string> ids;
  for (const auto& preset : catalogue) {
    SCOPED_TRACE(preset.id);
    EXPECT_TRUE(ids.insert(preset.id).second) << "ids are unique";
    const auto outlines = engineLayoutPolygons(squarePage(), preset);
    // A preset that lists cells gives one outline per cell; without cells the count comes from
    // columns × rows.
    EXPECT_EQ(outlines.size(), preset.cells.empty() ? std::size_t(preset.columns) * preset.rows : preset.cells.size());
    for (const auto& o : outlines) EXPECT_TRUE(isConvexOutline(o) && outlineInsidePage(o, squarePage()));
  }
  EXPECT_TRUE(ids.count("grid6") && ids.count("splash"));

  const struct {
    int columns, rows;
    const char* id;
    std::size_t panels;
  } grids[] = {{2, 3, "grid6", 6}, {1, 1, "splash", 1}, {4, 5, "grid4x5", 20}, {8, 10, "grid8x10", 80}};
  // Common grids answer to short ids (2 × 3 is grid6, 1 × 1 is splash), others to one built from
  // their size, such as grid4x5. The 8 × 10 grid is the largest accepted: 9 columns or 11 rows are
  // refused below, as is a zero.
  for (const auto& g : grids) {
    SCOPED_TRACE(g.id);
    const LayoutPreset preset = engineGridLayout(std::uint8_t(g.columns), std::uint8_t(g.rows));
    EXPECT_EQ(preset.id, g.id);
    EXPECT_EQ(engineLayoutPolygons(squarePage(), preset).size(), g.panels);
  }
  for (const auto& [c, r] : std::vector<std::pair<int, int>>{{0, 3}, {9, 1}, {1, 11}, {3, 0}})
    EXPECT_EQ(errorOf([&] { engineGridLayout(std::uint8_t(c), std::uint8_t(r)); }), errors::kInvalidPanelCount)
        << c << " × " << r;

  PageFormat flat = squarePage();
  flat.width = 0;
  EXPECT_TRUE(engineLayoutPolygons(flat, engineGridLayout(2, 2)).empty()) << "a page without area has no panels";
}

TEST(PageLayout, ASquareCutAlongItsDiagonalLeavesTwoPanelsAGutterApart) {
  const Outline panel = square(10, 10, 110, 110);
  const PagePoint a{10, 10}, b{110, 110};
  // A gutter of 4 is shared by the two sides of the cut, so each piece is set back by 2 from the
  // line.
  const auto pieces = splitOutline(panel, a, b, 4, false);
  ASSERT_TRUE(pieces);
  for (const Outline* piece : {&pieces->first, &pieces->second}) {
    ASSERT_TRUE(isConvexOutline(*piece));
    // The smallest corner distance is enough to measure the gap: a piece is convex and its cut
    // edge runs parallel to the line, so no point of it lies nearer than its nearest corner.
    double nearest = 1e9;
    for (const auto& p : *piece) nearest = std::min(nearest, std::abs(distanceToLine(p, a, b)));
    EXPECT_NEAR(nearest, 2.0, 1e-3) << "each piece keeps half the gutter from the cut";
  }
  // Signed distances with opposite signs have a negative product, which places the two pieces on
  // different sides of the cut.
  EXPECT_LT(distanceToLine(pieces->first[0], a, b) * distanceToLine(pieces->second[0], a, b), 0) << "one on each side";
  // The piece read first is the upper one (above the diagonal: the top-right triangle).
  double firstY = 0, secondY = 0;
  // Compares the mean height of the corners. The setback of 2 shifts the cut by 2√2, about 2.83,
  // along the sides, so the upper triangle has corners at y 10, 10 and about 107.2, a mean near
  // 42, against about 78 for the lower one.
  for (const auto& p : pieces->first) firstY += p.y / pieces->first.size();
  for (const auto& p : pieces->second) secondY += p.y / pieces->second.size();
  EXPECT_LT(firstY, secondY);

  EXPECT_FALSE(splitOutline(panel, {150, 0}, {150, 200}, 4, false)) << "a line beside the panel misses it";
  // The cut at y = 11 loses 2 on each side, so the upper piece would have to end at y = 9, above
  // the panel's own top at 10. With one piece gone the whole split is refused.
  EXPECT_FALSE(splitOutline(panel, {10, 11}, {110, 11}, 4, false)) << "a sliver under the gutter is no panel";
  EXPECT_FALSE(splitOutline(panel, {50, 50}, {50, 50}, 4, false)) << "two equal points make no line";
}

// Runs every refusal against one project and then checks that neither its panels nor its history
// moved, so a check made after a change had begun would show here.
TEST(PageLayout, CutAddAndRemoveAreRefusedAsTheyMustBe) {
  auto p = album("Refusals.qvx", {"splash", 1, 1, {}});
  const PageInfo page = pagesOf(*p)[0];
  const std::uint64_t panel = page.panels[0].id;
  // The missed cut runs at x = 195, on the page but beyond the panel, which ends at 190. A shape
  // without area on the page answers kEmptyPanel, while the bow tie has area but crosses itself
  // and answers kInvalidOutline.
  const struct {
    const char* name;
    std::function<void()> act;
    const char* message;
  } refusals[] = {
      {"missed cut", [&] { engineSplitPanel(*p, panel, 195, 0, 195, 200); }, errors::kInvalidSplit},
      {"cut of no panel", [&] { engineSplitPanel(*p, 9999, 0, 0, 10, 10); }, errors::kNoSuchPanel},
      {"zero-width panel", [&] { engineAddPanel(*p, page.id, square(50, 10, 50, 90)); }, errors::kEmptyPanel},
      {"panel off the page", [&] { engineAddPanel(*p, page.id, square(300, 300, 400, 400)); }, errors::kEmptyPanel},
      {"two points", [&] { engineAddPanel(*p, page.id, {{0, 0}, {10, 10}}); }, errors::kEmptyPanel},
      {"not a number", [&] { engineAddPanel(*p, page.id, square(0, 0, NAN, 10)); }, errors::kEmptyPanel},
      {"bow tie", [&] { engineAddPanel(*p, page.id, {{0, 0}, {60, 60}, {60, 0}, {0, 40}}); }, errors::kInvalidOutline},
      {"unknown page", [&] { engineAddPanel(*p, 9999, square(0, 0, 10, 10)); }, errors::kNoSuchPage},
      {"removing no panel", [&] { engineRemovePanel(*p, 9999); }, errors::kNoSuchPanel},
  };
  for (const auto& r : refusals) EXPECT_EQ(errorOf(r.act), r.message) << r.name;
  EXPECT_FALSE(enginePageCanUndo(*p)) << "a refused edit is no step";
  EXPECT_EQ(pagesOf(*p)[0].panels, page.panels);

  // Adding has a looser limit than reshaping: a panel 0.5 mm wide is accepted here, while a corner
  // move that leaves a side of 0.5 mm is refused in the next test.
  const std::uint64_t thin = engineAddPanel(*p, page.id, square(20, 10, 20.5f, 90));
  EXPECT_EQ(pagesOf(*p)[0].panels.back().id, thin) << "half a millimetre wide is still a panel, on top";
  const std::uint64_t clipped = engineAddPanel(*p, page.id, square(150, 150, 260, 260));
  EXPECT_EQ(pagesOf(*p)[0].panels.back().outline, square(150, 150, 200, 200)) << "clipped to the page";
  (void)clipped;
}

// Covers single corner moves, where the call answers whether it was accepted, and then edge moves
// inside a drag, where offsets have a fixed starting point.
TEST(PageLayout, CornersAndEdgesMoveOnlyWhileTheOutlineStaysSound) {
  auto p = album("Moves.qvx", {"grid2x1", 2, 1, {}});
  const PageInfo page = pagesOf(*p)[0];
  ASSERT_EQ(page.panels.size(), 2u);
  const PanelInfo left = page.panels[0], right = page.panels[1];
  ASSERT_EQ(left.outline, square(10, 10, 98, 190));
  ASSERT_EQ(right.outline, square(102, 10, 190, 190));

  // The cases run in order on the same panel, so accepted moves stay. The dent is decided by the
  // line from (98, 10) to (10, 190), the neighbours of corner 0: at y = 60 it passes x ≈ 73.6, so
  // (60, 60) keeps the outline convex, while at y = 170 it passes x ≈ 19.8 and (90, 170) turns the
  // corner inward.
  const struct {
    const char* name;
    int corner;
    PagePoint to;
    bool accepted;
  } corners[] = {
      {"inward", 0, {20, 25}, true},
      {"to the page's corner", 0, {0, 0}, true},
      {"off the page", 0, {-1, 5}, false},
      {"across the far side (self-crossing)", 0, {150, 150}, false},
      {"making a dent", 0, {60, 60}, true},  // still convex: the opposite corner is at (98, 190)
      {"past the diagonal (concave)", 0, {90, 170}, false},
      {"onto its neighbour (side under 1 mm)", 0, {97.5f, 10}, false},
      {"no such corner", 4, {20, 20}, false},
  };
  for (const auto& c : corners) {
    SCOPED_TRACE(c.name);
    // Read again for each case, because an earlier accepted move has already changed the outline.
    const auto before = pagesOf(*p)[0].panels[0].outline;
    EXPECT_EQ(engineMovePanelCorner(*p, left.id, c.corner, c.to.x, c.to.y), c.accepted);
    const auto after = pagesOf(*p)[0].panels[0].outline;
    if (c.accepted)
      EXPECT_EQ(after[std::size_t(c.corner)], c.to);
    else
      EXPECT_EQ(after, before);
  }

  // Edge 1 of the left panel is its right side, facing the right panel across the gutter.
  engineBeginPanelEdit(*p);
  // A positive offset moves an edge outwards: the left side goes from 102 to 97.
  EXPECT_TRUE(engineMovePanelEdge(*p, right.id, 3, 5, false));
  EXPECT_EQ(pagesOf(*p)[0].panels[1].outline, square(97, 10, 190, 190)) << "the right panel's left side moved out";
  // Measured from the start of the drag, -10 gives 102 + 10 = 112 and not 107. The last argument
  // takes the facing edge along, from 98 to 108, so the gutter stays 4.
  EXPECT_TRUE(engineMovePanelEdge(*p, right.id, 3, -10, true));
  EXPECT_EQ(pagesOf(*p)[0].panels[1].outline, square(112, 10, 190, 190)) << "offsets count from the drag's start";
  EXPECT_EQ(pagesOf(*p)[0].panels[0].outline[1], (PagePoint{108, 10})) << "with Shift the neighbour follows";
  // An offset of -90 would put the left side at 192, beyond the right side at 190. The refusal
  // keeps the last accepted outline and does not fall back to the start of the drag.
  EXPECT_FALSE(engineMovePanelEdge(*p, right.id, 3, -90, true)) << "the right panel would close up";
  EXPECT_EQ(pagesOf(*p)[0].panels[1].outline, square(112, 10, 190, 190));
  engineEndPanelEdit(*p);
}

// Records the pages after each step and then walks the history back and forth, comparing whole
// page lists, so ids and outlines have to return exactly and not just the number of panels.
TEST(PageLayout, ThePageHistoryUndoesAndRedoesEveryEditExactly) {
  const auto path = tempFile("History.qvx");
  auto p = Project::createAlbum(path, "H", "", squarePage(), 2, {"grid6", 2, 3, {}}, false);
  const std::uint64_t pageId = pagesOf(*p)[0].id;
  EXPECT_FALSE(enginePageCanUndo(*p));
  EXPECT_FALSE(enginePageUndo(*p)) << "nothing to undo";

  // states[0] is the untouched album and states[n] the pages after step n, so undoing step n must
  // give states[n - 1].
  std::vector<std::vector<PageInfo>> states{pagesOf(*p)};
  engineSetPageLayout(*p, pageId, engineGridLayout(2, 2));
  states.push_back(pagesOf(*p));
  EXPECT_EQ(states.back()[0].layout, std::optional<std::string>("grid4"));
  const std::uint64_t first = states.back()[0].panels[0].id;
  // Cuts the 88 mm square panel along its diagonal, which makes five panels out of four. One of
  // the pieces keeps the id in first, as the moves below rely on it.
  engineSplitPanel(*p, first, 10, 10, 98, 98);
  states.push_back(pagesOf(*p));
  EXPECT_EQ(states.back()[0].panels.size(), 5u);
  // One drag, many moves: one step.
  engineBeginPanelEdit(*p);
  // The corner ends at (78, 30) after twenty moves, and begin and end around the loop fold them
  // into a single step.
  for (int i = 1; i <= 20; ++i) EXPECT_TRUE(engineMovePanelCorner(*p, first, 1, 98.0f - i, 10.0f + i));
  engineEndPanelEdit(*p);
  states.push_back(pagesOf(*p));
  // A drag that ends where it began is none.
  const PagePoint corner = pagesOf(*p)[0].panels[0].outline[1];
  engineBeginPanelEdit(*p);
  // If this drag left a step, the countdown from 3 below would meet it first and compare with the
  // wrong state.
  engineMovePanelCorner(*p, first, 1, 60, 60);
  engineMovePanelCorner(*p, first, 1, corner.x, corner.y);
  engineEndPanelEdit(*p);
  EXPECT_TRUE(enginePageCanUndo(*p));
  EXPECT_FALSE(enginePageCanRedo(*p));

  for (int step = 3; step >= 1; --step) {
    EXPECT_TRUE(enginePageUndo(*p)) << step;
    EXPECT_EQ(pagesOf(*p), states[std::size_t(step - 1)]) << "undo back to state " << step - 1;
  }
  EXPECT_FALSE(enginePageCanUndo(*p));
  EXPECT_FALSE(enginePageUndo(*p));
  for (int step = 1; step <= 3; ++step) {
    EXPECT_TRUE(enginePageRedo(*p)) << step;
    EXPECT_EQ(pagesOf(*p), states[std::size_t(step)]) << "redo to state " << step;
  }
  EXPECT_FALSE(enginePageRedo(*p));

  // A new edit empties the redo stack.
  EXPECT_TRUE(enginePageUndo(*p));
  // The undo above left a step to redo, so the removal is what has to clear it.
  engineRemovePanel(*p, first);
  EXPECT_FALSE(enginePageCanRedo(*p));

  // Kept across a save, emptied when the project opens.
  engineSaveProject(*p);
  EXPECT_TRUE(enginePageCanUndo(*p));
  // Takes back the removal, which gives the pages of states[2] again; the next save writes that
  // state for the reopening below.
  EXPECT_TRUE(enginePageUndo(*p));
  EXPECT_EQ(pagesOf(*p), states[2]);
  engineSaveProject(*p);
  // Closes the project before its file is opened again, so the pages read below come from the file
  // and not from memory.
  p.reset();
  p = Project::open(path);
  EXPECT_FALSE(enginePageCanUndo(*p));
  EXPECT_FALSE(enginePageCanRedo(*p));
  EXPECT_EQ(pagesOf(*p), states[2]);
}

// Follows the undo flag through add, undo, redo and save. It tells whether a step can be taken
// back, so a save does not clear it.
TEST(PageLayout, AnAddUndoneAndSavedFlagsTheHistoryAsTheQuitQuestionNeeds) {
  auto p = album("Flag.qvx", {"grid6", 2, 3, {}});
  const std::uint64_t pageId = pagesOf(*p)[0].id;
  EXPECT_FALSE(enginePageCanUndo(*p)) << "after opening";
  engineAddPanel(*p, pageId, square(20, 20, 60, 60));
  EXPECT_TRUE(enginePageCanUndo(*p)) << "after an add";
  EXPECT_TRUE(enginePageUndo(*p));
  EXPECT_FALSE(enginePageCanUndo(*p)) << "after undoing it";
  EXPECT_TRUE(enginePageRedo(*p));
  engineSaveProject(*p);
  EXPECT_TRUE(enginePageCanUndo(*p)) << "still after a save";
}

TEST(PageLayout, ARemovedDrawingComesBackWholeEvenAfterASave) {
  const auto path = tempFile("Drawn.qvx");
  auto p = Project::createAlbum(path, "D", "", squarePage(), 1, {"grid4", 2, 2, {}}, false);
  const PanelInfo drawn = pagesOf(*p)[0].panels[0];
  {
    auto s = engineOpenPanelSession(*p, drawn.id, "Couleurs");
    paintSomething(*s);
    engineStorePanelSession(*p, drawn.id, *s);
  }
  engineRemovePanel(*p, drawn.id);
  // Saving between the removal and the undo is the hard case: the project has been written without
  // the panel, yet the undo must still bring back its layers and thumbnail.
  engineSaveProject(*p);
  EXPECT_EQ(errorOf([&] { engineOpenPanelSession(*p, drawn.id, "C"); }), errors::kNoSuchPanel);
  EXPECT_TRUE(enginePageUndo(*p));
  engineSaveProject(*p);
  p.reset();
  p = Project::open(path);
  EXPECT_EQ(pagesOf(*p)[0].panels[0], drawn);
  EXPECT_TRUE(enginePanelHasLayers(*p, drawn.id));
  EXPECT_TRUE(engineProjectThumbnail(*p, drawn.id).has_value()) << "its thumbnail is back too";

  // Reshaped, a drawn panel keeps its drawing's size and place; an empty one takes its new size.
  const PanelInfo empty = pagesOf(*p)[0].panels[1];
  // Corner 2 is the bottom right one. Both moves change the bounds of their panel, so the
  // different results come from one panel having a drawing and the other none.
  EXPECT_TRUE(engineMovePanelCorner(*p, drawn.id, 2, 60, 60));
  EXPECT_TRUE(engineMovePanelCorner(*p, empty.id, 2, 195, 100));
  const PanelInfo drawnNow = pagesOf(*p)[0].panels[0], emptyNow = pagesOf(*p)[0].panels[1];
  // The drawn panel keeps its pixel width, and values5 takes the bounds of the outline it had
  // before the move. For the empty panel values5 stays empty and the width follows the new shape.
  EXPECT_EQ(drawnNow.width, drawn.width);
  EXPECT_EQ(drawnNow.values5, outlineBounds(drawn.outline));
  EXPECT_NE(emptyNow.width, empty.width);
  EXPECT_TRUE(emptyNow.values5.empty());
  auto s = engineOpenPanelSession(*p, drawn.id, "Couleurs");
  // Stores the unchanged session into the reshaped panel, which works because the panel's pixel
  // size did not follow its outline.
  EXPECT_NO_THROW(engineStorePanelSession(*p, drawn.id, *s)) << "its layers still fit it";
}

TEST(PageLayout, TheHistoryKeepsTheLastTwoHundredSteps) {
  auto p = album("Long.qvx", {"splash", 1, 1, {}});
  const PanelInfo panel = pagesOf(*p)[0].panels[0];
  // Outside a begin and end pair each move is a step of its own. 205 steps with room for 200 leave
  // the state after step 5, where x is 10 + 5 × 0.1 = 10.5.
  for (int i = 1; i <= 205; ++i) ASSERT_TRUE(engineMovePanelCorner(*p, panel.id, 0, 10 + 0.1f * float(i), 10));
  int undone = 0;
  while (enginePageUndo(*p)) ++undone;
  EXPECT_EQ(undone, 200);
  EXPECT_FLOAT_EQ(pagesOf(*p)[0].panels[0].outline[0].x, 10.5f) << "the five oldest steps are gone";
}

}  // namespace
}  // namespace quvrel::engine
