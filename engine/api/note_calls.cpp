// The notes board's engine functions; the dispatch holds the project's lock around each.
#include "api/engine_functions.h"
#include "api/project_object.h"

namespace quvrel::engine {

namespace {
using ProjectRef = std::shared_ptr<ProjectObject>;
}  // namespace

// The position goes to the project exactly as the caller gave it, with no mapping through a
// sheet's view as the marking calls do. The returned number is the id that the delete and update
// calls take.
std::uint64_t engineAddNote(const ProjectRef& project, const std::string& text, std::int32_t colourIndex, float x,
                            float y) {
  return project->project().addNote(text, colourIndex, x, y);
}
bool engineDeleteNote(const ProjectRef& project, std::uint64_t noteId) {
  return project->project().deleteNote(noteId);
}
// Finds the note by its text uid instead of the project's numeric id, for callers that know only
// the uid.
bool engineDeleteNoteByUid(const ProjectRef& project, const std::string& noteUid) {
  return project->project().deleteNoteByUid(noteUid);
}
// Absent fields are handed on as absent, so an empty text or a coordinate of 0 stays distinct from
// a field the caller left out.
bool engineUpdateNote(const ProjectRef& project, std::uint64_t noteId, const std::optional<std::string>& text,
                      const std::optional<std::int32_t>& colour, const std::optional<float>& x,
                      const std::optional<float>& y) {
  return project->project().updateNote(noteId, text, colour, x, y);
}
bool engineBeginNotesSync(const ProjectRef& project) { return project->project().giveNotesUids(); }
std::vector<SheetNote> engineNoteList(const ProjectRef& project) { return project->project().notes(); }
// Unlike engineAddNote, the caller supplies the uid and both times, so they come from the server's
// record instead of being made here.
std::uint64_t engineStoreServerNote(const ProjectRef& project, const std::string& noteUid, const std::string& text,
                                    std::int32_t colour, float x, float y, std::uint64_t created,
                                    std::uint64_t modified) {
  return project->project().storeServerNote(noteUid, text, colour, x, y, created, modified);
}
// Reads a constant of the class, so it needs no open project.
std::uint32_t engineNoteMaxLength() { return Project::kNoteTextMax; }

std::uint64_t engineAddStyle(const ProjectRef& project, const TextStyleEntry& style) {
  return project->project().keepStyle(style);
}
bool engineRemoveTextStyle(const ProjectRef& project, std::uint64_t id) { return project->project().forgetStyle(id); }
std::vector<TextStyleEntry> engineStyleList(const ProjectRef& project) { return project->project().keptStyles(); }

}  // namespace quvrel::engine
