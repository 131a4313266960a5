/*
 * Keeps a project's pages, panels, layers and story in memory over one store file. Opening reads
 * the page records at once and a panel's layers on first use; drawing code takes sessions or
 * snapshots that share tile buffers, and hands snapshots back to become the panel's layers. A save
 * compares each loaded panel with its remembered saved state, writes the differences in one
 * transaction, then renews that memory. Page edits are kept as before and after shapes, with
 * removed panels parked in the step for undo. Calls on an open project lock mutex_; the private
 * helpers expect it held.
 */
#include "project/project.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/engine_errors.h"
#include "core/file_path.h"
#include "project/page_layout.h"
#include "project/tile_codec.h"

namespace quvrel::engine {

namespace {

// Limits the text read back as records or cast. A cast over 64 MiB is refused as damage before it
// is parsed.
constexpr std::size_t kMaxRecordsText = 64u * 1024u * 1024u;
constexpr int kMaxThumbnailBlob = 16 * 1024 * 1024;

// Microseconds since the system clock's epoch, the unit of the created and modified times. A clock
// set back between two saves gives the later one the smaller value.
std::uint64_t nowMicros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The process id separates two processes writing beside the same path, the counter two writes
// within one process. The name extends the target path, so the file lies in the same directory and
// the rename stays on one file system.
std::string tempPathFor(const std::string& path) {
  static std::atomic<int> counter{0};
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Builds a file aside with `write` and renames it into place: `path` never holds half a project.
template <typename Write>
void writeAside(const std::string& path, Write write) {
  const std::string temp = tempPathFor(path);
  try {
    // The callback must be done with the file when it returns: both callers hold their store in a
    // local, so it is destroyed before the rename.
    write(temp);
    if (std::rename(temp.c_str(), path.c_str()) != 0) throw EngineError("cannot write project file " + path);
  } catch (...) {
    std::remove(temp.c_str());
    throw;
  }
}

// A number the file keeps as text: all of it digits, within the type's range.
template <typename T>
T wholeNumber(const std::string& text, const char* record) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // "12" passes; "12a" stops before the end, an empty text or a leading space gives a parse error,
  // and a value too large for T is out of range. A minus sign parses for a signed T only, so
  // callers reading an int check its lower bound themselves.
  if (error != std::errc() || at != end || text.empty()) damagedProject(record);
  return value;
}

// The three per-panel entries in the store's meta table, such as "current:42" for panel 42.
// Reading, saving and deleting a panel all build their keys here, so a changed prefix would orphan
// what existing files hold.
std::string currentKey(std::uint64_t panelId) { return "current:" + std::to_string(panelId); }
std::string groupsKey(std::uint64_t panelId) { return "groups:" + std::to_string(panelId); }
std::string letteringKey(std::uint64_t panelId) { return "lettering:" + std::to_string(panelId); }

// A drawing session over stored layers, sharing their tiles.
std::unique_ptr<DrawingSession> sessionOf(int width, int height, const std::vector<Project::StoredLayer>& stored,
                                          std::uint32_t current, const std::vector<LayerGroup>& groups) {
  std::vector<std::unique_ptr<Layer>> layers;
  for (const auto& s : stored) {
    auto l = std::make_unique<Layer>(s.id, width, height);
    l->props() = s.props;
    const std::size_t n = static_cast<std::size_t>(l->tileCount());
    // The smaller of the two counts bounds the copy, so a tile list shorter or longer than the
    // layer's grid never indexes past either. With no tile set, a place stays as the new layer
    // made it.
    for (std::size_t i = 0; i < std::min(n, s.tiles.size()); ++i) l->setTile(static_cast<int>(i), s.tiles[i]);
    if (s.masked) {
      std::unique_ptr<Layer> mask = l->newMask();
      // Mask tiles follow the layer's own in the one list: with 12 tiles to a layer, entry 12 is
      // the mask's tile 0 and entry 23 its last.
      for (std::size_t i = n; i < std::min(2 * n, s.tiles.size()); ++i) mask->setTile(static_cast<int>(i - n), s.tiles[i]);
      l->swapMask(std::move(mask));
    }
    layers.push_back(std::move(l));
  }
  return DrawingSession::restore(width, height, std::move(layers), current, groups);
}

}  // namespace

// Takes ids from rec_.nextId and sizes the panels by rec_.format, so the format must be set before
// the first page is made. Pages and panels draw from the same counter and therefore never share an
// id.
PageInfo Project::makePage(const LayoutPreset& layout, bool cover) {
  PageInfo page;
  page.id = rec_.nextId++;
  page.cover = cover;
  if (!layout.id.empty()) page.layout = layout.id;
  // A cover gets the one-panel splash outline whatever layout was asked for.
  const auto outlines = cover ? layoutPanels(rec_.format, LayoutPreset{"splash", 1, 1, {}})
                              : layoutPanels(rec_.format, layout);
  for (const auto& o : outlines) {
    // Outlines past the panel limit are left out here without an error, while setPageLayout
    // refuses such a layout.
    if (page.panels.size() >= static_cast<std::size_t>(kMaxPanelsPerPage)) break;
    page.panels.push_back(newPanel(o));
  }
  return page;
}

std::unique_ptr<Project> Project::createAlbum(const std::string& path, const std::string& title,
                                              const std::string& author, const PageFormat& format, int pageCount,
                                              const LayoutPreset& layout, bool cover) {
  checkPageFormat(format);
  // A cover alone is enough: zero pages pass with a cover and are refused without one.
  if (pageCount < 0 || pageCount + (cover ? 1 : 0) < 1 || pageCount > kMaxPages) throw EngineError(errors::kInvalidPageCount);
  // A scratch project that only lends makePage its records and id counter. Its records then move
  // into createFile, nextId included, so ids given later cannot repeat those used here.
  std::unique_ptr<Project> p(new Project());
  p->rec_.kind = "album";
  p->rec_.title = title;
  p->rec_.author = author;
  p->rec_.format = format;
  if (!layout.id.empty()) p->rec_.layout = layout.id;
  if (cover) {
    p->rec_.pages.push_back(p->makePage(layout, true));
  }
  for (int i = 0; i < pageCount; ++i) {
    PageInfo page = p->makePage(layout, false);
    // Numbers count the inner pages from 1; the cover is left with the default number.
    page.number = static_cast<std::uint32_t>(i + 1);
    p->rec_.pages.push_back(std::move(page));
  }
  return createFile(path, std::move(p->rec_), {});
}

std::unique_ptr<Project> Project::createDrawing(const std::string& path, const std::string& title,
                                                const std::string& text, float widthMm, float heightMm, int dpi,
                                                int sheets) {
  PageFormat f;
  f.width = widthMm;
  f.height = heightMm;
  // A negative resolution becomes 0 rather than wrapping to a huge unsigned value, and
  // checkPageFormat judges the result.
  f.dpi = dpi > 0 ? static_cast<std::uint32_t>(dpi) : 0;
  f.frame = 0.0f;
  checkPageFormat(f);
  if (sheets < 1 || sheets > kMaxPages) throw EngineError(errors::kInvalidPageCount);
  std::unique_ptr<Project> p(new Project());
  p->rec_.kind = "drawing";
  p->rec_.title = title;
  p->rec_.author = text;
  p->rec_.format = f;
  p->rec_.layout = "splash";
  for (int i = 0; i < sheets; ++i) p->rec_.pages.push_back(p->makePage(LayoutPreset{"splash", 1, 1, {}}, false));
  return createFile(path, std::move(p->rec_), {});
}

std::unique_ptr<Project> Project::createFromSheet(const std::string& path, const std::string& title,
                                                  const std::string& text, int dpi, const DrawingSession& sheet,
                                                  const std::string& lettering) {
  PageFormat f;
  f.dpi = dpi > 0 ? static_cast<std::uint32_t>(dpi) : 0;
  // Pixels to millimetres at 25.4 mm an inch: 1000 pixels at 300 dpi give about 84.67 mm. The
  // divisor is held at 1 or more so that a zero dpi does not divide by zero before the format is
  // checked.
  f.width = static_cast<float>(sheet.width() * 25.4 / std::max(1, dpi));
  f.height = static_cast<float>(sheet.height() * 25.4 / std::max(1, dpi));
  f.frame = 0.0f;
  checkPageFormat(f);
  ProjectRecords r;
  r.kind = "drawing";
  r.title = title;
  r.author = text;
  r.format = f;
  r.layout = "splash";
  PageInfo page;
  page.id = r.nextId++;
  page.layout = "splash";
  PanelInfo panel;
  panel.id = r.nextId++;
  panel.outline = {{0, 0}, {f.width, 0}, {f.width, f.height}, {0, f.height}};
  // The pixel size comes straight from the sheet, not back from the millimetres, where rounding
  // could differ by a pixel. The panel's layers have this size, and storePanelSnapshot later
  // demands an exact match.
  panel.width = static_cast<std::uint32_t>(sheet.width());
  panel.height = static_cast<std::uint32_t>(sheet.height());
  // Kept aside because the panel is moved into the page before the sheet is filed under its id.
  const std::uint64_t panelId = panel.id;
  page.panels.push_back(std::move(panel));
  r.pages.push_back(std::move(page));
  SheetSnapshot snap = snapshot(sheet);
  snap.lettering = lettering;
  std::map<std::uint64_t, SheetSnapshot> sheets;
  sheets.emplace(panelId, std::move(snap));
  return createFile(path, std::move(r), std::move(sheets));
}

std::unique_ptr<Project> Project::createFile(const std::string& path, ProjectRecords records,
                                             std::map<std::uint64_t, SheetSnapshot> sheets) {
  checkFilePath(path);
  std::unique_ptr<Project> p(new Project());
  p->rec_ = std::move(records);
  p->rec_.created = p->rec_.modified = nowMicros();
  // New panels have no rows to read. Marking them loaded keeps ensureLoaded from looking for some,
  // and lets collectChanges, which skips unloaded panels, write their layers.
  for (const auto& page : p->rec_.pages)
    for (const auto& panel : page.panels) p->panels_[panel.id].loaded = true;
  for (auto& [id, s] : sheets) p->keepSheet(id, std::move(s));
  // With nothing remembered as saved, the first save writes every layer and every painted tile.
  // The project gets its own store only afterwards, from the renamed file.
  writeAside(path, [&](const std::string& temp) {
    ProjectStore fresh = ProjectStore::create(temp, kFormatVersion);
    p->saveTo(fresh);
  });
  p->store_ = ProjectStore::open(path);
  return p;
}

std::unique_ptr<Project> Project::open(const std::string& path) {
  checkFilePath(path);
  std::unique_ptr<Project> p(new Project());
  p->store_ = ProjectStore::open(path);
  // Sizes claimed by a corrupt file can exhaust memory while the records are parsed; that is
  // reported as damage to the project, not as a failed allocation.
  try {
    p->readRecords();
  } catch (const std::bad_alloc&) {
    damagedProject("records too large");
  }
  return p;
}

Project::~Project() = default;

ProjectRecords Project::storedRecords(const ProjectStore& store) {
  const ProjectStore::Head head = store.readHead(kMaxRecordsText);
  // The checks run from the outside in: a file of another application is reported as no project
  // before its version text is parsed, and a newer format is refused before its records are read
  // as if they were of this one.
  if (head.application != ProjectStore::kApplication) throw EngineError(errors::kNotAProject);
  const int v = wholeNumber<int>(head.formatVersion, "format version");
  if (v > kFormatVersion) throw EngineError(errors::kNewerProject);
  // wholeNumber accepts "0" and "-1" for an int, so the lower bound is tested here.
  if (v < 1) damagedProject("format version");
  return recordsFromText(head.records);
}

StoryCast Project::storedCast(const ProjectStore& store) {
  StoryCast story;
  // A file without a cast entry yields an empty story, not an error.
  if (const auto cast = store.meta("cast")) {
    if (cast->size() > kMaxRecordsText) damagedProject("cast too large");
    story.readText(*cast);
  }
  return story;
}

// Reads what describes the whole project but no layers: each panel only gets an entry, unloaded,
// with a note of whether the file has layers for it. ensureLoaded fetches the rest when a panel is
// first needed.
void Project::readRecords() {
  rec_ = storedRecords(store_);
  story_ = storedCast(store_);
  savedNotes_ = store_.meta("notes");
  notes_ = savedNotes_ ? notesFromText(*savedNotes_, kMaxNotes) : NotesBoard{};
  savedStyles_ = store_.meta("styles");
  styles_ = savedStyles_ ? stylesFromText(*savedStyles_, kMaxStyles) : KeptStyles{};
  panels_.clear();
  // The subscript alone creates the entry. It must exist before the layer counts are gone through,
  // since counts for panels that no page lists are passed over.
  for (const auto& page : rec_.pages)
    for (const auto& panel : page.panels) panels_[panel.id];
  for (const auto& [panelId, count] : store_.layerCounts()) {
    auto it = panels_.find(panelId);
    if (it != panels_.end()) it->second.hasLayers = count > 0;
  }
}

// Reads a panel's layers and state once; later calls return at once. The saved state is filled
// with the same tile pointers as the layers, so a save straight after loading finds no tile
// changed.
void Project::ensureLoaded(std::uint64_t panelId, Panel& p) {
  if (p.loaded) return;
  const PanelInfo* info = findPanel(panelId);
  if (!info) throw EngineError(errors::kNoSuchPanel);
  std::vector<StoredLayer> layers = readLayers(panelId, *info);
  readPanelState(panelId, p);
  p.saved.clear();
  for (std::size_t i = 0; i < layers.size(); ++i)
    p.saved[layers[i].id] = {layerPropsText(layers[i].props, layers[i].masked), static_cast<int>(i), layers[i].tiles};
  p.layers = std::move(layers);
  p.hasLayers = !p.layers.empty();
  // Set last: if a read above throws, the panel still counts as unloaded and the next call reads
  // it again from the start.
  p.loaded = true;
}

// A panel's layers as the file holds them, their tiles decoded.
std::vector<Project::StoredLayer> Project::readLayers(std::uint64_t panelId, const PanelInfo& info) const {
  // Made only to ask how many tiles a layer of this panel's size has, so the grid rule stays in
  // Layer.
  const Layer shape(0, static_cast<int>(info.width), static_cast<int>(info.height));
  std::vector<StoredLayer> layers;
  std::map<std::uint32_t, std::size_t> byId;
  for (const auto& [id, props] : store_.layers(panelId)) {
    // The range tests come before the cast in the same condition, so the 64-bit id is not cut to
    // 32 bits until it is known to fit. A repeated id or one layer too many is damage as well.
    if (id <= 0 || id > 0xFFFFFFFFll || layers.size() >= static_cast<std::size_t>(DrawingSession::kMaxLayers) ||
        byId.count(static_cast<std::uint32_t>(id)))
      damagedProject("layers");
    StoredLayer l;
    l.id = static_cast<std::uint32_t>(id);
    l.props = layerPropsFromText(props, &l.masked);
    // A mask's tiles are kept after the layer's own, at indexes from the tile count on.
    l.tiles.resize(static_cast<std::size_t>(shape.tileCount()) * (l.masked ? 2 : 1));
    byId[l.id] = layers.size();
    layers.push_back(std::move(l));
  }
  const std::vector<ProjectStore::StoredTile> stored = store_.tiles(panelId, kMaxTileBlob);
  std::vector<const QByteArray*> blobs;
  for (const auto& t : stored) {
    // The layer must be one listed above and the index within its list. With 12 tiles to a layer,
    // index 12 is valid for a masked layer and damage for one without a mask.
    if (t.layer <= 0 || t.layer > 0xFFFFFFFFll || !byId.count(static_cast<std::uint32_t>(t.layer)) || t.index < 0 ||
        static_cast<std::size_t>(t.index) >= layers[byId.at(static_cast<std::uint32_t>(t.layer))].tiles.size())
      damagedProject("tiles");
    blobs.push_back(&t.data);
  }
  // The pointers lead into `stored`, which must stay alive and unchanged until decoding is done.
  // The results come back in the same order, so entry i of both lists belongs together.
  std::vector<TilePtr> decoded = decodeTiles(blobs);
  for (std::size_t i = 0; i < stored.size(); ++i)
    layers[byId.at(static_cast<std::uint32_t>(stored[i].layer))].tiles[static_cast<std::size_t>(stored[i].index)] =
        std::move(decoded[i]);
  return layers;
}

// The panel's current layer and its layer groups.
void Project::readPanelState(std::uint64_t panelId, Panel& p) const {
  p.current = 0;
  // A panel without this entry gets 0 as its current layer, and likewise no groups and empty
  // lettering.
  if (const auto current = store_.meta(currentKey(panelId))) p.current = wholeNumber<std::uint32_t>(*current, "panel state");
  p.groups.clear();
  if (const auto groups = store_.meta(groupsKey(panelId))) p.groups = layerGroupsFromText(*groups);
  // The optional is kept besides the plain text because writeChanges compares against it to decide
  // whether the lettering needs writing.
  p.savedLettering = store_.meta(letteringKey(panelId));
  p.lettering = p.savedLettering.value_or(std::string());
}

// A save: what changed is gathered and its tiles compressed (on all cores), then written in one
// transaction; only once that is committed does the project take what it wrote as saved.
void Project::saveTo(ProjectStore& store) {
  Changes changes = collectChanges();
  // Blob i belongs to changes.tiles[i]: collectChanges adds to `tiles` and `pixels` together and
  // keeps cleared tiles in a list of their own. The pixel pointers are raw, so the panels' layers
  // must not change until this returns.
  std::vector<QByteArray> blobs = encodeTiles(changes.pixels);
  for (std::size_t i = 0; i < blobs.size(); ++i) changes.tiles[i].data = std::move(blobs[i]);
  const std::string records = recordsText(rec_);
  const std::string notes = notesText(notes_);
  const std::string styles = stylesText(styles_);
  const SaveStats stats = writeChanges(store, records, notes, styles, changes);
  // Reached only when writeChanges returned. If encoding or writing throws, the remembered state
  // is untouched and the next save finds the same differences again.
  savedNotes_ = notes;
  savedStyles_ = styles;
  rememberSaved();
  lastSave_ = stats;
}

// The layer rows and tiles of the loaded panels that differ from what the file holds.
Project::Changes Project::collectChanges() const {
  Changes changes;
  for (const auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    // Ids met among the current layers; a saved layer whose id is not here was deleted.
    std::set<std::uint32_t> present;
    for (std::size_t pos = 0; pos < p.layers.size(); ++pos) {
      const StoredLayer& l = p.layers[pos];
      present.insert(l.id);
      std::string props = layerPropsText(l.props, l.masked);
      const auto it = p.saved.find(l.id);
      // The row is written for a new layer, changed properties or a changed place. Swapping layers
      // 0 and 1 rewrites both rows but no tiles, since tiles are filed by layer id and index, not
      // by position.
      if (it == p.saved.end() || it->second.props != props || it->second.position != static_cast<int>(pos))
        changes.layers.push_back({pid, l.id, static_cast<int>(pos), std::move(props)});
      // A mask that went leaves its tiles, past the layer's, to be cleared.
      const std::size_t count = std::max(l.tiles.size(), it != p.saved.end() ? it->second.tiles.size() : 0);
      for (std::size_t i = 0; i < count; ++i) {
        // Either list may be the shorter one, and an index past its end counts as no tile. When a
        // mask is added to a layer of 12 tiles, entries 12 to 23 have no `before`, so the painted
        // ones are written and the others skipped.
        const TileBuffer* before = it != p.saved.end() && i < it->second.tiles.size() ? it->second.tiles[i].get() : nullptr;
        const TileBuffer* now = i < l.tiles.size() ? l.tiles[i].get() : nullptr;
        // Tiles are shared, never changed in place: the same buffer means the same pixels.
        if (now == before) continue;
        if (now) {
          changes.tiles.push_back({pid, l.id, static_cast<int>(i), {}});
          changes.pixels.push_back(now);
        } else {
          changes.clearedTiles.push_back({pid, l.id, static_cast<int>(i), {}});
        }
      }
    }
    // A layer that is gone is listed once as a whole; its tiles do not appear among the cleared
    // ones.
    for (const auto& [id, saved] : p.saved)
      if (!present.count(id)) changes.goneLayers.emplace_back(pid, id);
  }
  return changes;
}

// One transaction: the records, the deleted panels, the layers, the tiles, then each loaded
// panel's state and new thumbnail.
Project::SaveStats Project::writeChanges(ProjectStore& store, const std::string& records, const std::string& notes,
                                         const std::string& styles, const Changes& changes) const {
  SaveStats stats;
  StoreTransaction transaction(store);
  store.setMeta("records", records);
  stats.bytesWritten += records.size();
  // Compared with an optional: with no notes entry in the file this differs even from an empty
  // board, so the first save writes one. The styles below treat a missing entry as the default
  // text and write nothing until it differs.
  if (notes != savedNotes_) {
    store.setMeta("notes", notes);
    stats.bytesWritten += notes.size();
  }
  if (styles != savedStyles_.value_or(stylesText(KeptStyles{}))) {
    store.setMeta("styles", styles);
    stats.bytesWritten += styles.size();
  }
  // Parked and deleted panels are no longer in panels_, so the loop further down writes nothing
  // for them and their rows and meta entries go here.
  for (std::uint64_t pid : dropped_) store.deletePanel(pid, {currentKey(pid), groupsKey(pid), letteringKey(pid)});
  store.deleteLayers(changes.goneLayers);
  store.putLayers(changes.layers);
  for (const auto& r : changes.layers) stats.bytesWritten += r.props.size();
  store.putTiles(changes.tiles);
  for (const auto& t : changes.tiles) stats.bytesWritten += static_cast<std::size_t>(t.data.size());
  store.deleteTiles(changes.clearedTiles);
  for (const auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    // Current layer and groups are written for each loaded panel without comparing, and are not
    // counted in bytesWritten.
    store.setMeta(currentKey(pid), std::to_string(p.current));
    store.setMeta(groupsKey(pid), layerGroupsText(p.groups));
    if (p.lettering != p.savedLettering.value_or(std::string())) {
      store.setMeta(letteringKey(pid), p.lettering);
      stats.bytesWritten += p.lettering.size();
    }
    // Still pending after this call: the thumbnail is let go in rememberSaved, after the commit,
    // so a failed save can write it again.
    if (p.pendingThumbnail) {
      store.putThumbnail(pid, *p.pendingThumbnail);
      stats.bytesWritten += p.pendingThumbnail->size();
    }
  }
  // The story keeps track of its own changes and writes them inside the same transaction, so pages
  // and story reach the file together.
  story_.writeChanges(store);
  transaction.commit();
  stats.tilesWritten = changes.tiles.size();
  stats.tilesDeleted = changes.clearedTiles.size();
  return stats;
}

// The file now holds exactly what is in memory.
void Project::rememberSaved() {
  for (auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    // Unloaded panels are skipped because nothing of theirs was written. For the others, the saved
    // list holds its own references to the tiles: an old buffer stays alive while it is
    // remembered, so a new tile cannot turn up at its address and pass for unchanged.
    p.saved.clear();
    for (std::size_t i = 0; i < p.layers.size(); ++i)
      p.saved[p.layers[i].id] = {layerPropsText(p.layers[i].props, p.layers[i].masked), static_cast<int>(i),
                                 p.layers[i].tiles};
    p.savedLettering = p.lettering;
    p.pendingThumbnail.reset();
  }
  dropped_.clear();
  story_.rememberSaved();
}

ProjectInfo Project::info() const {
  std::lock_guard lock(mutex_);
  ProjectInfo i;
  i.path = store_.path();
  i.kind = rec_.kind;
  i.title = rec_.title;
  // Here text4 carries the author field, and value8 and value9 the created and modified times in
  // microseconds.
  i.text4 = rec_.author;
  i.format = rec_.format;
  i.layout = rec_.layout;
  i.pages = rec_.pages;
  i.value8 = rec_.created;
  i.value9 = rec_.modified;
  i.uid = rec_.uid;
  return i;
}

void Project::save() {
  std::lock_guard lock(mutex_);
  store_.checkSameFile();
  const auto before = rec_.modified;
  // Stamped before saveTo, which turns rec_ into text. If the save throws, the old time is put
  // back so the project does not claim a save that did not happen.
  rec_.modified = nowMicros();
  try {
    saveTo(store_);
  } catch (...) {
    rec_.modified = before;
    throw;
  }
  dirty_ = false;
}

void Project::saveAs(const std::string& path) {
  checkFilePath(path);
  std::lock_guard lock(mutex_);
  // The saved state copied as it is, then this session's changes written into the copy.
  const auto before = rec_.modified;
  try {
    writeAside(path, [&](const std::string& temp) {
      ProjectStore copy = store_.copyTo(temp);
      // The time must be set before saveTo serialises the records. The differences are taken
      // against the state remembered from the current file, which holds for the copy because it
      // starts from that file's contents.
      rec_.modified = nowMicros();
      saveTo(copy);
    });
  } catch (...) {
    rec_.modified = before;
    throw;
  }
  // From here on the project works on the new file; later reads of layers and thumbnails come from
  // it.
  store_ = ProjectStore::open(path);
  dirty_ = false;
}

bool Project::isDirty() const {
  std::lock_guard lock(mutex_);
  // The story reports its own changes, so an edit made only there counts although dirty_ was not
  // set.
  return dirty_ || story_.changed();
}

void Project::markSaved() {
  std::lock_guard lock(mutex_);
  dirty_ = false;
}

void Project::setUid(const std::string& uid) {
  std::lock_guard lock(mutex_);
  store_.checkSameFile();
  rec_.uid = uid;
  // Writes at once, along with whatever else has changed, and leaves the modified time as it was.
  saveTo(store_);
}

std::uint32_t Project::splitStory(std::uint64_t pageId) {
  std::lock_guard lock(mutex_);
  PageInfo* page = findPage(pageId);
  if (!page) throw EngineError(errors::kNoSuchPage);
  // The page's text moves rather than being copied: it becomes story lines and is then cleared, so
  // a second call does not split the same text twice. The number of lines made is returned.
  const std::uint32_t made = story_.splitIntoLines(pageId, page->text4);
  page->text4.clear();
  dirty_ = true;
  return made;
}

// The pointer leads into rec_.pages and lasts only until a page is inserted, erased or moved.
PageInfo* Project::findPage(std::uint64_t id, int* index) {
  for (std::size_t i = 0; i < rec_.pages.size(); ++i)
    if (rec_.pages[i].id == id) {
      if (index) *index = static_cast<int>(i);
      return &rec_.pages[i];
    }
  return nullptr;
}

const PanelInfo* Project::findPanel(std::uint64_t id) const {
  for (const auto& page : rec_.pages)
    for (const auto& panel : page.panels)
      if (panel.id == id) return &panel;
  return nullptr;
}

// Looks in the records first, so an unknown id throws instead of the subscript creating an entry
// for a panel on no page.
Project::Panel& Project::panelData(std::uint64_t id) {
  if (!findPanel(id)) throw EngineError(errors::kNoSuchPanel);
  return panels_[id];
}

std::uint64_t Project::insertPage(int position, const LayoutPreset& layout) {
  std::lock_guard lock(mutex_);
  // Checked before makePage, which uses up ids and adds panel entries.
  if (rec_.pages.size() >= static_cast<std::size_t>(kMaxPages)) throw EngineError(errors::kInvalidPageCount);
  PageInfo page = makePage(layout, false);
  const std::uint64_t id = page.id;
  // Positions out of range go to the nearest end: with 5 pages, -1 inserts in front and 99
  // appends.
  const int at = std::clamp(position, 0, static_cast<int>(rec_.pages.size()));
  rec_.pages.insert(rec_.pages.begin() + at, std::move(page));
  dirty_ = true;
  return id;
}

std::uint64_t Project::duplicatePage(std::uint64_t pageId) {
  std::lock_guard lock(mutex_);
  int index = 0;
  PageInfo* source = findPage(pageId, &index);
  if (!source) throw EngineError(errors::kNoSuchPage);
  if (rec_.pages.size() >= static_cast<std::size_t>(kMaxPages)) throw EngineError(errors::kInvalidPageCount);
  // A full copy, because the insertion below may move the pages and leave `source` dangling. Page
  // and panels get fresh ids; the layer ids stay, since they need only be unique within a panel.
  PageInfo copy = *source;
  copy.id = rec_.nextId++;
  copy.cover = false;
  for (auto& panel : copy.panels) {
    const std::uint64_t from = panel.id;
    panel.id = rec_.nextId++;
    Panel& src = panels_[from];
    // The copy takes its layers from memory, so the original must be loaded first; an unloaded one
    // would look empty.
    ensureLoaded(from, src);
    Panel& dst = panels_[panel.id];
    dst.loaded = true;
    dst.hasLayers = src.hasLayers;
    dst.current = src.current;
    dst.layers = src.layers;  // shares the tiles; the copy writes them all at the next save
    dst.lettering = src.lettering;
  }
  rec_.pages.insert(rec_.pages.begin() + index + 1, std::move(copy));
  dirty_ = true;
  // Read from the list because `copy` has been moved from.
  return rec_.pages[static_cast<std::size_t>(index + 1)].id;
}

void Project::deletePage(std::uint64_t pageId) {
  std::lock_guard lock(mutex_);
  int index = 0;
  const PageInfo* page = findPage(pageId, &index);
  if (!page) throw EngineError(errors::kNoSuchPage);
  if (rec_.pages.size() <= 1) throw EngineError(errors::kLastPage);
  for (const auto& panel : page->panels) {
    // The entry leaves memory at once, while the file keeps the panel's rows until the next save
    // works through dropped_.
    panels_.erase(panel.id);
    dropped_.insert(panel.id);
  }
  rec_.pages.erase(rec_.pages.begin() + index);
  story_.dropPage(pageId);
  // Its steps would bring back panels of a page that is gone.
  pageHistory_.clear();
  drag_.reset();
  dragOpen_ = false;
  dirty_ = true;
}

void Project::movePage(std::uint64_t pageId, int newPosition) {
  std::lock_guard lock(mutex_);
  int index = 0;
  if (!findPage(pageId, &index)) throw EngineError(errors::kNoSuchPage);
  // The target is the index the page has afterwards, hence size - 1 as the upper end. Moving A to
  // 2 in A B C D first leaves B C D, then gives B C A D.
  const int to = std::clamp(newPosition, 0, static_cast<int>(rec_.pages.size()) - 1);
  if (to == index) return;
  PageInfo page = std::move(rec_.pages[static_cast<std::size_t>(index)]);
  rec_.pages.erase(rec_.pages.begin() + index);
  rec_.pages.insert(rec_.pages.begin() + to, std::move(page));
  dirty_ = true;
}

bool Project::panelHasLayers(std::uint64_t panelId) {
  std::lock_guard lock(mutex_);
  const Panel& p = panelData(panelId);
  // An unloaded panel answers from the layer count noted on opening, so asking does not decode
  // tiles.
  return p.loaded ? !p.layers.empty() : p.hasLayers;
}

std::unique_ptr<DrawingSession> Project::openPanelSession(std::uint64_t panelId, const std::string& coloursLayer) {
  std::lock_guard lock(mutex_);
  Panel& p = panelData(panelId);
  ensureLoaded(panelId, p);
  const PanelInfo* info = findPanel(panelId);
  const int w = static_cast<int>(info->width), h = static_cast<int>(info->height);
  // coloursLayer matters only for a panel without layers, which starts a new session; stored
  // layers are restored as they were.
  if (p.layers.empty()) return std::make_unique<DrawingSession>(w, h, coloursLayer);
  return sessionOf(w, h, p.layers, p.current, p.groups);
}

std::string Project::panelLettering(std::uint64_t panelId) {
  std::lock_guard lock(mutex_);
  Panel& p = panelData(panelId);
  ensureLoaded(panelId, p);
  return p.lettering;
}

// Copies the layer properties but shares the tiles, so it is cheap even for large sheets. Later
// strokes put new buffers into the session and leave those held here as they are. Lettering is not
// part of a session and stays empty.
Project::SheetSnapshot Project::snapshot(const DrawingSession& session) {
  SheetSnapshot snap;
  snap.width = session.width();
  snap.height = session.height();
  snap.current = session.currentLayerId();
  snap.groups = session.groupList();
  for (const auto& l : session.layers()) {
    StoredLayer s;
    s.id = l->id();
    s.props = l->props();
    s.masked = l->mask() != nullptr;
    s.tiles.reserve(static_cast<std::size_t>(l->tileCount()) * (s.masked ? 2 : 1));
    for (int i = 0; i < l->tileCount(); ++i) s.tiles.push_back(l->tile(i));
    // The mask's tiles go after all of the layer's own, the order that sessionOf, readLayers and
    // the size check in storePanelSnapshot count on.
    if (s.masked)
      for (int i = 0; i < l->tileCount(); ++i) s.tiles.push_back(l->mask()->tile(i));
    snap.layers.push_back(std::move(s));
  }
  return snap;
}

std::unique_ptr<DrawingSession> Project::restore(const SheetSnapshot& sheet) {
  // A sheet without layers gives a null pointer, which callers must test for.
  if (sheet.layers.empty()) return nullptr;
  return sessionOf(sheet.width, sheet.height, sheet.layers, sheet.current, sheet.groups);
}

// Loads the panel if need be, and takes no lock because both callers already hold it. The snapshot
// shares tiles with the panel, so rendering can go on after the lock is released.
Project::SheetSnapshot Project::storedSheet(std::uint64_t panelId, const PanelInfo& info) {
  Panel& p = panelData(panelId);
  ensureLoaded(panelId, p);
  SheetSnapshot snap;
  snap.width = static_cast<int>(info.width);
  snap.height = static_cast<int>(info.height);
  snap.current = p.current;
  snap.layers = p.layers;
  snap.groups = p.groups;
  return snap;
}

Project::PanelSnapshot Project::panelSnapshot(std::uint64_t panelId) {
  std::lock_guard lock(mutex_);
  const PanelInfo* info = findPanel(panelId);
  if (!info) throw EngineError(errors::kNoSuchPanel);
  return {rec_.format, *info, storedSheet(panelId, *info)};
}

Project::PageSnapshot Project::pageSnapshot(std::uint64_t pageId) {
  std::lock_guard lock(mutex_);
  const PageInfo* page = findPage(pageId);
  if (!page) throw EngineError(errors::kNoSuchPage);
  PageSnapshot snap{rec_.format, *page, {}};
  // Loads each panel of the page in turn, so one that cannot be read makes the whole snapshot
  // fail.
  for (const auto& panel : page->panels) snap.panels[panel.id] = storedSheet(panel.id, panel);
  return snap;
}

// Replaces the panel's layers but leaves its remembered saved state alone; the next save finds the
// differences between the two. The thumbnail comes first because the layers are moved out of the
// sheet below.
void Project::keepSheet(std::uint64_t panelId, SheetSnapshot sheet) {
  Panel& p = panels_[panelId];
  p.pendingThumbnail.reset();
  if (!sheet.layers.empty()) {
    // The thumbnail is made from the snapshot, never from a session that may be drawn on meanwhile.
    p.pendingThumbnail = sheetThumbnail(*sessionOf(sheet.width, sheet.height, sheet.layers, sheet.current, sheet.groups),
                                        sheet.lettering);
  }
  p.layers = std::move(sheet.layers);
  p.groups = std::move(sheet.groups);
  p.lettering = std::move(sheet.lettering);
  p.current = sheet.current;
  p.hasLayers = !p.layers.empty();
}

void Project::storePanelSnapshot(std::uint64_t panelId, SheetSnapshot sheet, bool thenSave) {
  std::lock_guard lock(mutex_);
  Panel& p = panelData(panelId);
  const PanelInfo* info = findPanel(panelId);
  // Both size checks come before the panel is touched, so a refused sheet changes nothing. A
  // negative size turns into a huge unsigned number and fails the comparison too.
  if (static_cast<std::uint32_t>(sheet.width) != info->width || static_cast<std::uint32_t>(sheet.height) != info->height)
    throw EngineError(errors::kInvalidSheetSize);
  // Partly filled tiles count as whole ones: one pixel past a tile border adds a column or row.
  // Each layer must bring exactly this many entries, twice as many with a mask.
  const auto tiles = static_cast<std::size_t>((sheet.width + kTileSize - 1) / kTileSize) *
                     static_cast<std::size_t>((sheet.height + kTileSize - 1) / kTileSize);
  for (const auto& l : sheet.layers)
    if (l.tiles.size() != tiles * (l.masked ? 2 : 1)) throw EngineError(errors::kInvalidSheetSize);
  // The file's layers must be known before they are replaced. Otherwise the save would skip the
  // panel as unloaded, and layers missing from the new sheet could not be told as deleted.
  ensureLoaded(panelId, p);
  keepSheet(panelId, std::move(sheet));
  if (thenSave) {
    store_.checkSameFile();
    rec_.modified = nowMicros();
    saveTo(store_);
  }
}

void Project::storePanelSession(std::uint64_t panelId, const DrawingSession& session, bool thenSave) {
  storePanelSnapshot(panelId, snapshot(session), thenSave);
}

std::optional<std::vector<std::uint8_t>> Project::panelThumbnail(std::uint64_t id) {
  auto it = panels_.find(id);
  if (it == panels_.end()) return std::nullopt;
  // A pending thumbnail is newer than the file's, so it is looked at first.
  if (it->second.pendingThumbnail) return it->second.pendingThumbnail;
  const std::optional<QByteArray> stored = store_.thumbnail(id, kMaxThumbnailBlob);
  if (!stored) return std::nullopt;
  return std::vector<std::uint8_t>(stored->begin(), stored->end());
}

std::optional<std::vector<std::uint8_t>> Project::thumbnail(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // One id serves for both kinds, because pages and panels are numbered by the same counter. A
  // page's picture is put together from its panels' thumbnails, through a callback that runs while
  // the lock is held.
  if (findPanel(id)) return panelThumbnail(id);
  const PageInfo* page = findPage(id);
  if (!page) return std::nullopt;
  return pageThumbnail(rec_.format, *page, [this](std::uint64_t panelId) { return panelThumbnail(panelId); });
}

// The part of a page that edits change and undo restores: the layout name and the panels with
// outlines and sizes. Layers are not in it, so undoing a page edit does not undo drawing.
Project::PageShape Project::shapeOf(const PageInfo& page) { return {page.layout, page.panels}; }

PageInfo* Project::pageOfPanel(std::uint64_t panelId, std::size_t* index) {
  for (auto& page : rec_.pages)
    for (std::size_t i = 0; i < page.panels.size(); ++i)
      if (page.panels[i].id == panelId) {
        if (index) *index = i;
        return &page;
      }
  return nullptr;
}

// Whether any of the panel's layers holds paint. One that cannot be read counts as drawn: it keeps
// its size.
bool Project::panelDrawn(std::uint64_t panelId) {
  const auto it = panels_.find(panelId);
  if (it == panels_.end()) return false;
  Panel& p = it->second;
  if (!p.loaded) {
    if (!p.hasLayers) return false;
    try {
      ensureLoaded(panelId, p);
    } catch (const EngineError&) {
      return true;
    }
  }
  // A tile that exists counts as paint, whatever its pixels, and mask tiles are in the same list.
  // A layer with nothing but a painted mask therefore counts as drawn.
  for (const auto& layer : p.layers)
    for (const auto& tile : layer.tiles)
      if (tile) return true;
  return false;
}

// The panel's layers (all without paint) take the tile grid of a new drawing size.
void Project::fitLayers(std::uint64_t panelId, std::uint32_t width, std::uint32_t height) {
  const auto it = panels_.find(panelId);
  if (it == panels_.end()) return;
  const std::size_t tiles = static_cast<std::size_t>((width + kTileSize - 1) / kTileSize) *
                            static_cast<std::size_t>((height + kTileSize - 1) / kTileSize);
  // Without this the lists would keep the old grid's length and no longer match the panel's size.
  // No pixels are lost, as callers come here only after panelDrawn said no.
  for (auto& layer : it->second.layers) layer.tiles.assign(tiles, nullptr);
}

// Makes the record and the matching entry in panels_ together; an entry without the loaded mark
// would be taken for one stored in the file.
PanelInfo Project::newPanel(Outline outline) {
  PanelInfo panel;
  panel.id = rec_.nextId++;
  int w = 0, h = 0;
  panelPixelSize(rec_.format, outline, w, h);
  panel.width = static_cast<std::uint32_t>(w);
  panel.height = static_cast<std::uint32_t>(h);
  panel.outline = std::move(outline);
  panels_[panel.id].loaded = true;  // new: nothing to read from the file
  return panel;
}

// A drawn panel keeps its drawing's size and place on the page (its layers have that size), and
// shows it through the new outline; an empty one is drawn at the size of its new outline.
void Project::reshape(PanelInfo& panel, Outline outline) {
  if (panelDrawn(panel.id)) {
    // Remembers where the drawing lies, taken from the outline it was drawn for, so this must come
    // before the outline is replaced. Later edits find four values and keep them: a drawing made
    // at 10, 10 with 80 by 50 mm stays there when its panel is narrowed to 60 and then to 40.
    if (panel.values5.size() != 4) panel.values5 = outlineBounds(panel.outline);
  } else {
    int w = 0, h = 0;
    panelPixelSize(rec_.format, outline, w, h);
    panel.width = static_cast<std::uint32_t>(w);
    panel.height = static_cast<std::uint32_t>(h);
    panel.values5.clear();
    fitLayers(panel.id, panel.width, panel.height);
  }
  panel.outline = std::move(outline);
}

// Does everything about removing a panel that has to read the file and so may throw. Callers run
// it before they change the page, so a failure leaves the page whole.
void Project::prepareToPark(std::uint64_t panelId) {
  Panel& p = panels_[panelId];
  ensureLoaded(panelId, p);
  // Its thumbnail leaves the file with it at the next save; undo after that writes it back.
  if (!p.layers.empty() && !p.pendingThumbnail) p.pendingThumbnail = panelThumbnail(panelId);
}

// Moves the panel's layers and saved state into the step and marks its rows for deletion at the
// next save. Expects prepareToPark to have run, since layers still only in the file would be lost
// then.
void Project::park(std::uint64_t panelId, std::map<std::uint64_t, Panel>& parked) {
  Panel& held = parked[panelId];
  if (auto it = panels_.find(panelId); it != panels_.end()) {
    held = std::move(it->second);
    panels_.erase(it);
  }
  dropped_.insert(panelId);
}

void Project::unpark(std::uint64_t panelId, std::map<std::uint64_t, Panel>& parked) {
  // Stands in for a panel that was not parked: loaded and empty, so nothing is looked for in the
  // file.
  Panel back;
  back.loaded = true;
  if (auto it = parked.find(panelId); it != parked.end()) {
    back = std::move(it->second);
    parked.erase(it);
  }
  // Removed and saved since: the file no longer holds its rows, so they are all written again.
  if (dropped_.erase(panelId) == 0) back.saved.clear();
  panels_[panelId] = std::move(back);
}

// Turns the page into the target shape, for undo and redo alike: panels only on the page are
// parked, panels only in the target come back, and the rest take the target's outline. Loading
// comes first because it can throw, and only after it does anything change.
void Project::applyShape(PageInfo& page, const PageShape& target, std::map<std::uint64_t, Panel>& parked) {
  std::map<std::uint64_t, const PanelInfo*> now;
  for (const auto& panel : page.panels) now[panel.id] = &panel;
  std::set<std::uint64_t> wanted;
  for (const auto& panel : target.panels) wanted.insert(panel.id);
  for (const auto& panel : page.panels)
    if (!wanted.count(panel.id)) prepareToPark(panel.id);

  std::vector<PanelInfo> panels = target.panels;
  for (auto& panel : panels) {
    const auto it = now.find(panel.id);
    // Equal sizes need no work. Example: an empty panel of 100 by 100 pixels was cut to 50 by 50
    // and drawn on; undo gives it the old outline but keeps 50 by 50 and the place of that
    // drawing.
    if (it == now.end() || (panel.width == it->second->width && panel.height == it->second->height)) continue;
    // A panel drawn since at another size keeps that size and where its drawing lies; an empty one
    // takes the size it had.
    if (panelDrawn(panel.id)) {
      panel.width = it->second->width;
      panel.height = it->second->height;
      panel.values5 = it->second->values5.size() == 4 ? it->second->values5 : outlineBounds(it->second->outline);
    } else {
      fitLayers(panel.id, panel.width, panel.height);
    }
  }
  for (const auto& panel : page.panels)
    if (!wanted.count(panel.id)) park(panel.id, parked);
  for (const auto& panel : target.panels)
    if (!now.count(panel.id)) unpark(panel.id, parked);
  page.layout = target.layout;
  // Replaced last: `now` points into the old panels, and the loops above still walk them.
  page.panels = std::move(panels);
}

void Project::setPageLayout(std::uint64_t pageId, const LayoutPreset& layout) {
  std::lock_guard lock(mutex_);
  // Closes a drag still under way as a step of its own, so that this edit's before shape already
  // includes it.
  endDrag();
  PageInfo* page = findPage(pageId);
  if (!page) throw EngineError(errors::kNoSuchPage);
  std::vector<Outline> outlines = layoutPanels(rec_.format, layout);
  if (outlines.size() > static_cast<std::size_t>(kMaxPanelsPerPage)) throw EngineError(errors::kInvalidPanelCount);
  // The page's panels take the new outlines in order, keeping their drawings; those left over go.
  for (std::size_t i = outlines.size(); i < page->panels.size(); ++i) prepareToPark(page->panels[i].id);
  PageStep step;
  step.pageId = pageId;
  step.before = shapeOf(*page);
  std::vector<PanelInfo> panels;
  // Panels are matched by position: going from 4 to 6 outlines reshapes four and adds two empty
  // ones, going from 6 to 4 reshapes four and parks the last two.
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    if (i < page->panels.size()) {
      PanelInfo panel = page->panels[i];
      reshape(panel, std::move(outlines[i]));
      panels.push_back(std::move(panel));
    } else {
      panels.push_back(newPanel(std::move(outlines[i])));
    }
  }
  for (std::size_t i = outlines.size(); i < page->panels.size(); ++i) park(page->panels[i].id, step.parked);
  page->panels = std::move(panels);
  page->layout = layout.id.empty() ? std::nullopt : std::optional<std::string>(layout.id);
  step.after = shapeOf(*page);
  // Choosing the layout the page already has changes nothing, so it leaves no empty step to undo.
  if (!(step.after == step.before)) pageHistory_.push(std::move(step));
  dirty_ = true;
}

