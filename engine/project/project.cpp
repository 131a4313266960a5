#include "project/project.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "core/engine_errors.h"
#include "core/file_path.h"
#include "project/page_layout.h"
#include "project/tile_codec.h"

namespace quvrel::engine {

namespace {

constexpr std::size_t kMaxRecordsText = 64u * 1024u * 1024u;
constexpr int kMaxThumbnailBlob = 16 * 1024 * 1024;

std::uint64_t nowMicros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::string tempPathFor(const std::string& path) {
  static std::atomic<int> counter{0};
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Builds a file aside with `write` and renames it into place: `path` never holds half a project.
template <typename Write>
void writeAside(const std::string& path, Write write) {
  const std::string temp = tempPathFor(path);
  try {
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
  if (error != std::errc() || at != end || text.empty()) damagedProject(record);
  return value;
}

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
    for (std::size_t i = 0; i < s.tiles.size(); ++i) l->setTile(static_cast<int>(i), s.tiles[i]);
    layers.push_back(std::move(l));
  }
  return DrawingSession::restore(width, height, std::move(layers), current, groups);
}

}  // namespace

PageInfo Project::makePage(const LayoutPreset& layout, bool cover) {
  PageInfo page;
  page.id = rec_.nextId++;
  page.cover = cover;
  if (!layout.id.empty()) page.layout = layout.id;
  const auto outlines = cover ? layoutPanels(rec_.format, LayoutPreset{"splash", 1, 1, {}})
                              : layoutPanels(rec_.format, layout);
  for (const auto& o : outlines) {
    if (page.panels.size() >= static_cast<std::size_t>(kMaxPanelsPerPage)) break;
    PanelInfo panel;
    panel.id = rec_.nextId++;
    panel.outline = o;
    int w = 0, h = 0;
    panelPixelSize(rec_.format, o, w, h);
    panel.width = static_cast<std::uint32_t>(w);
    panel.height = static_cast<std::uint32_t>(h);
    panels_[panel.id].loaded = true;  // new: nothing to read from the file
    page.panels.push_back(std::move(panel));
  }
  return page;
}

std::unique_ptr<Project> Project::createAlbum(const std::string& path, const std::string& title,
                                              const std::string& author, const PageFormat& format, int pageCount,
                                              const LayoutPreset& layout, bool cover) {
  checkPageFormat(format);
  if (pageCount < 0 || pageCount + (cover ? 1 : 0) < 1 || pageCount > kMaxPages) throw EngineError(errors::kInvalidPageCount);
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
  panel.width = static_cast<std::uint32_t>(sheet.width());
  panel.height = static_cast<std::uint32_t>(sheet.height());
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
  for (const auto& page : p->rec_.pages)
    for (const auto& panel : page.panels) p->panels_[panel.id].loaded = true;
  for (auto& [id, s] : sheets) p->keepSheet(id, std::move(s));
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
  try {
    p->readRecords();
  } catch (const std::bad_alloc&) {
    damagedProject("records too large");
  }
  return p;
}

Project::~Project() = default;

void Project::readRecords() {
  const ProjectStore::Head head = store_.readHead(kMaxRecordsText);
  if (head.application != ProjectStore::kApplication) throw EngineError(errors::kNotAProject);
  const int v = wholeNumber<int>(head.formatVersion, "format version");
  if (v > kFormatVersion) throw EngineError(errors::kNewerProject);
  if (v < 1) damagedProject("format version");

  rec_ = recordsFromText(head.records);
  panels_.clear();
  for (const auto& page : rec_.pages)
    for (const auto& panel : page.panels) panels_[panel.id];
  for (const auto& [panelId, count] : store_.layerCounts()) {
    auto it = panels_.find(panelId);
    if (it != panels_.end()) it->second.hasLayers = count > 0;
  }
}

void Project::ensureLoaded(std::uint64_t panelId, Panel& p) {
  if (p.loaded) return;
  const PanelInfo* info = findPanel(panelId);
  if (!info) throw EngineError(errors::kNoSuchPanel);
  std::vector<StoredLayer> layers = readLayers(panelId, *info);
  readPanelState(panelId, p);
  p.saved.clear();
  for (std::size_t i = 0; i < layers.size(); ++i)
    p.saved[layers[i].id] = {layerPropsText(layers[i].props), static_cast<int>(i), layers[i].tiles};
  p.layers = std::move(layers);
  p.hasLayers = !p.layers.empty();
  p.loaded = true;
}

// A panel's layers as the file holds them, their tiles decoded.
std::vector<Project::StoredLayer> Project::readLayers(std::uint64_t panelId, const PanelInfo& info) const {
  const Layer shape(0, static_cast<int>(info.width), static_cast<int>(info.height));
  std::vector<StoredLayer> layers;
  std::map<std::uint32_t, std::size_t> byId;
  for (const auto& [id, props] : store_.layers(panelId)) {
    if (id <= 0 || id > 0xFFFFFFFFll || layers.size() >= static_cast<std::size_t>(DrawingSession::kMaxLayers) ||
        byId.count(static_cast<std::uint32_t>(id)))
      damagedProject("layers");
    StoredLayer l;
    l.id = static_cast<std::uint32_t>(id);
    l.props = layerPropsFromText(props);
    l.tiles.resize(static_cast<std::size_t>(shape.tileCount()));
    byId[l.id] = layers.size();
    layers.push_back(std::move(l));
  }
  const std::vector<ProjectStore::StoredTile> stored = store_.tiles(panelId, kMaxTileBlob);
  std::vector<const QByteArray*> blobs;
  for (const auto& t : stored) {
    if (t.layer <= 0 || t.layer > 0xFFFFFFFFll || !byId.count(static_cast<std::uint32_t>(t.layer)) || t.index < 0 ||
        t.index >= shape.tileCount())
      damagedProject("tiles");
    blobs.push_back(&t.data);
  }
  std::vector<TilePtr> decoded = decodeTiles(blobs);
  for (std::size_t i = 0; i < stored.size(); ++i)
    layers[byId.at(static_cast<std::uint32_t>(stored[i].layer))].tiles[static_cast<std::size_t>(stored[i].index)] =
        std::move(decoded[i]);
  return layers;
}

// The panel's current layer and its layer groups.
void Project::readPanelState(std::uint64_t panelId, Panel& p) const {
  p.current = 0;
  if (const auto current = store_.meta(currentKey(panelId))) p.current = wholeNumber<std::uint32_t>(*current, "panel state");
  p.groups.clear();
  if (const auto groups = store_.meta(groupsKey(panelId))) p.groups = layerGroupsFromText(*groups);
  p.savedLettering = store_.meta(letteringKey(panelId));
  p.lettering = p.savedLettering.value_or(std::string());
}

// A save: what changed is gathered and its tiles compressed (on all cores), then written in one
// transaction; only once that is committed does the project take what it wrote as saved.
void Project::saveTo(ProjectStore& store) {
  Changes changes = collectChanges();
  std::vector<QByteArray> blobs = encodeTiles(changes.pixels);
  for (std::size_t i = 0; i < blobs.size(); ++i) changes.tiles[i].data = std::move(blobs[i]);
  const std::string records = recordsText(rec_);
  const SaveStats stats = writeChanges(store, records, changes);
  rememberSaved();
  lastSave_ = stats;
}

// The layer rows and tiles of the loaded panels that differ from what the file holds.
Project::Changes Project::collectChanges() const {
  Changes changes;
  for (const auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    std::set<std::uint32_t> present;
    for (std::size_t pos = 0; pos < p.layers.size(); ++pos) {
      const StoredLayer& l = p.layers[pos];
      present.insert(l.id);
      std::string props = layerPropsText(l.props);
      const auto it = p.saved.find(l.id);
      if (it == p.saved.end() || it->second.props != props || it->second.position != static_cast<int>(pos))
        changes.layers.push_back({pid, l.id, static_cast<int>(pos), std::move(props)});
      for (std::size_t i = 0; i < l.tiles.size(); ++i) {
        const TileBuffer* before = it != p.saved.end() && i < it->second.tiles.size() ? it->second.tiles[i].get() : nullptr;
        const TileBuffer* now = l.tiles[i].get();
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
    for (const auto& [id, saved] : p.saved)
      if (!present.count(id)) changes.goneLayers.emplace_back(pid, id);
  }
  return changes;
}

// One transaction: the records, the deleted panels, the layers, the tiles, then each loaded
// panel's state and new thumbnail.
Project::SaveStats Project::writeChanges(ProjectStore& store, const std::string& records,
                                         const Changes& changes) const {
  SaveStats stats;
  StoreTransaction transaction(store);
  store.setMeta("records", records);
  stats.bytesWritten += records.size();
  for (std::uint64_t pid : dropped_) store.deletePanel(pid, {currentKey(pid), groupsKey(pid), letteringKey(pid)});
  store.deleteLayers(changes.goneLayers);
  store.putLayers(changes.layers);
  for (const auto& r : changes.layers) stats.bytesWritten += r.props.size();
  store.putTiles(changes.tiles);
  for (const auto& t : changes.tiles) stats.bytesWritten += static_cast<std::size_t>(t.data.size());
  store.deleteTiles(changes.clearedTiles);
  for (const auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    store.setMeta(currentKey(pid), std::to_string(p.current));
    store.setMeta(groupsKey(pid), layerGroupsText(p.groups));
    if (p.lettering != p.savedLettering.value_or(std::string())) {
      store.setMeta(letteringKey(pid), p.lettering);
      stats.bytesWritten += p.lettering.size();
    }
    if (p.pendingThumbnail) {
      store.putThumbnail(pid, *p.pendingThumbnail);
      stats.bytesWritten += p.pendingThumbnail->size();
    }
  }
  transaction.commit();
  stats.tilesWritten = changes.tiles.size();
  stats.tilesDeleted = changes.clearedTiles.size();
  return stats;
}

// The file now holds exactly what is in memory.
void Project::rememberSaved() {
  for (auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    p.saved.clear();
    for (std::size_t i = 0; i < p.layers.size(); ++i)
      p.saved[p.layers[i].id] = {layerPropsText(p.layers[i].props), static_cast<int>(i), p.layers[i].tiles};
    p.savedLettering = p.lettering;
    p.pendingThumbnail.reset();
  }
  dropped_.clear();
}

ProjectInfo Project::info() const {
  std::lock_guard lock(mutex_);
  ProjectInfo i;
  i.path = store_.path();
  i.kind = rec_.kind;
  i.title = rec_.title;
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
      rec_.modified = nowMicros();
      saveTo(copy);
    });
  } catch (...) {
    rec_.modified = before;
    throw;
  }
  store_ = ProjectStore::open(path);
  dirty_ = false;
}

