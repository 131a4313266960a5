#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/drawing_session.h"
#include "project/page_history.h"
#include "project/page_layout.h"
#include "project/project_records.h"
#include "project/project_store.h"
#include "project/project_thumbnails.h"
#include "project/stored_records.h"
#include "project/story_cast.h"

namespace quvrel::engine {

// An open project file: its pages and panels, and each panel's layers. The file (a ProjectStore)
// is an SQLite database; a save is one transaction that writes only what changed since the last
// one, so the file on disk is always the previous or the next saved project. Panels' pixels are
// read only when a panel is opened. All functions may be called from any thread, one at a time.
class Project {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kExtension = "qvx";
  static constexpr int kMaxPages = kMaxProjectPages;
  static constexpr int kMaxPanelsPerPage = engine::kMaxPanelsPerPage;
  static constexpr int kThumbnailSide = kProjectThumbnailSide;

  // An album: an optional cover, then `pageCount` pages cut by `layout`.
  static std::unique_ptr<Project> createAlbum(const std::string& path, const std::string& title,
                                              const std::string& author, const PageFormat& format, int pageCount,
                                              const LayoutPreset& layout, bool cover);
  // A drawing of `sheets` sheets, each one panel over the whole page.
  static std::unique_ptr<Project> createDrawing(const std::string& path, const std::string& title,
                                                const std::string& text, float widthMm, float heightMm, int dpi,
                                                int sheets);
  // A drawing of one sheet holding the layers of `sheet` (and its lettering items as text),
  // printed at `dpi`.
  static std::unique_ptr<Project> createFromSheet(const std::string& path, const std::string& title,
                                                  const std::string& text, int dpi, const DrawingSession& sheet,
                                                  const std::string& lettering = {});
  // Fails with "not a Quvrel project", "made by a newer Quvrel" or "damaged project".
  static std::unique_ptr<Project> open(const std::string& path);
  // What an open store holds, read and checked as open() does: the records (with the same
  // refusals) and the cast.
  static ProjectRecords storedRecords(const ProjectStore& store);
  static StoryCast storedCast(const ProjectStore& store);
  ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  ProjectInfo info() const;
  void save();
  // Writes the project, with its unsaved changes, to `path` and goes on there; the former file
  // is left as it was.
  void saveAs(const std::string& path);
  // Page edits since the last save or mark.
  bool isDirty() const;
  void markSaved();
  void setUid(const std::string& uid);

  std::uint64_t insertPage(int position, const LayoutPreset& layout);
  std::uint64_t duplicatePage(std::uint64_t pageId);
  void deletePage(std::uint64_t pageId);
  void movePage(std::uint64_t pageId, int newPosition);

  // The page edits. Each is one step of the page history, a corner or edge drag between
  // beginPanelEdit and endPanelEdit one in all; the history lives as long as the open project (a
  // save keeps it) and keeps the last kPageHistorySteps steps. A panel the edits remove keeps its
  // drawing in the step, so that undo brings it back whole.
  static constexpr std::size_t kPageHistorySteps = 200;
  void setPageLayout(std::uint64_t pageId, const LayoutPreset& layout);
  std::uint64_t addPanel(std::uint64_t pageId, const Outline& corners);
  // Cuts the panel along the line with the format's gutter: the panel keeps the piece read first,
  // the new one (whose id is answered) comes right after it.
  std::uint64_t splitPanel(std::uint64_t panelId, PagePoint from, PagePoint to);
  void removePanel(std::uint64_t panelId);
  void beginPanelEdit();
  void endPanelEdit();
  // Moves are measured from the outlines the drag began with; a refused one changes nothing.
  // They are refused when an outline would no longer be convex, leave the page or have a side
  // under a millimetre. With `neighboursFollow` the edges facing this one across the gutter move
  // along.
  bool movePanelCorner(std::uint64_t panelId, int corner, PagePoint to);
  bool movePanelEdge(std::uint64_t panelId, int edge, float offset, bool neighboursFollow);
  bool canUndoPageEdit() const;
  bool canRedoPageEdit() const;
  bool undoPageEdit();
  bool redoPageEdit();