std::uint64_t Project::addPanel(std::uint64_t pageId, const Outline& corners) {
  std::lock_guard lock(mutex_);
  endDrag();
  PageInfo* page = findPage(pageId);
  if (!page) throw EngineError(errors::kNoSuchPage);
  if (page->panels.size() >= static_cast<std::size_t>(kMaxPanelsPerPage)) throw EngineError(errors::kInvalidPanelCount);
  if (corners.size() > kMaxOutlinePoints) throw EngineError(errors::kInvalidOutline);
  Outline outline;
  for (const auto& p : corners) {
    // Tested before clamping, because std::clamp hands a NaN through unchanged.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw EngineError(errors::kEmptyPanel);
    outline.push_back({std::clamp(p.x, 0.0f, rec_.format.width), std::clamp(p.y, 0.0f, rec_.format.height)});
  }
  // Clamping can make corners coincide. On a page 210 wide, the triangle 220,0 250,0 250,50
  // becomes 210,0 210,0 210,50; tidying leaves two points and the size test below refuses it.
  outline = tidyOutline(std::move(outline));
  if (outline.size() < 3 || outlineArea(outline) < 1e-3) throw EngineError(errors::kEmptyPanel);
  if (!isConvexOutline(outline)) throw EngineError(errors::kInvalidOutline);
  PageStep step;
  step.pageId = pageId;
  step.before = shapeOf(*page);
  page->panels.push_back(newPanel(std::move(outline)));
  const std::uint64_t id = page->panels.back().id;
  step.after = shapeOf(*page);
  pageHistory_.push(std::move(step));
  dirty_ = true;
  return id;
}

