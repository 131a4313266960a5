/*
 * Drives the engine's lettering calls on sheets built in memory: adding, editing, dragging,
 * copying, reordering and drawing speech bubbles. A test usually makes a sheet with plainSheet,
 * adds balloons through speech, changes them by id, then reads them back with itemOf and compares
 * whole items. Two counters tell whether a call counted as a change: the history state, shared
 * with the sheet's strokes, and the per-item revisions in the item list. A drag has to be begun
 * before it is moved or ended, and its steps are checked by undoing them. Canvas and sheet points
 * coincide on these sheets, so pointer positions and item coordinates can be mixed freely.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <random>

#include "../engine_core/session_fixture.h"
#include "lettering/balloon_geometry.h"
#include "lettering_fixture.h"
#include "selection/piece_placement.h"

namespace quvrel::engine {
namespace {

using test::itemOf;
using test::plainSheet;

using Sheet = std::shared_ptr<DrawingSessionObject>;

// A speech balloon 400 × 260 centred on (cx, cy), with its one default tail.
std::uint64_t speech(const Sheet& sheet, float cx = 1000, float cy = 1000) {
  // The call takes two opposite corners rather than a centre and a size. With the default centre
  // the box runs from (800, 870) to (1200, 1130), the numbers that the frame and handle tests rely
  // on.
  return engineAddBubble(sheet, "speech", cx - 200, cy - 130, cx + 200, cy + 130);
}

// The revisions come in list order, so an index stands for a position, not an id. Two results can
// be compared only while the items keep their number and order.
std::vector<std::uint64_t> revisions(const Sheet& sheet) {
  std::vector<std::uint64_t> out;
  for (const auto& stamp : engineLetteringItemList(sheet)) out.push_back(stamp.revision);
  return out;
}

// An unknown kind is not refused: "mystery" keeps its name but takes an oval and one tail, the
// same as "speech".
TEST(LetteringItems, ANewBubbleTakesItsKindsLookAndBoxAndIsOneStep) {
  auto sheet = plainSheet();
  const std::uint64_t before = engineHistoryState(sheet);
  struct Case {
    const char* kind;
    const char* shape;
    std::size_t tails;
  };
  const Case cases[] = {{"speech", "oval", 1},   {"thought", "cloud", 1}, {"shout", "burst", 1},
                        {"whisper", "oval", 1},  {"caption", "box", 0},   {"sfx", "none", 0},
                        {"text", "none", 0},     {"mystery", "oval", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::uint64_t id = engineAddBubble(sheet, c.kind, 100, 200, 700, 500);
    const LetteringItem item = itemOf(sheet, id);
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.shape, c.shape);
    EXPECT_EQ(item.tail.size(), c.tails);
    // The two corners become a centre and a size: (100 + 700) / 2 = 400 and (200 + 500) / 2 = 350,
    // with 600 by 300 left between them.
    EXPECT_FLOAT_EQ(item.centreX, 400);
    EXPECT_FLOAT_EQ(item.centreY, 350);
    EXPECT_FLOAT_EQ(item.width, 600);
    EXPECT_FLOAT_EQ(item.height, 300);
  }
  // In the table a whisper has the same shape and tail count as speech, so its border is checked
  // separately.
  EXPECT_EQ(itemOf(sheet, engineAddBubble(sheet, "whisper", 0, 0, 300, 300)).border, "dashed");
  // Placed from a menu both corners are the view's centre: the bubble gets its own size there.
  const LetteringItem clicked = itemOf(sheet, engineAddBubble(sheet, "speech", 900, 900, 900, 900));
  EXPECT_FLOAT_EQ(clicked.centreX, 900);
  EXPECT_GT(clicked.width, 200);
  EXPECT_GT(clicked.height, 100);

  // Ten bubbles exist by now, eight from the table and two added singly. One undo must leave nine
  // and one redo bring back ten, which shows that an add is a single step.
  EXPECT_NE(engineHistoryState(sheet), before);
  const std::size_t count = engineLetteringItemList(sheet).size();
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(engineLetteringItemList(sheet).size(), count - 1);
  EXPECT_TRUE(engineRedo(sheet));
  EXPECT_EQ(engineLetteringItemList(sheet).size(), count);
}

TEST(LetteringItems, EightTailsAtMostAndRemovingTakesTheLast) {
  auto sheet = plainSheet();
  const std::uint64_t id = speech(sheet);
  // The balloon starts with one tail and the call returns the new count, so the first add gives 2
  // and the seventh gives 8.
  for (std::uint32_t n = 2; n <= 8; ++n) EXPECT_EQ(engineAddTail(sheet, id), n);
  const LetteringItem eight = itemOf(sheet, id);
  // State and revisions are taken before the ninth attempt. The refused add still answers 8, but
  // must leave the item, the history and the revision as they were.
  const std::uint64_t state = engineHistoryState(sheet);
  const auto revision = revisions(sheet);
  EXPECT_EQ(engineAddTail(sheet, id), 8u);
  EXPECT_EQ(itemOf(sheet, id), eight);
  EXPECT_EQ(engineHistoryState(sheet), state);
  EXPECT_EQ(revisions(sheet), revision);
  // Each new tail points elsewhere.
  for (std::size_t a = 0; a < eight.tail.size(); ++a)
    for (std::size_t b = a + 1; b < eight.tail.size(); ++b)
      EXPECT_FALSE(eight.tail[a] == eight.tail[b]) << a << " and " << b;

  // Tail indices start at zero, so 7 is the eighth and last tail.
  engineRemoveTail(sheet, id, 7);
  LetteringItem seven = itemOf(sheet, id);
  ASSERT_EQ(seven.tail.size(), 7u);
  // This form of std::equal takes its length from the first range, so it compares the seven
  // remaining tails with the first seven of the eight. The size check before it keeps that in
  // bounds.
  EXPECT_TRUE(std::equal(seven.tail.begin(), seven.tail.end(), eight.tail.begin()));
  // Out of range: nothing.
  engineRemoveTail(sheet, id, 7);
  // With seven tails left the valid indices are 0 to 6, so the 7 that worked a moment ago is now
  // refused, just as -1 is.
  engineRemoveTail(sheet, id, -1);
  EXPECT_EQ(itemOf(sheet, id).tail.size(), 7u);
  // For an unknown id the count is 0, which a successful add cannot return.
  EXPECT_EQ(engineAddTail(sheet, 999), 0u);
}

TEST(LetteringItems, BubbleAtFindsTheBodyATailOrNothing) {
  auto sheet = plainSheet();
  const std::uint64_t low = speech(sheet, 1000, 1000);
  LetteringItem item = itemOf(sheet, low);
  // Tips are offsets from the balloon's centre. From (1000, 1000) they land at (850, 1330) and
  // (1260, 1250), so the probe at (850, 1320) is ten units short of the first tip, and the one at
  // (1195, 1187) is about three quarters of the way to the second.
  item.tail = {{-150, 330, 0, 0}, {260, 250, 0, 0}};
  engineUpdateLetteringItem(sheet, item);
  const std::uint64_t high = speech(sheet, 1300, 1000);  // overlaps the first on its right
  // The upper balloon loses its default tail so that a tail hit in the table can only belong to
  // the lower one.
  engineRemoveTail(sheet, high, 0);
  struct Case {
    const char* name;
    float x, y;
    std::optional<BubbleHit> hit;
  };
  // The item added later wins where two bodies overlap. The last case is 20 units left of the
  // oval's side at x = 800, so any reach allowed around a body must be smaller than that.
  const Case cases[] = {
      {"centre of the lower one", 900, 1000, BubbleHit{low, "body", 0}},
      {"near the first tail's tip", 850, 1320, BubbleHit{low, "tail", 0}},
      {"along the second tail", 1195, 1187, BubbleHit{low, "tail", 1}},
      {"where both overlap", 1150, 1000, BubbleHit{high, "body", 0}},
      {"outside every item", 200, 200, std::nullopt},
      {"just outside the oval's side", 780, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engineBubbleAt(sheet, c.x, c.y), c.hit);
  }
}

TEST(LetteringItems, DragsMoveOnlyWhatTheyHoldAndUndoRestoresTheItemExactly) {
  auto sheet = plainSheet();
  const std::uint64_t id = speech(sheet);
  // Two adds on top of the default tail give three, so "tail:2" names the last one and "tail:3" is
  // one past the end.
  engineAddTail(sheet, id);
  engineAddTail(sheet, id);
  const LetteringItem start = itemOf(sheet, id);
  ASSERT_EQ(start.tail.size(), 3u);

  // The body: the centre follows the pointer, tails keep their place on the balloon.
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, "move", 1000, 1000));
  engineDragBubble(sheet, 1040, 1010, false);
  // Offsets are measured from where the drag began, not added up: two moves end at 1100 - 1000 =
  // 100 across, not 40 + 100.
  engineDragBubble(sheet, 1100, 1050, false);
  engineEndBubbleDrag(sheet);
  LetteringItem moved = itemOf(sheet, id);
  LetteringItem expected = start;
  expected.centreX += 100;
  expected.centreY += 50;
  EXPECT_EQ(moved, expected);

  // Tail 2: only its tip moves.
  const TailPoint tip = moved.tail[2];
  // The tip is stored relative to the centre while the pointer works in sheet points, so the
  // centre is added to grab the tip exactly.
  const float tx = moved.centreX + tip.tipX, ty = moved.centreY + tip.tipY;
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, "tail:2", tx, ty));
  engineDragBubble(sheet, tx - 30, ty + 70, false);
  // This drag is closed with engineEndBubbleGesture instead of engineEndBubbleDrag. The undos that
  // follow show that it too becomes one step.
  engineEndBubbleGesture(sheet);
  expected = moved;
  expected.tail[2].tipX -= 30;
  expected.tail[2].tipY += 70;
  EXPECT_EQ(itemOf(sheet, id), expected);

  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, id), moved);
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, id), start);
  EXPECT_TRUE(engineRedo(sheet));
  EXPECT_EQ(itemOf(sheet, id), moved);

  // Constrained, a move keeps to its longer axis.
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, "move", 0, 0));
  engineDragBubble(sheet, 80, 30, true);
  engineEndBubbleDrag(sheet);
  EXPECT_FLOAT_EQ(itemOf(sheet, id).centreX, moved.centreX + 80);
  EXPECT_FLOAT_EQ(itemOf(sheet, id).centreY, moved.centreY);
  // Takes the constrained move back, so the checks below again start from the moved item.
  engineUndo(sheet);

  // A drag that comes back where it began is no step; one that is cut short by an undo is kept first.
  const std::uint64_t state = engineHistoryState(sheet);
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, "move", 0, 0));
  engineDragBubble(sheet, 300, 300, false);
  engineDragBubble(sheet, 0, 0, false);
  engineEndBubbleDrag(sheet);
  EXPECT_EQ(engineHistoryState(sheet), state);
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, "move", 0, 0));
  engineDragBubble(sheet, 10, 0, false);
  // The undo arrives with the drag still open. The drag is first recorded as a step and then taken
  // back, so the item ends where it was before this drag, not before the earlier one.
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, id), moved);

  // A tail mode needs an existing index and nothing after it: "tail:1x" fails although 1 is valid.
  // A refused begin returns false.
  for (const char* mode : {"tail:3", "tail:", "tail:-1", "tail:1x", "spin", ""}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(engineBeginBubbleDrag(sheet, id, mode, 0, 0));
  }
  EXPECT_FALSE(engineBeginBubbleDrag(sheet, 4242, "move", 0, 0));
  // The drag cut short by the undo was never ended explicitly, so this also shows that the undo
  // closed it.
  engineDragBubble(sheet, 500, 500, false);  // no drag under way: nothing
  EXPECT_EQ(itemOf(sheet, id), moved);
}

// Corners keep the opposite corner, edges the opposite edge; the tails keep pointing where they
// pointed; a turn goes about the centre.
TEST(LetteringItems, HandlesResizeAndTurnTheFrame) {
  auto sheet = plainSheet();
  const std::uint64_t id = speech(sheet);  // box 800..1200 × 870..1130
  const LetteringItem start = itemOf(sheet, id);
  // The tip's place on the sheet is worked out once from the untouched item. When a resize shifts
  // the centre, the stored offset has to shift the other way to keep this point still.
  const float tipX = start.centreX + start.tail[0].tipX, tipY = start.centreY + start.tail[0].tipY;
  struct Case {
    const char* mode;
    float fromX, fromY, toX, toY;
    float left, top, right, bottom;
  };
  // For "se" the corner moves by (100, 50), so the centre goes from (1000, 1000) to (1050, 1025)
  // and the tip's offset drops by 50 and 25. "e" ignores the pointer's vertical travel. "n" is
  // pulled far below the bottom edge, and the height stops at kMinSide instead of turning over.
  const Case cases[] = {
      {"se", 1200, 1130, 1300, 1180, 800, 870, 1300, 1180},
      {"nw", 800, 870, 850, 900, 850, 900, 1200, 1130},
      {"e", 1200, 1000, 1100, 1400, 800, 870, 1100, 1130},
      {"n", 1000, 870, 1000, 2000, 800, 1130 - ItemDrag::kMinSide, 1200, 1130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, c.mode, c.fromX, c.fromY));
    engineDragBubble(sheet, c.toX, c.toY, false);
    engineEndBubbleDrag(sheet);
    const LetteringItem item = itemOf(sheet, id);
    EXPECT_FLOAT_EQ(item.centreX - item.width / 2, c.left);
    EXPECT_FLOAT_EQ(item.centreY - item.height / 2, c.top);
    EXPECT_FLOAT_EQ(item.centreX + item.width / 2, c.right);
    EXPECT_FLOAT_EQ(item.centreY + item.height / 2, c.bottom);
    EXPECT_NEAR(item.centreX + item.tail[0].tipX, tipX, 1e-3);
    EXPECT_NEAR(item.centreY + item.tail[0].tipY, tipY, 1e-3);
    // Undoing after each case lets the next one start from the same box.
    EXPECT_TRUE(engineUndo(sheet));
    EXPECT_EQ(itemOf(sheet, id), start);
  }
  // The drag starts straight above the centre and moves straight to its right, a quarter turn,
  // which counts as +90 because y grows downwards.
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, id, "rotate", 1000, 800));
  engineDragBubble(sheet, 1200, 1000, false);
  EXPECT_NEAR(itemOf(sheet, id).rotation, 90, 1e-3);
  // The pointer is now 200 right of and 70 above the centre, about 70.7 degrees from where the
  // drag began. The nearest multiple of 15 is 75, counted from the start of the drag and not from
  // the 90 just reached.
  engineDragBubble(sheet, 1200, 930, true);  // about 70 degrees: a step of 15
  EXPECT_NEAR(itemOf(sheet, id).rotation, 75, 1e-3);
  engineEndBubbleDrag(sheet);
  const LetteringItemStamp stamp = engineLetteringItemList(sheet).front();
  // The placement is a flat matrix of six floats: it opens with the cosine and sine of the turn
  // and closes with the centre.
  ASSERT_EQ(stamp.placement.size(), 6u);
  EXPECT_NEAR(stamp.placement[0], std::cos(75 * M_PI / 180), 1e-5);
  EXPECT_NEAR(stamp.placement[1], std::sin(75 * M_PI / 180), 1e-5);
  EXPECT_FLOAT_EQ(stamp.placement[4], 1000);
  EXPECT_FLOAT_EQ(stamp.placement[5], 1000);
}

TEST(LetteringItems, ACopyPastesAsAnEqualItemUnderANewIdAndNothingElsePastes) {
  auto sheet = plainSheet();
  const std::uint64_t id = speech(sheet);
  // Several unrelated fields get values of their own, so that one lost on the way through the copy
  // shows up in the whole-item comparison.
  LetteringItem item = itemOf(sheet, id);
  item.text = "Où est la lune ? «Là»";
  item.wobble = 0.6f;
  item.effect = "halo";
  item.text39 = "carried";
  item.value37 = 3.25f;
  engineUpdateLetteringItem(sheet, item);
  // Read back after the update, so the paste is compared with what the sheet really stored.
  item = itemOf(sheet, id);
  const std::optional<std::string> copy = engineCopyBubble(sheet, id);
  ASSERT_TRUE(copy);

  auto other = plainSheet();
  const std::optional<std::uint64_t> pasted = enginePasteBubble(other, *copy, 600, 700);
  ASSERT_TRUE(pasted);
  LetteringItem expected = item;
  // The id and the centre are the only differences allowed between a copy and its source.
  expected.id = *pasted;
  expected.centreX = 600;
  expected.centreY = 700;
  EXPECT_EQ(itemOf(other, *pasted), expected);
  // Pasting into the sheet that still holds the original must not reuse its id.
  const std::optional<std::uint64_t> again = enginePasteBubble(sheet, *copy, 1000, 1000);
  ASSERT_TRUE(again);
  EXPECT_NE(*again, id);
  EXPECT_FALSE(engineCopyBubble(sheet, 777));

  // The seed is fixed, so the noise is the same on each run and a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(300, '\0');
  for (char& c : noise) c = char(random());
  std::string newer = *copy;
  // Each replacement is as long as the text it covers, so only the meaning changes and the rest
  // stays well formed. If the copy stops containing the searched text, find returns npos and
  // replace throws, which fails the test.
  newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
  std::string cut = copy->substr(0, copy->size() / 2);
  std::string foreign = *copy;
  foreign.replace(foreign.find("quvrel.bubble"), 13, "other.format!");
  std::string missing = *copy;
  missing.replace(missing.find("\"fontSize\""), 10, "\"fontSiz_\"");
  const std::uint64_t state = engineHistoryState(sheet);
  for (const std::string& text : {std::string(), std::string("{}"), noise, newer, cut, foreign, missing,
                                  std::string("[1,2,3]"), std::string("{\"format\":\"quvrel.bubble\",\"version\":1}")}) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_FALSE(enginePasteBubble(sheet, text, 10, 10));
  }
  // Refused pastes must not add history steps.
  EXPECT_EQ(engineHistoryState(sheet), state);
}

TEST(LetteringItems, OnlyChangedItemsTakeANewRevision) {
  auto sheet = plainSheet();
  const std::uint64_t a = speech(sheet, 600, 600);
  const std::uint64_t b = speech(sheet, 1600, 600);
  const auto start = revisions(sheet);

  // An update that changes nothing is no change.
  engineUpdateLetteringItem(sheet, itemOf(sheet, a));
  // Writing back an identical item must not raise its revision.
  EXPECT_EQ(revisions(sheet), start);

  ASSERT_TRUE(engineBeginBubbleDrag(sheet, b, "move", 0, 0));
  engineDragBubble(sheet, 50, 0, false);
  // The revision changes while the drag is still running, and ending the drag does not change it
  // again.
  auto during = revisions(sheet);
  EXPECT_EQ(during[0], start[0]);
  EXPECT_NE(during[1], start[1]);
  engineEndBubbleDrag(sheet);
  EXPECT_EQ(revisions(sheet), during);

  // Undo gives the item its old look under a revision it never had.
  engineUndo(sheet);
  const auto undone = revisions(sheet);
  EXPECT_EQ(undone[0], start[0]);
  EXPECT_NE(undone[1], start[1]);
  // The undone item gets a third value, not its first one, so a revision that was seen before
  // never returns with a different look.
  EXPECT_NE(undone[1], during[1]);

  // A balloon that continues another is drawn again when that one moves.
  const std::optional<std::uint64_t> c = engineContinueBubble(sheet, b);
  ASSERT_TRUE(c);
  EXPECT_TRUE(itemOf(sheet, *c).linked);
  ASSERT_EQ(engineLetteringItemList(sheet).size(), 3u);
  // The continuing balloon stands right after the one it continues, here at index 2.
  EXPECT_EQ(engineLetteringItemList(sheet)[2].id, *c);
  const auto linked = revisions(sheet);
  ASSERT_TRUE(engineBeginBubbleDrag(sheet, b, "move", 0, 0));
  engineDragBubble(sheet, 0, 40, false);
  engineEndBubbleDrag(sheet);
  const auto after = revisions(sheet);
  EXPECT_EQ(after[0], linked[0]);
  EXPECT_NE(after[1], linked[1]);
  // The third item was not touched itself. Its revision changes because it is linked to the one
  // that moved, while the unrelated first item keeps its own.
  EXPECT_NE(after[2], linked[2]);
}

TEST(LetteringItems, ReadingOrderDeletingAndDuplicatingAreStepsOfTheirOwn) {
  auto sheet = plainSheet();
  const std::uint64_t a = speech(sheet, 600, 600);
  const std::uint64_t b = speech(sheet, 1600, 600);
  const std::uint64_t c = *engineContinueBubble(sheet, b);
  auto order = [&] {
    std::vector<std::uint64_t> ids;
    for (const auto& s : engineLetteringItemList(sheet)) ids.push_back(s.id);
    return ids;
  };
  engineMoveInReadingOrder(sheet, a, 1);
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{b, a, c}));
  // A step past the start is clamped: -5 from index 2 puts the item at index 0, and one undo takes
  // the whole jump back.
  engineMoveInReadingOrder(sheet, c, -5);
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{c, b, a}));
  engineUndo(sheet);
  engineUndo(sheet);
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{a, b, c}));

  // Deleting the first of two linked balloons leaves the second on its own; undo joins them again.
  engineDeleteBubble(sheet, b);
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{a, c}));
  EXPECT_FALSE(itemOf(sheet, c).linked);
  engineUndo(sheet);
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{a, b, c}));
  EXPECT_TRUE(itemOf(sheet, c).linked);

  const std::optional<std::uint64_t> copy = engineDuplicateBubble(sheet, c);
  ASSERT_TRUE(copy);
  // The source is linked but its duplicate is not, and it is placed to the right of the source.
  EXPECT_FALSE(itemOf(sheet, *copy).linked);
  EXPECT_GT(itemOf(sheet, *copy).centreX, itemOf(sheet, c).centreX);
  EXPECT_FALSE(engineDuplicateBubble(sheet, 99));
  // A balloon-less item has nothing to continue.
  EXPECT_FALSE(engineContinueBubble(sheet, engineAddBubble(sheet, "sfx", 0, 0, 400, 200)));
}

TEST(LetteringItems, PicturesFrameGuideAndHintAnswerForKnownItemsOnly) {
  auto sheet = plainSheet();
  const std::uint64_t id = speech(sheet);
  EXPECT_FALSE(engineLetteringItemOutline(sheet, 5));
  EXPECT_FALSE(engineLetteringItemFrame(sheet, 5, 30));
  EXPECT_FALSE(engineLetteringItemGuide(sheet, 5));
  EXPECT_FALSE(engineLetteringItem(sheet, 5));
  const std::optional<VectorPicture> picture = engineLetteringItemOutline(sheet, id);
  ASSERT_TRUE(picture);
  EXPECT_EQ(test::pictureFault(*picture), "");
  EXPECT_TRUE(engineLetteringFloats(sheet).empty());

  const std::optional<ItemFrame> frame = engineLetteringItemFrame(sheet, id, 30);
  ASSERT_TRUE(frame);
  // Corners are x, y pairs from the top left round by the top right. The handle sits 30 above the
  // top edge, at 870 - 30 = 840, with 30 being the distance passed in.
  EXPECT_EQ(frame->corners, (std::vector<float>{800, 870, 1200, 870, 1200, 1130, 800, 1130}));
  EXPECT_EQ(frame->rotationHandle, (std::vector<float>{1000, 840}));
  EXPECT_EQ(frame->anchor, (std::vector<float>{1000, 1000}));
  const LetteringItem item = itemOf(sheet, id);
  // The frame gives tips in sheet points, while the item stores them relative to its centre.
  EXPECT_EQ(frame->tailTips, (std::vector<float>{1000 + item.tail[0].tipX, 1000 + item.tail[0].tipY}));

  const std::optional<QuadShape> guide = engineLetteringItemGuide(sheet, id);
  ASSERT_TRUE(guide);
  EXPECT_TRUE(guide->oval);
  ASSERT_EQ(guide->corners.size(), 8u);
  // The guide lies inside the balloon: its first corner is right of the left edge at 800, and its
  // second is left of the right edge at 1200.
  EXPECT_GT(guide->corners[0], 800);
  EXPECT_LT(guide->corners[2], 1200);

  const std::uint32_t hintColour = 0x8C6E6862u;
  // Colours cross the call as signed integers. This one has its top bit set, so the cast makes it
  // negative while the bits stay the same, and it is compared unsigned below.
  const std::optional<VectorPicture> hint = engineLetteringHintOutline(sheet, id, "Dialogue…", std::int32_t(hintColour));
  ASSERT_TRUE(hint);
  EXPECT_EQ(test::pictureFault(*hint), "");
  // A single fill means a single path, since a sound picture has one fill per path.
  EXPECT_EQ(hint->fillColours, std::vector<std::uint32_t>{hintColour});
  LetteringItem worded = item;
  worded.text = "Déjà là";
  engineUpdateLetteringItem(sheet, worded);
  // The hint is given only while the item has no words of its own, so once the text is set the
  // same call returns nothing.
  EXPECT_FALSE(engineLetteringHintOutline(sheet, id, "Dialogue…", std::int32_t(hintColour)));
}

// The panel's preview: the requested size, the bubble's pixels, and another picture for another
// shape; an item that is gone still gives a sample balloon.
TEST(LetteringItems, PreviewsRenderTheItemWithOneChoiceApplied) {
  auto sheet = plainSheet();
  const std::uint64_t id = speech(sheet);
  BubbleStylePatch none;
  const std::vector<std::uint8_t> plain = engineBubblePreview(sheet, id, none, "Dialogue", 292, 184);
  ASSERT_EQ(plain.size(), 292u * 184u * 4u);
  std::size_t opaque = 0;
  // Pixels take four bytes with alpha last, so the count starts at byte 3 and steps by 4. More
  // than a quarter of the 292 × 184 pixels must be fully opaque.
  for (std::size_t i = 3; i < plain.size(); i += 4) opaque += plain[i] == 255 ? 1 : 0;
  EXPECT_GT(opaque, 292u * 184u / 4);
  BubbleStylePatch burst;
  burst.shape = "burst";
  EXPECT_NE(engineBubblePreview(sheet, id, burst, "Dialogue", 292, 184), plain);
  BubbleStylePatch wobble;
  wobble.wobble = 0.6f;
  EXPECT_NE(engineBubblePreview(sheet, id, wobble, "Dialogue", 292, 184), plain);
  EXPECT_EQ(engineBubblePreview(sheet, 404, none, "Dialogue", 146, 92).size(), 146u * 92u * 4u);
  // A zero width yields an empty result instead of a picture.
  EXPECT_TRUE(engineBubblePreview(sheet, id, none, "x", 0, 92).empty());
  // The preview changes nothing of the item.
  EXPECT_EQ(itemOf(sheet, id).shape, "oval");
}

TEST(LetteringItems, TheExportedSheetCarriesItsBubbles) {
  auto sheet = plainSheet(800, 600);
  const std::uint64_t id = engineAddBubble(sheet, "caption", 100, 100, 500, 300);
  LetteringItem item = itemOf(sheet, id);
  item.fillColour = static_cast<std::int32_t>(0xFF3E7A52u);
  engineUpdateLetteringItem(sheet, item);
  const std::vector<std::uint8_t> png = engineExportSheetPng(sheet);
  // The bytes are decoded again and brought to ARGB32, so the checks cover the PNG itself and
  // pixels compare directly with 0xAARRGGBB values.
  const QImage image = QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(800, 600));
  // The first point lies inside the caption's box, 100..500 by 100..300, and must show its fill.
  // The second lies outside it and must be fully transparent.
  EXPECT_EQ(image.pixel(200, 250), 0xFF3E7A52u);
  EXPECT_EQ(qAlpha(image.pixel(700, 500)), 0);
}

TEST(LetteringItems, ItemsShareTheSheetsHistoryWithItsStrokes) {
  auto sheet = plainSheet();
  ASSERT_TRUE(engineBeginStroke(sheet, 100, 100, 1));
  engineStrokeTo(sheet, 400, 400, 1);
  // A bubble added mid-stroke keeps the stroke as its own step first.
  const std::uint64_t id = speech(sheet);
  // The stroke was already closed by the add, so this late end must not create a step. Two undos,
  // the bubble and then the stroke, empty the history.
  engineEndStroke(sheet);
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_FALSE(engineLetteringItem(sheet, id));
  EXPECT_TRUE(engineCanUndo(sheet));
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_FALSE(engineCanUndo(sheet));
}

// A piece being transformed is placed for good before a lettering change, as before any other
// edit, so the placing and the change are two steps and undo takes them back one at a time.
TEST(LetteringItems, ALetteringChangePlacesAFloatingSelectionFirst) {
  auto sheet = plainSheet(512, 512);
  ASSERT_TRUE(engineBeginStroke(sheet, 50, 50, 1));
  engineStrokeTo(sheet, 200, 200, 1);
  engineEndStroke(sheet);
  // Pixels are captured at two moments, after the stroke and after the placing, so that each undo
  // can be matched to one of them.
  const auto drawn = test::snapshot(sheet->session());
  // The rectangle encloses the whole stroke from (50, 50) to (200, 200), and the piece is then
  // shifted 150 to the right without being written to the layer.
  engineSelectRect(sheet, 40, 40, 210, 210);
  TransformSettings moved = identityTransform();
  moved.moveX = 150;
  enginePlaceSelection(sheet, moved);
  ASSERT_TRUE(sheet->selection().floating());
  EXPECT_EQ(test::snapshot(sheet->session()), drawn) << "the layer waits while the piece floats";

  const std::uint64_t id = engineAddBubble(sheet, "speech", 300, 300, 480, 420);
  EXPECT_FALSE(sheet->selection().floating());
  const auto placed = test::snapshot(sheet->session());
  EXPECT_NE(placed, drawn);

  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_FALSE(engineLetteringItem(sheet, id));
  // The first undo removes only the bubble and the piece stays where it was placed. The second
  // brings back the pixels from before the move.
  EXPECT_EQ(test::snapshot(sheet->session()), placed);
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(test::snapshot(sheet->session()), drawn);
}

}  // namespace
}  // namespace quvrel::engine