  bool panelHasLayers(std::uint64_t panelId);
  // A drawing session of the panel's layers (or with one layer named `coloursLayer` when it has
  // none yet), independent of the project until stored back.
  std::unique_ptr<DrawingSession> openPanelSession(std::uint64_t panelId, const std::string& coloursLayer);
  // The panel's lettering items as the file keeps them (their text form is the lettering's own);
  // empty when it has none.
  std::string panelLettering(std::uint64_t panelId);
  // The layers of a sheet at one moment, sharing its tiles: cheap to take (pointer copies), so
  // it is taken where the session is used and the slow part (thumbnail, file) can run elsewhere
  // while the artist draws on.
  struct StoredLayer {
    std::uint32_t id = 0;
    LayerProps props;
    // The layer's tiles; when it has a mask, the mask's tiles follow them (twice as many).
    std::vector<TilePtr> tiles;
    bool masked = false;
  };
  struct SheetSnapshot {
    int width = 0;
    int height = 0;
    std::uint32_t current = 0;
    std::vector<StoredLayer> layers;
    std::vector<LayerGroup> groups;
    std::string lettering;
  };
  static SheetSnapshot snapshot(const DrawingSession& session);
  // A drawing session over a snapshot's layers, sharing their tiles; none when it has no layers.
  static std::unique_ptr<DrawingSession> restore(const SheetSnapshot& sheet);
  // A panel or a page with the layers of its panels as last stored, for an export to read while
  // the project goes on.
  struct PanelSnapshot {
    PageFormat format;
    PanelInfo panel;
    SheetSnapshot sheet;
  };
  PanelSnapshot panelSnapshot(std::uint64_t panelId);
  struct PageSnapshot {
    PageFormat format;
    PageInfo page;
    std::map<std::uint64_t, SheetSnapshot> panels;
  };
  PageSnapshot pageSnapshot(std::uint64_t pageId);
  // Keeps the snapshot's layers as the panel's; with `thenSave`, writes the file too.
  void storePanelSnapshot(std::uint64_t panelId, SheetSnapshot sheet, bool thenSave = true);
  void storePanelSession(std::uint64_t panelId, const DrawingSession& session, bool thenSave = true);
  // PNG of a panel (its last stored drawing) or of a page (its panels in place); none when the id
  // is unknown or nothing was drawn yet.
  std::optional<std::vector<std::uint8_t>> thumbnail(std::uint64_t id);

  // The cast and the story script, saved with the rest. Callers hold the project object's lock,
  // as the engine's dispatch does around every project function.
  StoryCast& storyCast() { return story_; }
  std::optional<std::vector<std::uint8_t>> castSheet(std::uint64_t entryId, std::uint32_t sheetId) const {
    return story_.sheet(entryId, sheetId, store_);
  }
  // Cuts the page's script text into story lines and empties it; the number of lines made.
  std::uint32_t splitStory(std::uint64_t pageId);
  // The project's notes board. The engine gives each note its id, its uid (shared with the notes
  // server) and its times, in whole seconds; a note's modified time only ever grows, so an edit
  // within the second of a sync still differs from what the sync recorded. Texts are cut to
  // kNoteTextMax user-perceived characters, places clamped to 0..1.
  static constexpr std::uint32_t kNoteTextMax = 2000;
  static constexpr std::size_t kMaxNotes = 5000;
  std::vector<SheetNote> notes() const;
  std::uint64_t addNote(const std::string& text, std::int32_t colour, float x, float y);
  bool updateNote(std::uint64_t id, const std::optional<std::string>& text, const std::optional<std::int32_t>& colour,
                  const std::optional<float>& x, const std::optional<float>& y);
  bool deleteNote(std::uint64_t id);
  bool deleteNoteByUid(const std::string& uid);
  // The server's copy of a note: replaces the note of that uid (keeping its id) or adds it.
  std::uint64_t storeServerNote(const std::string& uid, const std::string& text, std::int32_t colour, float x, float y,
                                std::uint64_t created, std::uint64_t modified);
  // Gives every note without a uid a fresh one; true when it changed any.
  bool giveNotesUids();

  // The project's kept lettering styles, in the order they were kept. Keeping gives the style
  // its id and a key of its own (the one a styled bubble remembers); the name is trimmed and cut
  // to kStyleNameMax user-perceived characters, and may not be blank.
  static constexpr std::uint32_t kStyleNameMax = 60;
  static constexpr std::size_t kMaxStyles = 1000;
  std::vector<TextStyleEntry> keptStyles() const;
  std::uint64_t keepStyle(const TextStyleEntry& style);
  bool forgetStyle(std::uint64_t id);

  struct SaveStats {
    std::size_t tilesWritten = 0;
    std::size_t tilesDeleted = 0;
    std::size_t bytesWritten = 0;
  };
  SaveStats lastSave() const;