std::uint64_t Project::splitPanel(std::uint64_t panelId, PagePoint from, PagePoint to) {
  std::lock_guard lock(mutex_);
  endDrag();
  std::size_t index = 0;
  PageInfo* page = pageOfPanel(panelId, &index);
  if (!page) throw EngineError(errors::kNoSuchPanel);
  // A split adds one panel, so a full page is refused before anything is cut.
  if (page->panels.size() >= static_cast<std::size_t>(kMaxPanelsPerPage)) throw EngineError(errors::kInvalidPanelCount);
  auto pieces = splitOutline(page->panels[index].outline, from, to, rec_.format.gutter, rec_.format.rightToLeft);
  if (!pieces) throw EngineError(errors::kInvalidSplit);
  PageStep step;
  step.pageId = page->id;
  step.before = shapeOf(*page);
  // The first piece stays the same panel, with its id and drawing. The second is a new, empty one
  // placed right after it, which keeps the panels in reading order.
  reshape(page->panels[index], std::move(pieces->first));
  PanelInfo added = newPanel(std::move(pieces->second));
  const std::uint64_t id = added.id;
  page->panels.insert(page->panels.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(added));
  step.after = shapeOf(*page);
  pageHistory_.push(std::move(step));
  dirty_ = true;
  return id;
}

