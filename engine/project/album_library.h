#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/project_records.h"
#include "project/project_store.h"
#include "project/story_cast.h"

namespace quvrel::engine {

// Another album's cast, read from its file without opening the album: the file is opened
// read-only and immutable (nothing is written to it or beside it) and everything in it is checked
// as a project's is, a damaged or hostile file being refused as "damaged project". Only the cast
// is read, never the pages.
class AlbumLibraryFile {
 public:
  // Fails with "not a Quvrel project", "made by a newer Quvrel" or "damaged project".
  static AlbumLibraryFile open(const std::string& path);

  // The album's kind (text1), its title (text2) and its cast.
  AlbumLibrary library() const;
  // The PNG of an entry's sheet; none when the entry has no such sheet or it is not a picture
  // that can be shown.
  std::optional<std::vector<std::uint8_t>> sheet(std::uint64_t entryId, std::uint32_t sheetId) const;
  // The chosen entries with their sheets, in the album's order; ids the album does not have are
  // counted in `unknown`.
  std::vector<StoryCast::EntryCopy> copies(const std::vector<std::uint64_t>& ids, std::uint32_t& unknown) const;

 private:
  AlbumLibraryFile() = default;

  ProjectStore store_;
  std::string kind_;
  std::string title_;
  StoryCast cast_;
};

}  // namespace quvrel::engine
