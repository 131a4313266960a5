/*
 * Loads another album's kind, title and cast through a read-only store, then serves them from
 * memory. Sheet pictures are the exception: they are fetched from store_ on request, so the store
 * stays open as long as the object lives.
 */
#include "project/album_library.h"

#include <algorithm>
#include <set>

#include "core/engine_errors.h"
#include "project/project.h"

namespace quvrel::engine {

AlbumLibraryFile AlbumLibraryFile::open(const std::string& path) {
  AlbumLibraryFile album;
  album.store_ = ProjectStore::openForReading(path);
  try {
    const ProjectRecords records = Project::storedRecords(album.store_);
    album.kind_ = records.kind;
    album.title_ = records.title;
    album.cast_ = Project::storedCast(album.store_);
  } catch (const std::bad_alloc&) {
    // Running out of memory while reading the records is reported as a damaged file, so callers
    // have one kind of failure to handle.
    damagedProject("records too large");
  }
  return album;
}

AlbumLibrary AlbumLibraryFile::library() const { return {kind_, title_, cast_.cast()}; }

std::optional<std::vector<std::uint8_t>> AlbumLibraryFile::sheet(std::uint64_t entryId, std::uint32_t sheetId) const {
  std::optional<std::vector<std::uint8_t>> png = cast_.sheet(entryId, sheetId, store_);
  if (png && !isShowableSheetPng(*png)) return std::nullopt;
  return png;
}

std::vector<StoryCast::EntryCopy> AlbumLibraryFile::copies(const std::vector<std::uint64_t>& ids,
                                                           std::uint32_t& unknown) const {
  // The set counts a repeated id once: asking for 5, 5 and 9 of an album that has only 5 returns
  // one copy and sets unknown to 1.
  const std::set<std::uint64_t> wanted(ids.begin(), ids.end());
  std::vector<StoryCast::EntryCopy> copies;
  std::size_t found = 0;
  for (const CastEntry& e : cast_.cast()) {
    if (!wanted.count(e.id)) continue;
    ++found;
    StoryCast::EntryCopy copy{e, {}};
    // A sheet missing from the file or not a picture stays behind; the entry comes without it.
    for (std::uint32_t sheetId : e.pictures)
      if (auto png = sheet(e.id, sheetId)) copy.sheets.emplace_back(sheetId, std::move(*png));
    copies.push_back(std::move(copy));
  }
  unknown = static_cast<std::uint32_t>(wanted.size() - found);
  return copies;
}

}  // namespace quvrel::engine
