#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "project/project_records.h"

namespace quvrel::engine {

class ProjectStore;

// The album's cast (characters, places and objects with their reference sheets) and its story
// script (lines page by page), as a project keeps them. The records live in the file as one small
// JSON text; sheets are PNG pictures in a table of their own, written by the project's save: a new
// sheet waits in memory until then, a removed one stays in the file until then.
//
// Fields the interface leaves unnamed, as kept here:
//   CastEntry: key the entry's uid, text5 its notes, pictures its sheets, value8 the face sheet's
//     id (-1 for none), value9 and value10 its creation and last change, in microseconds.
//   StoryLine: text2 the line's key, value8 and value9 its creation and last change.
class StoryCast {
 public:
  static constexpr std::uint32_t kMaxNameLength = 80;
  static constexpr std::uint32_t kMaxSheets = 24;
  static constexpr std::uint32_t kMaxLineLength = 2000;
  static constexpr std::uint32_t kMaxNotesLength = 4000;
  static constexpr std::uint32_t kMaxKindLength = 40;
  static constexpr std::size_t kMaxEntries = 5000;
  static constexpr std::size_t kMaxLines = 200000;
  // The application decodes pictures up to this side.
  static constexpr std::int32_t kMaxSheetSide = 16384;
  // A stored sheet larger than this is damage.
  static constexpr int kMaxSheetBytes = 256 * 1024 * 1024;

  const std::vector<CastEntry>& cast() const { return entries_; }
  const CastEntry* entry(std::uint64_t id) const;
  // Throws when a text is over its limit or the cast is full.
  std::uint64_t addEntry(const std::string& kind, const std::string& name, const std::string& notes);
  // Absent values stay. The face is a position in the entry's sheets (negative: none). False, and
  // nothing changed, for an unknown entry, a text over its limit or a position past the sheets.
  bool updateEntry(std::uint64_t id, const std::optional<std::string>& kind, const std::optional<std::string>& name,
                   const std::optional<std::string>& notes, std::optional<std::int32_t> facePosition);
  bool deleteEntry(std::uint64_t id);
  // `position` counts the whole cast.
  bool moveEntry(std::uint64_t id, std::int32_t position);

  // Checks that a sheet can be added before its picture is encoded; throws otherwise.
  void checkSheetRoom(std::uint64_t entryId) const;
  std::uint32_t addSheet(std::uint64_t entryId, std::vector<std::uint8_t> png);
  bool removeSheet(std::uint64_t entryId, std::uint32_t sheetId);
  // The sheet's PNG, none when the entry has no such sheet.
  std::optional<std::vector<std::uint8_t>> sheet(std::uint64_t entryId, std::uint32_t sheetId,
                                                 const ProjectStore& store) const;

  // An entry of another album on its way into this cast, with its sheets' PNGs in its order.
  struct EntryCopy {
    CastEntry entry;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sheets;
  };
  // Whether an entry of that uid is in the cast; an empty uid never is.
  bool hasUid(const std::string& uid) const;
  // Adds the copies in their order, each with sheets of its own and its face following its sheet.
  // One whose uid is already here is skipped; one that finds the cast full is counted as such.
  CastImportCounts addCopies(std::vector<EntryCopy> copies);

  const std::vector<StoryLine>& lines() const { return lines_; }
  // Throws for a text over its limit or a full script.
  std::uint64_t addLine(std::uint64_t pageId, const std::string& kind, const std::string& text,
                        std::uint64_t speaker = 0);
  bool updateLine(std::uint64_t id, const std::optional<std::string>& kind, const std::optional<std::string>& text,
                  std::optional<std::uint64_t> speaker);
  bool deleteLine(std::uint64_t id);
  // `position` counts the lines of the line's page.
  bool moveLine(std::uint64_t id, std::int32_t position);
  void dropPage(std::uint64_t pageId);
  // Cuts a page's script text into lines: one a non-blank line of text, a line in brackets or
  // parentheses being a stage direction, "NAME: words" spoken by the cast entry of that name.
  // Answers the number of lines made.
  std::uint32_t splitIntoLines(std::uint64_t pageId, const std::string& script);

  // The records as the file keeps them, and back; "damaged project" for records out of bounds.
  std::string text() const;
  void readText(const std::string& text);
  bool changed() const;
  // Inside the save's transaction: the records, the new sheets, the removed ones.
  void writeChanges(ProjectStore& store) const;
  void rememberSaved();

 private:
  CastEntry* findEntry(std::uint64_t id);
  StoryLine* findLine(std::uint64_t id);
  std::uint64_t newId() { return nextId_++; }

  std::vector<CastEntry> entries_;
  std::vector<StoryLine> lines_;
  std::uint64_t nextId_ = 1;
  std::uint32_t nextSheet_ = 1;
  std::map<std::uint32_t, std::shared_ptr<const std::vector<std::uint8_t>>> newSheets_;
  std::set<std::uint32_t> removedSheets_;
  std::string savedText_ = text();
};

// RGBA pixels (4 bytes a pixel, rows from the top) as PNG; throws when the size does not match the
// bytes or is out of bounds.
// Whether stored bytes are a PNG whose size the application can show, judged from its header.
bool isShowableSheetPng(const std::vector<std::uint8_t>& png);

std::vector<std::uint8_t> castSheetPng(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rgba);

}  // namespace quvrel::engine