bool Project::isDirty() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

void Project::markSaved() {
  std::lock_guard lock(mutex_);
  dirty_ = false;
}

void Project::setUid(const std::string& uid) {
  std::lock_guard lock(mutex_);
  store_.checkSameFile();
  rec_.uid = uid;
  saveTo(store_);
}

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

Project::Panel& Project::panelData(std::uint64_t id) {
  if (!findPanel(id)) throw EngineError(errors::kNoSuchPanel);
  return panels_[id];
}

std::uint64_t Project::insertPage(int position, const LayoutPreset& layout) {
  std::lock_guard lock(mutex_);
  if (rec_.pages.size() >= static_cast<std::size_t>(kMaxPages)) throw EngineError(errors::kInvalidPageCount);
  PageInfo page = makePage(layout, false);
  const std::uint64_t id = page.id;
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
  PageInfo copy = *source;
  copy.id = rec_.nextId++;
  copy.cover = false;
  for (auto& panel : copy.panels) {
    const std::uint64_t from = panel.id;
    panel.id = rec_.nextId++;
    Panel& src = panels_[from];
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
  return rec_.pages[static_cast<std::size_t>(index + 1)].id;
}

void Project::deletePage(std::uint64_t pageId) {
  std::lock_guard lock(mutex_);
  int index = 0;
  const PageInfo* page = findPage(pageId, &index);
  if (!page) throw EngineError(errors::kNoSuchPage);
  if (rec_.pages.size() <= 1) throw EngineError(errors::kLastPage);
  for (const auto& panel : page->panels) {
    panels_.erase(panel.id);
    dropped_.insert(panel.id);
  }
  rec_.pages.erase(rec_.pages.begin() + index);
  dirty_ = true;
}

void Project::movePage(std::uint64_t pageId, int newPosition) {
  std::lock_guard lock(mutex_);
  int index = 0;
  if (!findPage(pageId, &index)) throw EngineError(errors::kNoSuchPage);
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
  return p.loaded ? !p.layers.empty() : p.hasLayers;
}

std::unique_ptr<DrawingSession> Project::openPanelSession(std::uint64_t panelId, const std::string& coloursLayer) {
  std::lock_guard lock(mutex_);
  Panel& p = panelData(panelId);
  ensureLoaded(panelId, p);
  const PanelInfo* info = findPanel(panelId);
  const int w = static_cast<int>(info->width), h = static_cast<int>(info->height);
  if (p.layers.empty()) return std::make_unique<DrawingSession>(w, h, coloursLayer);
  return sessionOf(w, h, p.layers, p.current, p.groups);
}

std::string Project::panelLettering(std::uint64_t panelId) {
  std::lock_guard lock(mutex_);
  Panel& p = panelData(panelId);
  ensureLoaded(panelId, p);
  return p.lettering;
}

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
    s.tiles.reserve(static_cast<std::size_t>(l->tileCount()));
    for (int i = 0; i < l->tileCount(); ++i) s.tiles.push_back(l->tile(i));
    snap.layers.push_back(std::move(s));
  }
  return snap;
}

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
  if (static_cast<std::uint32_t>(sheet.width) != info->width || static_cast<std::uint32_t>(sheet.height) != info->height)
    throw EngineError(errors::kInvalidSheetSize);
  const auto tiles = static_cast<std::size_t>((sheet.width + kTileSize - 1) / kTileSize) *
                     static_cast<std::size_t>((sheet.height + kTileSize - 1) / kTileSize);
  for (const auto& l : sheet.layers)
    if (l.tiles.size() != tiles) throw EngineError(errors::kInvalidSheetSize);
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
  if (it->second.pendingThumbnail) return it->second.pendingThumbnail;
  const std::optional<QByteArray> stored = store_.thumbnail(id, kMaxThumbnailBlob);
  if (!stored) return std::nullopt;
  return std::vector<std::uint8_t>(stored->begin(), stored->end());
}

std::optional<std::vector<std::uint8_t>> Project::thumbnail(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (findPanel(id)) return panelThumbnail(id);
  const PageInfo* page = findPage(id);
  if (!page) return std::nullopt;
  return pageThumbnail(rec_.format, *page, [this](std::uint64_t panelId) { return panelThumbnail(panelId); });
}

Project::SaveStats Project::lastSave() const {
  std::lock_guard lock(mutex_);
  return lastSave_;
}

}  // namespace quvrel::engine