void Project::removePanel(std::uint64_t panelId) {
  std::lock_guard lock(mutex_);
  endDrag();
  std::size_t index = 0;
  PageInfo* page = pageOfPanel(panelId, &index);
  if (!page) throw EngineError(errors::kNoSuchPanel);
  // May throw while reading the layers, so it comes before the step is recorded and the page
  // changed.
  prepareToPark(panelId);
  PageStep step;
  step.pageId = page->id;
  step.before = shapeOf(*page);
  park(panelId, step.parked);
  page->panels.erase(page->panels.begin() + static_cast<std::ptrdiff_t>(index));
  step.after = shapeOf(*page);
  pageHistory_.push(std::move(step));
  dirty_ = true;
}

void Project::beginPanelEdit() {
  std::lock_guard lock(mutex_);
  // A drag left open is closed first. The new one has no base shape until its first move, when
  // dragPage records it; all moves up to endPanelEdit then make a single undo step.
  endDrag();
  dragOpen_ = true;
}

void Project::endPanelEdit() {
  std::lock_guard lock(mutex_);
  endDrag();
}

void Project::endDrag() {
  if (drag_) {
    // If the drag's page no longer exists, the drag is dropped without a step.
    if (PageInfo* page = findPage(drag_->pageId)) {
      PageShape now = shapeOf(*page);
      // A drag that ends where it began is no step.
      if (!(now == drag_->base)) {
        pageHistory_.push({drag_->pageId, std::move(drag_->base), std::move(now), {}});
        dirty_ = true;
      }
    }
  }
  drag_.reset();
  dragOpen_ = false;
}