 private:
  struct SavedLayer {
    std::string props;  // as written
    int position = 0;
    std::vector<TilePtr> tiles;
  };
  struct Panel {
    bool loaded = false;
    bool hasLayers = false;
    std::uint32_t current = 0;
    std::vector<StoredLayer> layers;
    std::vector<LayerGroup> groups;
    std::string lettering;
    std::optional<std::string> savedLettering;  // as the file holds it
    std::map<std::uint32_t, SavedLayer> saved;
    std::optional<std::vector<std::uint8_t>> pendingThumbnail;
  };
  // What a save writes besides the records: the layer rows and tiles that changed since the last.
  struct Changes {
    std::vector<LayerRow> layers;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> goneLayers;
    std::vector<TileRow> tiles;
    std::vector<const TileBuffer*> pixels;  // of each of `tiles`
    std::vector<TileRow> clearedTiles;
  };

  // What the page history keeps of a page, and one step of it. `parked` holds the panels that
  // exist on only one side of the step while they are out of the page.
  struct PageShape {
    std::optional<std::string> layout;
    std::vector<PanelInfo> panels;
    bool operator==(const PageShape&) const = default;
  };
  struct PageStep {
    std::uint64_t pageId = 0;
    PageShape before;
    PageShape after;
    std::map<std::uint64_t, Panel> parked;
  };
  struct PanelDrag {
    std::uint64_t pageId = 0;
    PageShape base;
  };

  Project() = default;
  static std::unique_ptr<Project> createFile(const std::string& path, ProjectRecords records,
                                             std::map<std::uint64_t, SheetSnapshot> sheets);
  void readRecords();
  void ensureLoaded(std::uint64_t panelId, Panel& p);
  std::vector<StoredLayer> readLayers(std::uint64_t panelId, const PanelInfo& info) const;
  void readPanelState(std::uint64_t panelId, Panel& p) const;

  void saveTo(ProjectStore& store);
  Changes collectChanges() const;
  SaveStats writeChanges(ProjectStore& store, const std::string& records, const std::string& notes, const std::string& styles,
                         const Changes& changes) const;
  void rememberSaved();

  PageInfo* findPage(std::uint64_t id, int* index = nullptr);
  const PanelInfo* findPanel(std::uint64_t id) const;
  Panel& panelData(std::uint64_t id);
  PageInfo makePage(const LayoutPreset& layout, bool cover);
  std::optional<std::vector<std::uint8_t>> panelThumbnail(std::uint64_t id);
  void keepSheet(std::uint64_t panelId, SheetSnapshot sheet);
  SheetSnapshot storedSheet(std::uint64_t panelId, const PanelInfo& info);

  static PageShape shapeOf(const PageInfo& page);
  PageInfo* pageOfPanel(std::uint64_t panelId, std::size_t* index);
  bool panelDrawn(std::uint64_t panelId);
  void fitLayers(std::uint64_t panelId, std::uint32_t width, std::uint32_t height);
  PanelInfo newPanel(Outline outline);
  void reshape(PanelInfo& panel, Outline outline);
  // Loads what a panel about to leave its page holds (this may fail; nothing has changed yet),
  // then moves it out of the project into a step, or back in.
  void prepareToPark(std::uint64_t panelId);
  void park(std::uint64_t panelId, std::map<std::uint64_t, Panel>& parked);
  void unpark(std::uint64_t panelId, std::map<std::uint64_t, Panel>& parked);
  void applyShape(PageInfo& page, const PageShape& target, std::map<std::uint64_t, Panel>& parked);
  bool stepHistory(bool redo);
  // The page of the drag, which begins here when none is under way; none when the panel is not on
  // the page the drag began on.
  PageInfo* dragPage(std::uint64_t panelId, std::size_t& index);
  void endDrag();
  bool moveAccepted(const Outline& outline, const Outline& before, const std::vector<PagePoint>& moved) const;

  SheetNote* findNote(std::uint64_t id);

  mutable std::mutex mutex_;
  ProjectStore store_;
  NotesBoard notes_;
  std::optional<std::string> savedNotes_;  // as the file holds them
  KeptStyles styles_;
  std::optional<std::string> savedStyles_;  // as the file holds them
  ProjectRecords rec_;
  StoryCast story_;
  std::map<std::uint64_t, Panel> panels_;
  std::set<std::uint64_t> dropped_;
  bool dirty_ = false;
  SaveStats lastSave_;
  BoundedHistory<PageStep> pageHistory_{kPageHistorySteps};
  std::optional<PanelDrag> drag_;
  bool dragOpen_ = false;
};

}  // namespace quvrel::engine
