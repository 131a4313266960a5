/*
 * Tests the cast entries, their picture sheets and the story lines of a project, mostly through
 * the engine functions and in two places on a bare StoryCast. Tests of persistence edit an album
 * in an inner scope, save it, let the object go and check a second one opened from the same path.
 * Updates, moves and deletions answer false when refused, while additions throw EngineError, so
 * the checks differ by kind of call. Ids returned by the additions are kept, because positions
 * shift as items are moved or removed.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "api/engine_functions.h"
#include "api/project_object.h"
#include "core/engine_errors.h"
#include "project/project_functions.h"
#include "sheet_pixels.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

using ProjectRef = std::shared_ptr<ProjectObject>;

// Tests that reopen a project keep the returned path in a variable and use it for both the album
// and the reopening, rather than calling this twice.
std::string tempFile(const char* name) { return (quvrel::test::freshDir("qvx") + "/" + name).toStdString(); }

ProjectRef album(const std::string& path, int pages = 2) {
  return std::make_shared<ProjectObject>(
      Project::createAlbum(path, "Renard", "", defaultPageFormat(), pages, {"grid", 2, 2, {}}, false));
}

ProjectRef reopen(const std::string& path) { return std::make_shared<ProjectObject>(Project::open(path)); }

// The cases run in order on one entry and build on each other: once "kind only" has set "object",
// the later cases expect "object" although they don't pass a kind.
TEST(StoryCast, UpdateWithAbsentFieldsKeepsThem) {
  auto p = album(tempFile("a.qvx"));
  const auto id = engineAddCastEntry(p, "character", "", "");
  ASSERT_TRUE(engineUpdateCastEntry(p, id, std::nullopt, std::string("Renard"), std::string("roux"), std::nullopt));
  // An empty optional leaves the field as it is, while an optional holding an empty string
  // overwrites it. The last case depends on that difference to clear the notes.
  struct Case {
    const char* name;
    std::optional<std::string> kind, entryName, notes;
    std::string wantKind, wantName, wantNotes;
  };
  const Case cases[] = {
      {"nothing given", {}, {}, {}, "character", "Renard", "roux"},
      {"kind only", std::string("object"), {}, {}, "object", "Renard", "roux"},
      {"name only", {}, std::string("Goupil"), {}, "object", "Goupil", "roux"},
      {"empty notes", {}, {}, std::string(""), "object", "Goupil", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engineUpdateCastEntry(p, id, c.kind, c.entryName, c.notes, std::nullopt);
    const CastEntry e = engineCastList(p).at(0);
    EXPECT_EQ(e.kind, c.wantKind);
    EXPECT_EQ(e.name, c.wantName);
    EXPECT_EQ(e.text5, c.wantNotes);
    // No picture was ever added to this entry, so no face can be chosen and the value stays at -1.
    EXPECT_EQ(e.value8, -1);
  }
  // Over the limits: refused, nothing changed.
  EXPECT_FALSE(engineUpdateCastEntry(p, id, std::nullopt, std::string(81, 'a'), std::nullopt, std::nullopt));
  // One character over each limit: 81 against 80 for the name, 4001 for the notes. The call after
  // it fails for another reason, an id that no entry has.
  EXPECT_FALSE(engineUpdateCastEntry(p, id, std::nullopt, std::nullopt, std::string(4001, 'n'), std::nullopt));
  EXPECT_FALSE(engineUpdateCastEntry(p, 999, std::nullopt, std::string("x"), std::nullopt, std::nullopt));
  EXPECT_THROW(engineAddCastEntry(p, "character", std::string(81, 'a'), ""), EngineError);
  EXPECT_EQ(engineCastNameLimit(), 80u);
  EXPECT_EQ(engineCastSheetLimit(), 24u);
}

// In UTF-8 this letter takes two bytes but in UTF-16 one unit. A limit counted in bytes would
// refuse the first name at 160; counted in units, 80 passes and 81 is refused.
TEST(StoryCast, NameLimitCountsUtf16Units) {
  auto p = album(tempFile("a.qvx"));
  const auto id = engineAddCastEntry(p, "character", "", "");
  std::string accents;
  for (int i = 0; i < 80; ++i) accents += "\xc3\xa9";  // 80 "é": 160 bytes, 80 units
  EXPECT_TRUE(engineUpdateCastEntry(p, id, std::nullopt, accents, std::nullopt, std::nullopt));
  EXPECT_FALSE(engineUpdateCastEntry(p, id, std::nullopt, accents + "\xc3\xa9", std::nullopt, std::nullopt));
}

// Three sheets are added and the middle one removed, on both sides of a save. That covers a saved
// sheet that is later dropped and a sheet that reaches the file only with the second save.
TEST(StoryCast, SheetRoundTripKeepsPixelsAndFaceFollowsPositionAfterRemoval) {
  const auto path = tempFile("sheets.qvx");
  std::vector<std::uint32_t> sheets;
  const auto first = rgba(37, 21, 1);
  const auto third = rgba(5, 9, 3);
  std::uint64_t id = 0;
  {
    auto p = album(path);
    id = engineAddCastEntry(p, "character", "Renard", "");
    sheets.push_back(engineAddCastPicture(p, id, 37, 21, first));
    sheets.push_back(engineAddCastPicture(p, id, 3, 3, rgba(3, 3, 2)));
    // Unsaved sheets are already readable.
    EXPECT_EQ(decodedRgba(*engineCastSheet(p, id, static_cast<std::int32_t>(sheets[0]))), first);
    engineSaveProject(p);
    sheets.push_back(engineAddCastPicture(p, id, 5, 9, third));
    ASSERT_TRUE(engineCastRemoveSheet(p, id, static_cast<std::int32_t>(sheets[1])));
    // Position 1 is now the third sheet added.
    ASSERT_TRUE(engineUpdateCastEntry(p, id, std::nullopt, std::nullopt, std::nullopt, 1));
    // The update takes a position in the list, but the entry stores the sheet's number. Position 1
    // of the remaining two is the third sheet, and the stored number keeps pointing at it after
    // reopening.
    EXPECT_EQ(engineCastList(p).at(0).value8, static_cast<std::int32_t>(sheets[2]));
    // Two sheets are left, so the valid positions are 0 and 1.
    EXPECT_FALSE(engineUpdateCastEntry(p, id, std::nullopt, std::nullopt, std::nullopt, 2));
    engineSaveProject(p);
  }
  auto p = reopen(path);
  const CastEntry e = engineCastList(p).at(0);
  EXPECT_EQ(e.pictures, (std::vector<std::uint32_t>{sheets[0], sheets[2]}));
  EXPECT_EQ(e.value8, static_cast<std::int32_t>(sheets[2]));
  EXPECT_EQ(decodedRgba(*engineCastSheet(p, id, static_cast<std::int32_t>(sheets[0]))), first);
  EXPECT_EQ(decodedRgba(*engineCastSheet(p, id, static_cast<std::int32_t>(sheets[2]))), third);
  // A removed sheet's number isn't given to another picture here: asking for it, or for -1, yields
  // nothing instead of throwing.
  EXPECT_FALSE(engineCastSheet(p, id, static_cast<std::int32_t>(sheets[1])));
  EXPECT_FALSE(engineCastSheet(p, id, -1));
  // Removing the face leaves none.
  engineCastRemoveSheet(p, id, static_cast<std::int32_t>(sheets[2]));
  EXPECT_EQ(engineCastList(p).at(0).value8, -1);
}

// Width, height and byte count must agree at four bytes a pixel, so 10 by 10 takes exactly 400
// bytes and both 399 and 401 are refused.
TEST(StoryCast, AddSheetChecksItsSizeAgainstItsBytes) {
  auto p = album(tempFile("a.qvx"));
  const auto id = engineAddCastEntry(p, "place", "", "");
  struct Case {
    const char* name;
    std::int32_t w, h;
    std::size_t bytes;
  };
  // Some cases have a byte count that does match, so the side alone must cause the refusal: 0 by
  // 10 needs 0 bytes and 20000 by 1 needs 80000. In the last case 65536 times 65536 is 2^32, which
  // becomes 0 in 32-bit arithmetic.
  const Case cases[] = {
      {"too few bytes", 10, 10, 399},
      {"too many bytes", 10, 10, 401},
      {"zero width", 0, 10, 0},
      {"negative height", 10, -1, 40},
      {"too large a side", 20000, 1, 80000},
      {"overflowing product", 65536, 65536, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(engineAddCastPicture(p, id, c.w, c.h, std::vector<std::uint8_t>(c.bytes)), EngineError);
  }
  EXPECT_THROW(engineAddCastPicture(p, 4242, 1, 1, rgba(1, 1, 0)), EngineError);
  // None of the refused calls may leave a picture behind, and the loop below counts on starting
  // from an empty list to reach the limit exactly.
  EXPECT_TRUE(engineCastList(p).at(0).pictures.empty());
  for (std::uint32_t i = 0; i < StoryCast::kMaxSheets; ++i) engineAddCastPicture(p, id, 1, 1, rgba(1, 1, 0));
  EXPECT_THROW(engineAddCastPicture(p, id, 1, 1, rgba(1, 1, 0)), EngineError);
}

// From A, B, C the move gives C, A, B and the deletion leaves C, A. Position 3 is refused because
// three entries have positions 0 to 2, and deleting the same id twice fails the second time.
TEST(StoryCast, CastMovesDeletesAndSurvivesReopening) {
  const auto path = tempFile("cast.qvx");
  {
    auto p = album(path);
    const auto a = engineAddCastEntry(p, "character", "A", "");
    const auto b = engineAddCastEntry(p, "object", "B", "");
    const auto c = engineAddCastEntry(p, "place", "C", "");
    EXPECT_TRUE(engineMoveCastEntry(p, c, 0));
    EXPECT_FALSE(engineMoveCastEntry(p, a, 3));
    EXPECT_FALSE(engineMoveCastEntry(p, a, -1));
    EXPECT_TRUE(engineDeleteCastEntry(p, b));
    EXPECT_FALSE(engineDeleteCastEntry(p, b));
    EXPECT_TRUE(p->project().isDirty());
    engineSaveProject(p);
    EXPECT_FALSE(p->project().isDirty());
  }
  auto p = reopen(path);
  const auto cast = engineCastList(p);
  ASSERT_EQ(cast.size(), 2u);
  EXPECT_EQ(cast[0].name, "C");
  EXPECT_EQ(cast[1].name, "A");
  EXPECT_EQ(cast[0].key.size(), 32u);
  EXPECT_NE(cast[0].key, cast[1].key);
}

TEST(StoryCast, StoryLinesAddMoveSplitAndReopen) {
  const auto path = tempFile("story.qvx");
  std::uint64_t page1 = 0, page2 = 0;
  {
    auto p = album(path);
    const ProjectInfo info = engineProjectInfo(p->project());
    page1 = info.pages[0].id;
    page2 = info.pages[1].id;
    const auto fox = engineAddCastEntry(p, "character", "Renard", "");
    const auto l1 = engineAddStoryLine(p, page1, "speech", "un");
    // This line of the second page is added between lines of the first. If positions counted the
    // lines of all pages, the moves below would end in another order.
    const auto other = engineAddStoryLine(p, page2, "speech", "ailleurs");
    const auto l2 = engineAddStoryLine(p, page1, "speech", "deux");
    const auto l3 = engineAddStoryLine(p, page1, "speech", "trois");
    EXPECT_THROW(engineAddStoryLine(p, 99999, "speech", ""), EngineError);
    EXPECT_THROW(engineAddStoryLine(p, page1, "speech", std::string(2001, 'x')), EngineError);
    // Positions count the lines of the page only.
    EXPECT_TRUE(engineMoveStoryLine(p, l3, 0));
    EXPECT_FALSE(engineMoveStoryLine(p, l1, 3));
    EXPECT_TRUE(engineMoveStoryLine(p, l3, 2));
    EXPECT_TRUE(engineMoveStoryLine(p, l1, 1));
    std::vector<std::string> order;
    for (const auto& l : engineStoryLineList(p))
      if (l.page == page1) order.push_back(l.text);
    EXPECT_EQ(order, (std::vector<std::string>{"deux", "un", "trois"}));
    EXPECT_TRUE(engineUpdateStoryLine(p, l2, std::string("thought"), std::nullopt, std::nullopt, fox));
    // Changes the text alone. The kind and speaker set by the call before must survive, which the
    // checks after reopening confirm.
    EXPECT_TRUE(engineUpdateStoryLine(p, l2, std::nullopt, std::string("deux !"), std::nullopt, std::nullopt));
    // A speaker must be an existing cast entry; an unknown id refuses the whole update.
    EXPECT_FALSE(engineUpdateStoryLine(p, l2, std::nullopt, std::nullopt, std::nullopt, 4242));
    EXPECT_TRUE(engineDeleteStoryLine(p, other));
    EXPECT_EQ(engineStoryLineMaxLength(), 2000u);
    engineSaveProject(p);
  }
  auto p = reopen(path);
  const auto lines = engineStoryLineList(p);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "deux !");
  EXPECT_EQ(lines[0].kind, "thought");
  EXPECT_EQ(lines[0].speaker, engineCastList(p).at(0).id);
  // The test never passes a value for this field, so a filled one shows that the engine supplies
  // it and that it is kept in the file.
  EXPECT_FALSE(lines[0].text2.empty());
  // A page without script text makes no lines and returns 0, whereas a page that doesn't exist
  // throws.
  EXPECT_EQ(engineSplitStory(p, page2), 0u);
  EXPECT_THROW(engineSplitStory(p, 123456), EngineError);
}

// The project half only covers a page with no script. The cutting itself is tested on a separate
// StoryCast, which takes the script as an argument and needs no project file.
TEST(StoryCast, SplitCutsScriptIntoLines) {
  auto p = album(tempFile("split.qvx"));
  engineAddCastEntry(p, "character", "Renard", "");
  ProjectInfo info = engineProjectInfo(p->project());
  const std::uint64_t page = info.pages[0].id;
  // No script text: nothing made.
  EXPECT_EQ(engineSplitStory(p, page), 0u);
  EXPECT_TRUE(engineStoryLineList(p).empty());
  StoryCast cast;
  const auto fox = cast.addEntry("character", "Renard", "");
  // Five rows, one of them blank, give four lines. "RENARD :" finds the entry "Renard" despite the
  // capitals and the spaces around it, and only the words after the colon become text. Rows in
  // round or square brackets become directions.
  EXPECT_EQ(cast.splitIntoLines(page, "  RENARD : Bonjour\n\n(la nuit tombe)\nCorbeau: Croa\n[silence]\n"), 4u);
  const auto& lines = cast.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].speaker, fox);
  EXPECT_EQ(lines[0].text, "Bonjour");
  EXPECT_EQ(lines[1].kind, "direction");
  EXPECT_EQ(lines[1].text, "la nuit tombe");
  // Corbeau isn't in the cast, so the speaker is 0 and the name stays in the text; dropping it
  // would lose who speaks.
  EXPECT_EQ(lines[2].speaker, 0u);
  EXPECT_EQ(lines[2].text, "Corbeau: Croa");
  EXPECT_EQ(lines[3].kind, "direction");
}

// In order: no JSON, an array at the top, an object where the cast list belongs, entry id 5 with
// nextId 2, sheet 3 with nextSheet 1, and a number as text. The two counters must lie above the
// numbers in use, or a new item could receive one already taken.
TEST(StoryCast, DamagedCastRecordsAreRefused) {
  const char* cases[] = {
      "not json",
      "[]",
      R"({"nextId":1,"nextSheet":1,"cast":{},"story":[]})",
      R"({"nextId":2,"nextSheet":1,"cast":[{"id":5,"uid":"","kind":"character","name":"","notes":"","sheets":[],"face":-1,"created":0,"modified":0}],"story":[]})",
      R"({"nextId":9,"nextSheet":1,"cast":[{"id":5,"uid":"","kind":"character","name":"","notes":"","sheets":[3],"face":-1,"created":0,"modified":0}],"story":[]})",
      R"({"nextId":9,"nextSheet":1,"cast":[],"story":[{"id":2,"key":"k","page":1,"panel":0,"speaker":0,"kind":"speech","text":7,"created":0,"modified":0}]})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    StoryCast cast;
    try {
      cast.readText(text);
      ADD_FAILURE() << "accepted";
    } catch (const EngineError& e) {
      // Searching backwards from position 0 can match only at the start, so this checks the prefix
      // of the message and leaves its ending free.
      EXPECT_EQ(std::string(e.what()).rfind(errors::kDamagedProject, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace quvrel::engine