PageInfo* Project::dragPage(std::uint64_t panelId, std::size_t& index) {
  PageInfo* page = pageOfPanel(panelId, &index);
  if (!page) return nullptr;
  // The base is the page before the first move. Each later move is worked out from it and not from
  // the last result, so offsets do not add up: moves of 3 and then 5 mm end at 5.
  if (!drag_) drag_ = PanelDrag{page->id, shapeOf(*page)};
  // A drag stays on one page with a fixed number of panels; only then does `index` mean the same
  // panel in the base and on the page.
  if (drag_->pageId != page->id || drag_->base.panels.size() != page->panels.size()) return nullptr;
  return page;
}

bool Project::moveAccepted(const Outline& outline, const Outline& before, const std::vector<PagePoint>& moved) const {
  if (!isConvexOutline(outline) || !sidesLongEnough(outline, &before)) return false;
  // Turned inside out it would still be convex.
  if ((signedOutlineArea(outline) > 0) != (signedOutlineArea(before) > 0)) return false;
  // Only the points that moved must keep to the page: an outline read from a file that reaches
  // a little past it can still be edited.
  return outlineInsidePage(moved, rec_.format);
}

bool Project::movePanelCorner(std::uint64_t panelId, int corner, PagePoint to) {
  std::lock_guard lock(mutex_);
  // Outside beginPanelEdit and endPanelEdit a move is a whole drag of its own, opened in dragPage
  // and closed below, even when refused.
  const bool single = !dragOpen_;
  std::size_t index = 0;
  bool accepted = false;
  if (PageInfo* page = dragPage(panelId, index)) {
    const Outline& before = drag_->base.panels[index].outline;
    if (corner >= 0 && static_cast<std::size_t>(corner) < before.size() && std::isfinite(to.x) && std::isfinite(to.y)) {
      Outline outline = before;
      outline[static_cast<std::size_t>(corner)] = to;
      if (moveAccepted(outline, before, {to})) {
        // Starts over from the base so that nothing of an earlier move remains. A refused move
        // does not get here and leaves the last accepted shape on the page.
        page->panels = drag_->base.panels;
        reshape(page->panels[index], std::move(outline));
        accepted = true;
      }
    }
  }
  if (single) endDrag();
  return accepted;
}

