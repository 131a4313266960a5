// The cast and story script functions of a project. The dispatch holds the project's lock around
// each, except adding a sheet, which encodes its picture outside the lock, and importing from
// another album, which reads that album outside it, so that the project answers the UI thread
// meanwhile.
#include "api/engine_functions.h"
#include "api/project_object.h"
#include "core/engine_errors.h"
#include "project/album_library.h"
#include "lettering/item_json.h"
#include "lettering/lettering_items.h"

namespace quvrel::engine {

namespace {
using ProjectRef = std::shared_ptr<ProjectObject>;

// Takes no lock itself, so it relies on the caller holding the project's lock for as long as the
// returned reference is in use. The reference points into the project, which the caller's shared
// pointer keeps alive.
StoryCast& storyOf(const ProjectRef& project) { return project->project().storyCast(); }

// Sheet ids travel as signed 32-bit values; a negative one names no sheet.
std::optional<std::uint32_t> sheetId(std::int32_t id) {
  // Zero is turned away together with the negatives, so 1 is the lowest id that gets through. Cast
  // without this test, -1 would become 4294967295.
  if (id <= 0) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}
}  // namespace

// The list is returned by value, so it can still be read once the lock has been released.
std::vector<CastEntry> engineCastList(const ProjectRef& project) { return storyOf(project).cast(); }

std::uint64_t engineAddCastEntry(const ProjectRef& project, const std::string& kind, const std::string& name,
                                 const std::string& notes) {
  return storyOf(project).addEntry(kind, name, notes);
}

bool engineUpdateCastEntry(const ProjectRef& project, std::uint64_t castEntryId, const std::optional<std::string>& kind,
                           const std::optional<std::string>& name, const std::optional<std::string>& notes,
                           const std::optional<std::int32_t>& facePosition) {
  return storyOf(project).updateEntry(castEntryId, kind, name, notes, facePosition);
}

bool engineDeleteCastEntry(const ProjectRef& project, std::uint64_t castEntryId) {
  return storyOf(project).deleteEntry(castEntryId);
}

bool engineMoveCastEntry(const ProjectRef& project, std::uint64_t castEntryId, std::int32_t newPosition) {
  return storyOf(project).moveEntry(castEntryId, newPosition);
}

// The limits are constants that take no project, so they can be asked for before one is open.
std::uint32_t engineCastNameLimit() { return StoryCast::kMaxNameLength; }
std::uint32_t engineCastSheetLimit() { return StoryCast::kMaxSheets; }

std::uint32_t engineAddCastPicture(const ProjectRef& project, std::uint64_t castEntryId, std::int32_t width,
                                   std::int32_t height, const std::vector<std::uint8_t>& imageBytes) {
  {
    // Asks for room before the encoding, so that a refusal comes before that work is spent. The
    // call's result is not used, so a refusal can only arrive as an exception. The inner braces
    // release the lock before the picture is encoded.
    const auto guard = project->lock();
    storyOf(project).checkSheetRoom(castEntryId);
  }
  // Works on the arguments alone and touches nothing of the project, which is why it can run
  // unlocked.
  std::vector<std::uint8_t> png = castSheetPng(width, height, imageBytes);
  // Another thread may have changed the cast between the two locks, so the earlier check does not
  // promise that this call succeeds.
  const auto guard = project->lock();
  return storyOf(project).addSheet(castEntryId, std::move(png));
}

std::optional<std::vector<std::uint8_t>> engineCastSheet(const ProjectRef& project, std::uint64_t castEntryId,
                                                         std::int32_t pictureId) {
  const auto id = sheetId(pictureId);
  if (!id) return std::nullopt;
  return project->project().castSheet(castEntryId, *id);
}

bool engineCastRemoveSheet(const ProjectRef& project, std::uint64_t castEntryId, std::int32_t pictureId) {
  const auto id = sheetId(pictureId);
  // The order matters: the id is only dereferenced once it is known to hold a value. For 0 or less
  // the answer is false and the cast is not touched.
  return id && storyOf(project).removeSheet(castEntryId, *id);
}

// The opened file is a temporary that ends with this statement; the library is handed back by
// value and outlives it.
AlbumLibrary engineReadAlbumLibrary(const std::string& path) { return AlbumLibraryFile::open(path).library(); }

std::optional<std::vector<std::uint8_t>> engineLibrarySheetImage(const std::string& path, std::uint64_t id,
                                                                 std::int32_t index) {
  // The album is opened before the index is looked at, so an index of 0 or less still costs an
  // open.
  const AlbumLibraryFile album = AlbumLibraryFile::open(path);
  const auto sheet = sheetId(index);
  if (!sheet) return std::nullopt;
  return album.sheet(id, *sheet);
}

CastImportCounts engineImportCast(const ProjectRef& project, const std::string& albumPath,
                                  const std::vector<std::uint64_t>& entryIds) {
  // Collects the ids that the album could not supply. They are added to the second count at the
  // end: with 2 here and a second count of 1 from addCopies(), the caller gets 3.
  std::uint32_t unknown = 0;
  std::vector<StoryCast::EntryCopy> copies = AlbumLibraryFile::open(albumPath).copies(entryIds, unknown);
  // Taken only now, when the album has been read and the copies are complete in memory.
  const auto guard = project->lock();
  CastImportCounts counts = storyOf(project).addCopies(std::move(copies));
  counts.second += unknown;
  return counts;
}

std::vector<StoryLine> engineStoryLineList(const ProjectRef& project) { return storyOf(project).lines(); }

std::uint64_t engineAddStoryLine(const ProjectRef& project, std::uint64_t pageId, const std::string& kind,
                                 const std::string& text) {
  const ProjectInfo info = project->project().info();
  // The page is looked up here because pages belong to the project, not to the story. The check
  // and the addition run under the same dispatch lock, so the page cannot vanish in between.
  if (std::none_of(info.pages.begin(), info.pages.end(), [&](const PageInfo& p) { return p.id == pageId; }))
    throw EngineError(errors::kNoSuchPage);
  return storyOf(project).addLine(pageId, kind, text);
}

bool engineUpdateStoryLine(const ProjectRef& project, std::uint64_t lineId, const std::optional<std::string>& kind,
                           const std::optional<std::string>& lineText, const std::optional<std::uint64_t>&,
                           const std::optional<std::uint64_t>& speaker) {
  return storyOf(project).updateLine(lineId, kind, lineText, speaker);
}

bool engineDeleteStoryLine(const ProjectRef& project, std::uint64_t lineId) {
  return storyOf(project).deleteLine(lineId);
}

bool engineMoveStoryLine(const ProjectRef& project, std::uint64_t lineId, std::int32_t newPosition) {
  return storyOf(project).moveLine(lineId, newPosition);
}

std::uint32_t engineSplitStory(const ProjectRef& project, std::uint64_t pageId) {
  return project->project().splitStory(pageId);
}

std::uint32_t engineStoryLineMaxLength() { return StoryCast::kMaxLineLength; }

// The bubbles of the page's panels that are linked to a story line: the line's key, the item's
// id and its words, as the panels were last stored.
std::vector<NamedIdEntry> engineLetteredLinesOfPage(const ProjectRef& project, std::uint64_t pageId) {
  Project& p = project->project();
  const ProjectInfo info = p.info();
  // The iterator points into the local copy in info, which must therefore live until the loop
  // below is done.
  const auto page = std::find_if(info.pages.begin(), info.pages.end(), [&](const PageInfo& pg) { return pg.id == pageId; });
  // An unknown page throws, so an empty result means that the page exists but has no linked
  // bubbles.
  if (page == info.pages.end()) throw EngineError(errors::kNoSuchPage);
  std::vector<NamedIdEntry> lettered;
  for (const PanelInfo& panel : page->panels) {
    const std::string text = p.panelLettering(panel.id);
    if (text.empty()) continue;
    // The results follow the order of the panels, then that of the items within each. Nothing is
    // merged: two bubbles with the same key give two entries.
    for (const ItemState& item : itemsFromText(text))
      if (!item.item.text39.empty()) lettered.push_back({item.item.text39, item.item.id, item.item.text});
  }
  return lettered;
}

}  // namespace quvrel::engine
