/*
 * Exercises the notes board of a project: adding, changing and deleting notes, merging copies that
 * come from a server, and reading the board back from its stored text. Notes carry a local id,
 * which the project hands out and never reuses, and a uid, by which server copies are matched.
 * Values out of range are brought into range, while a board with a broken structure makes reading
 * fail. Changes live in the open project until save, so tests that check the file save first and
 * then open it again.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QString>

#include <limits>
#include <regex>

#include "core/engine_errors.h"
#include "engine_error_text.h"
#include "project/project.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

std::string tempFile(const char* name) { return (quvrel::test::freshDir("qvx-notes") + "/" + name).toStdString(); }

std::unique_ptr<Project> drawing(const std::string& path) {
  return Project::createDrawing(path, "Notes", "", 210.0f, 297.0f, 150, 1);
}

TEST(ProjectNotes, AddUpdateDeleteAndReopen) {
  const auto path = tempFile("Board.qvx");
  auto p = drawing(path);
  // Colour, x and y are deliberately out of range here: y 1.5 becomes 1, a NaN x becomes 0, and
  // colours wrap into 0 to 5.
  const auto first = p->addNote("redo the hands on page 12", 7, 0.29f, 1.5f);
  const auto second = p->addNote("", -1, std::numeric_limits<float>::quiet_NaN(), 0.35f);
  EXPECT_NE(first, second);
  auto notes = p->notes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].colour, 1u);  // 7 modulo 6
  EXPECT_EQ(notes[1].colour, 5u);  // never negative
  EXPECT_FLOAT_EQ(notes[0].x, 0.29f);
  EXPECT_EQ(notes[0].y, 1.0f);  // clamped
  EXPECT_EQ(notes[1].x, 0.0f);
  // The pattern is a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
  // 9, a or b.
  EXPECT_TRUE(std::regex_match(notes[0].uid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_NE(notes[0].uid, notes[1].uid);
  EXPECT_GT(notes[0].created, 1600000000u);  // seconds, not microseconds
  EXPECT_LT(notes[0].created, 100000000000u);
  EXPECT_TRUE(p->isDirty());

  // A nullopt leaves its field as it is, so this changes the text and x but neither colour nor y.
  EXPECT_TRUE(p->updateNote(first, std::string("redo the hands"), std::nullopt, 0.5f, std::nullopt));
  EXPECT_FALSE(p->updateNote(999, std::string("x"), std::nullopt, std::nullopt, std::nullopt));
  EXPECT_TRUE(p->deleteNote(second));
  EXPECT_FALSE(p->deleteNote(second));
  p->save();

  // Opens the file a second time while p is still alive, which shows what save has written.
  auto reopened = Project::open(path);
  notes = reopened->notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text, "redo the hands");
  EXPECT_EQ(notes[0].x, 0.5f);
  // Ids are never given twice, even after a reopen.
  EXPECT_GT(reopened->addNote("more", 0, 0, 0), second);
}

// A change within the second of the last one still moves the modified time on, so a sync that
// recorded the former time sees the change.
TEST(ProjectNotes, ModifiedTimeGrowsWithEveryChange) {
  auto p = drawing(tempFile("Times.qvx"));
  const auto id = p->addNote("a", 0, 0, 0);
  const auto t0 = p->notes()[0].modified;
  p->updateNote(id, std::string("b"), std::nullopt, std::nullopt, std::nullopt);
  // Each change adds at least one to the modified time even when the clock has not moved, so two
  // of them reach t0 + 2.
  p->updateNote(id, std::nullopt, 2, std::nullopt, std::nullopt);
  EXPECT_GE(p->notes()[0].modified, t0 + 2);
  // A server copy from the future: the next local change still lies after it.
  p->storeServerNote(p->notes()[0].uid, "c", 0, 0, 0, 1, UINT64_MAX - 1);
  // The clock lies far behind the stored UINT64_MAX - 1, so the new time is the old one plus one,
  // which is the largest value the type holds.
  p->updateNote(id, std::string("d"), std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(p->notes()[0].modified, UINT64_MAX);
}

TEST(ProjectNotes, ServerNotesReplaceByUidOrAreAdded) {
  auto p = drawing(tempFile("Server.qvx"));
  const auto id = p->addNote("mine", 0, 0.1f, 0.1f);
  const std::string uid = p->notes()[0].uid;
  // A known uid replaces the note in place and answers its local id; an unknown one gets a new id.
  // Created and modified are taken from the server copy, here 10 and 20.
  EXPECT_EQ(p->storeServerNote(uid, "theirs", 3, 0.4f, 0.6f, 10, 20), id);
  const auto other = p->storeServerNote("0f0e0d0c-0b0a-4908-8706-050403020100", "new", 1, 0, 0, 5, 6);
  EXPECT_NE(other, id);
  auto notes = p->notes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "theirs");
  EXPECT_EQ(notes[0].created, 10u);
  EXPECT_EQ(notes[0].modified, 20u);
  // An empty uid cannot identify a note: storing throws, while deleting answers false.
  EXPECT_THROW(p->storeServerNote("", "x", 0, 0, 0, 0, 0), EngineError);
  EXPECT_TRUE(p->deleteNoteByUid(uid));
  EXPECT_FALSE(p->deleteNoteByUid(uid));
  EXPECT_FALSE(p->deleteNoteByUid(""));
  EXPECT_EQ(p->notes().size(), 1u);
}

TEST(ProjectNotes, TextsAreCutAtTheLimitInUserPerceivedCharacters) {
  auto p = drawing(tempFile("Limit.qvx"));
  const std::string accented = "e\xCC\x81";  // e + combining acute: one character, two code points
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // woman ZWJ girl: one character
  std::string atLimit;
  // Alternates characters of two and three code points, so a limit counted in bytes or code points
  // would cut the text too early or in the middle of a character.
  for (std::uint32_t i = 0; i < Project::kNoteTextMax; ++i) atLimit += i % 2 ? accented : family;
  const auto id = p->addNote(atLimit + "x", 0, 0, 0);
  EXPECT_EQ(p->notes()[0].text, atLimit);
  // A text of exactly the limit passes through an update unchanged as well.
  p->updateNote(id, atLimit, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(p->notes()[0].text, atLimit);
}

TEST(ProjectNotes, GivingUidsAnswersWhetherItChangedTheProject) {
  const auto path = tempFile("Uids.qvx");
  {
    auto p = drawing(path);
    p->addNote("a", 0, 0, 0);
    EXPECT_FALSE(p->giveNotesUids()) << "new notes have theirs";
  }
  // A board kept without uids (as one written before notes were shared).
  sqlite3* db = nullptr;
  // The project was closed by the block above, so the board can be rewritten directly in the
  // database.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, R"(UPDATE meta SET value='{"nextId":3,"notes":[{"id":1,"text":"a"},{"id":2,"uid":"","text":"b"}]}' WHERE key='notes')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto p = Project::open(path);
  // One note lacks the uid field and the other has an empty one; both must be given a uid. A
  // second call finds nothing to do and answers false.
  EXPECT_TRUE(p->giveNotesUids());
  EXPECT_TRUE(p->isDirty());
  const auto notes = p->notes();
  EXPECT_FALSE(notes[0].uid.empty());
  EXPECT_NE(notes[0].uid, notes[1].uid);
  EXPECT_FALSE(p->giveNotesUids());
  p->save();
  EXPECT_EQ(Project::open(path)->notes()[1].uid, notes[1].uid);
}

TEST(ProjectNotes, ADamagedNotesBoardIsADamagedProject) {
  // In turn: the root is an array, notes is an object, an id is 0, and two notes share an id. Each
  // breaks the board as a whole, so no single field can fall back.
  for (const char* text : {"[]", "{\"notes\":{}}", "{\"notes\":[{\"id\":0}]}", "{\"notes\":[{\"id\":3},{\"id\":3}]}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(notesFromText(text, Project::kMaxNotes), EngineError);
  }
  // Fields of the wrong kind fall back one by one.
  const NotesBoard board = notesFromText(R"({"notes":[{"id":4,"uid":5,"text":"t","x":"left","y":2}]})", 10);
  ASSERT_EQ(board.notes.size(), 1u);
  EXPECT_EQ(board.notes[0].uid, "");
  EXPECT_EQ(board.notes[0].x, 0.0f);
  EXPECT_EQ(board.notes[0].y, 1.0f);
  EXPECT_EQ(board.nextId, 5u);
}

}  // namespace
}  // namespace quvrel::engine