bool Project::movePanelEdge(std::uint64_t panelId, int edge, float offset, bool neighboursFollow) {
  std::lock_guard lock(mutex_);
  const bool single = !dragOpen_;
  std::size_t index = 0;
  bool accepted = false;
  PageInfo* page = dragPage(panelId, index);
  const std::size_t corners = page ? drag_->base.panels[index].outline.size() : 0;
  if (page && edge >= 0 && static_cast<std::size_t>(edge) < corners && std::isfinite(offset)) {
    std::vector<Outline> base;
    for (const auto& panel : drag_->base.panels) base.push_back(panel.outline);
    const PagePoint normal = edgeNormal(base[index], static_cast<std::size_t>(edge));
    // The offset runs along the outward normal: 5 on a right-hand edge moves it 5 mm to the right,
    // -5 narrows the panel.
    const PagePoint step{offset * normal.x, offset * normal.y};
    std::vector<EdgeRef> edges{{index, static_cast<std::size_t>(edge)}};
    if (neighboursFollow) {
      // Facing edges take the very same step, so the gutter keeps its width: one panel grows by
      // what its neighbours lose.
      const auto across = edgesAcrossGutter(base, index, static_cast<std::size_t>(edge), rec_.format.gutter);
      edges.insert(edges.end(), across.begin(), across.end());
    }
    // Each corner moves once, even where two moved edges meet.
    std::map<std::size_t, std::set<std::size_t>> movedCorners;
    for (const auto& e : edges) {
      movedCorners[e.panel].insert(e.edge);
      // An edge runs from its own corner to the next, wrapping at the end: edge 3 of a
      // four-cornered panel moves corners 3 and 0.
      movedCorners[e.panel].insert((e.edge + 1) % base[e.panel].size());
    }
    std::map<std::size_t, Outline> outlines;
    accepted = true;
    for (const auto& [panel, cornersMoved] : movedCorners) {
      Outline outline = base[panel];
      std::vector<PagePoint> moved;
      for (std::size_t c : cornersMoved) {
        outline[c] = {outline[c].x + step.x, outline[c].y + step.y};
        moved.push_back(outline[c]);
      }
      // All or nothing: the new outlines are only collected here, and one that fails, a
      // neighbour's included, leaves every panel where it was.
      if (!moveAccepted(outline, base[panel], moved)) {
        accepted = false;
        break;
      }
      outlines[panel] = std::move(outline);
    }
    if (accepted) {
      page->panels = drag_->base.panels;
      for (auto& [panel, outline] : outlines) reshape(page->panels[panel], std::move(outline));
    }
  }
  if (single) endDrag();
  return accepted;
}

bool Project::canUndoPageEdit() const {
  std::lock_guard lock(mutex_);
  if (pageHistory_.canUndo()) return true;
  // A drag under way is a step once it ends.
  if (!drag_) return false;
  for (const auto& page : rec_.pages)
    if (page.id == drag_->pageId) return !(shapeOf(page) == drag_->base);
  return false;
}

bool Project::canRedoPageEdit() const {
  std::lock_guard lock(mutex_);
  return pageHistory_.canRedo();
}

bool Project::undoPageEdit() {
  std::lock_guard lock(mutex_);
  return stepHistory(false);
}

bool Project::redoPageEdit() {
  std::lock_guard lock(mutex_);
  return stepHistory(true);
}

bool Project::stepHistory(bool redo) {
  // Turns an open drag into a step first, so undo takes back that drag, as canUndoPageEdit
  // promises.
  endDrag();
  std::optional<PageStep> step = redo ? pageHistory_.takeRedo() : pageHistory_.takeUndo();
  if (!step) return false;
  PageInfo* page = findPage(step->pageId);
  if (!page) return false;
  try {
    // The parked panels travel with the step: undoing a removal takes them out of it, and redoing
    // the removal puts them back in.
    applyShape(*page, redo ? step->after : step->before, step->parked);
  } catch (const EngineError&) {
    // A removed panel that cannot be read back (a damaged file): the step stays where it was.
    if (redo)
      pageHistory_.undone(std::move(*step));
    else
      pageHistory_.redone(std::move(*step));
    return false;
  }
  // The step goes to the other side of the history: after a redo it can be undone again, after an
  // undo redone. The failure path above does the reverse, which puts it back where it was taken
  // from.
  if (redo)
    pageHistory_.redone(std::move(*step));
  else
    pageHistory_.undone(std::move(*step));
  dirty_ = true;
  return true;
}

Project::SaveStats Project::lastSave() const {
  std::lock_guard lock(mutex_);
  return lastSave_;
}

}  // namespace quvrel::engine
