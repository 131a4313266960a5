#include "project/project.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/engine_errors.h"
#include "core/parallel.h"
#include "project/page_layout.h"

namespace quvrel::engine {

using Json = nlohmann::json;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE layers(panel INTEGER NOT NULL, layer INTEGER NOT NULL, position INTEGER NOT NULL,"
    " props TEXT NOT NULL, PRIMARY KEY(panel, layer)) WITHOUT ROWID;"
    "CREATE TABLE tiles(panel INTEGER NOT NULL, layer INTEGER NOT NULL, idx INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(panel, layer, idx)) WITHOUT ROWID;"
    "CREATE TABLE thumbnails(id INTEGER PRIMARY KEY, png BLOB NOT NULL);";

// Largest compressed tile we accept: zlib never grows 16 KB by more than a few dozen bytes.
constexpr int kMaxTileBlob = kTileBytes + 1024;
constexpr std::size_t kMaxRecordsText = 64u * 1024u * 1024u;
constexpr int kMaxThumbnailBlob = 16 * 1024 * 1024;

std::uint64_t nowMicros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

[[noreturn]] void damaged(const std::string& detail) {
  throw EngineError(std::string(errors::kDamagedProject) + ": " + detail);
}

[[noreturn]] void failDb(sqlite3* db, const char* what) {
  const int code = sqlite3_extended_errcode(db) & 0xFF;
  const std::string msg = std::string(what) + ": " + sqlite3_errmsg(db);
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged(msg);
  throw EngineError(msg);
}

class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) failDb(db, "cannot read project");
  }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) {
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& bindBlob(int i, const void* data, int size) {
    sqlite3_bind_blob(st_, i, data, size, SQLITE_STATIC);
    return *this;
  }
  // True while a row is there.
  bool step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failDb(db_, "project file");
  }
  void run() {
    step();
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  std::int64_t integer(int c) const { return sqlite3_column_int64(st_, c); }
  std::string text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
  }
  QByteArray blob(int c) const {
    const void* p = sqlite3_column_blob(st_, c);
    return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st_, c)) : QByteArray();
  }
  int bytes(int c) const { return sqlite3_column_bytes(st_, c); }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "unknown";
    sqlite3_free(err);
    throw EngineError(std::string("project file: ") + msg);
  }
}

void setMeta(sqlite3* db, const std::string& key, const std::string& value) {
  Stmt(db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)").bind(1, key).bind(2, value).run();
}

sqlite3* openConnection(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw EngineError("cannot open project file " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  // A rollback journal beside the file, removed at each commit: nothing lingers next to the
  // project for a sync client to pick up, and a crash is rolled back at the next open.
  try {
    exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
  } catch (const EngineError& e) {
    sqlite3_close(db);
    damaged(e.what());
  }
  return db;
}

std::string tempPathFor(const std::string& path) {
  static std::atomic<int> counter{0};
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Layer properties as stored: a small JSON object, read back tolerantly.
std::string propsJson(const LayerProps& p) {
  Json j;
  j["name"] = p.name;
  j["visible"] = p.visible;
  j["opacity"] = p.opacity;
  j["blend"] = std::string(blendModeName(p.blend));
  j["alphaLocked"] = p.alphaLocked;
  j["locked"] = p.locked;
  j["clipping"] = p.clipping;
  j["sketch"] = p.sketch;
  j["lines"] = p.lines;
  j["lineColour"] = p.lineColour;
  j["lineWidth"] = p.lineWidth;
  j["lineCount"] = p.lineCount;
  j["group"] = p.group;
  return j.dump();
}

template <typename T>
T field(const Json& j, const char* key, T fallback) {
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const Json::exception&) {
    return fallback;
  }
}

LayerProps propsFromJson(const std::string& text) {
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) damaged("layer record");
  LayerProps p;
  p.name = field<std::string>(j, "name", "");
  if (p.name.empty() || p.name.size() > static_cast<std::size_t>(DrawingSession::kMaxNameLength)) p.name = "?";
  p.visible = field(j, "visible", true);
  const float op = field(j, "opacity", 1.0f);
  p.opacity = std::isfinite(op) ? std::clamp(op, 0.0f, 1.0f) : 1.0f;
  p.blend = blendModeFromName(field<std::string>(j, "blend", "normal")).value_or(BlendMode::Normal);
  p.alphaLocked = field(j, "alphaLocked", false);
  p.locked = field(j, "locked", false);
  p.clipping = field(j, "clipping", false);
  p.sketch = field(j, "sketch", false);
  p.lines = field(j, "lines", false);
  p.lineColour = field<std::uint32_t>(j, "lineColour", 0xFF000000u);
  const float lw = field(j, "lineWidth", 6.0f);
  p.lineWidth = std::isfinite(lw) && lw > 0.0f ? std::min(lw, 1000.0f) : 6.0f;
  p.lineCount = field<std::uint32_t>(j, "lineCount", 0);
  p.group = field<std::uint32_t>(j, "group", 0);
  return p;
}

Json formatJson(const PageFormat& f) {
  return Json{{"width", f.width},   {"height", f.height}, {"dpi", f.dpi},     {"margin", f.margin},
              {"gutter", f.gutter}, {"bleed", f.bleed},   {"frame", f.frame}, {"rightToLeft", f.rightToLeft},
              {"flags", f.value9}};
}

PageFormat formatFromJson(const Json& j) {
  PageFormat f;
  f.width = j.at("width").get<float>();
  f.height = j.at("height").get<float>();
  f.dpi = j.at("dpi").get<std::uint32_t>();
  f.margin = j.at("margin").get<float>();
  f.gutter = j.at("gutter").get<float>();
  f.bleed = j.at("bleed").get<float>();
  f.frame = j.at("frame").get<float>();
  f.rightToLeft = j.at("rightToLeft").get<bool>();
  f.value9 = j.at("flags").get<std::uint32_t>();
  return f;
}

QByteArray encodeTile(const TileBuffer& t) {
  return qCompress(reinterpret_cast<const uchar*>(t.px), kTileBytes, 1);
}

TilePtr decodeTile(const QByteArray& blob) {
  // qCompress writes the plain size first (big-endian); anything but a whole tile is refused
  // before zlib sees a byte.
  if (blob.size() < 5 || blob.size() > kMaxTileBlob) damaged("tile size");
  const auto* b = reinterpret_cast<const unsigned char*>(blob.constData());
  const std::uint32_t declared = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  if (declared != static_cast<std::uint32_t>(kTileBytes)) damaged("tile size");
  const QByteArray px = qUncompress(blob);
  if (px.size() != kTileBytes) damaged("tile data");
  auto t = std::make_shared<TileBuffer>();
  std::memcpy(t->px, px.constData(), kTileBytes);
  return t;
}

std::vector<std::uint8_t> toPng(const QImage& img) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return {bytes.begin(), bytes.end()};
}

// The sheet as exported, shrunk to fit the thumbnail square, over white paper.
QImage sheetThumbnail(const DrawingSession& s) {
  const RawImage small = s.compositeThumbnail(Project::kThumbnailSide, true);
  QImage out(static_cast<int>(small.width), static_cast<int>(small.height), QImage::Format_RGBX8888);
  for (int y = 0; y < out.height(); ++y) {
    uchar* row = out.scanLine(y);
    const std::uint8_t* src = &small.pixels[static_cast<std::size_t>(y) * small.width * 4];
    for (int x = 0; x < out.width(); ++x) {
      const unsigned white = 255u - src[x * 4 + 3];  // premultiplied over white paper
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = static_cast<uchar>(src[x * 4 + c] + white);
      row[x * 4 + 3] = 255;
    }
  }
  return out;
}

// A file begins with the SQLite header, and is at least as long as the header says.
void checkFileHead(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw EngineError("cannot open project file " + path + " (os error 2)");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw EngineError("cannot open project file " + path);
  unsigned char head[100] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n < sizeof head || std::memcmp(head, "SQLite format 3\0", 16) != 0) throw EngineError(errors::kNotAProject);
  std::uint32_t pageSize = (std::uint32_t{head[16]} << 8) | head[17];
  if (pageSize == 1) pageSize = 65536;
  const auto be32 = [&](int o) {
    return (std::uint32_t{head[o]} << 24) | (std::uint32_t{head[o + 1]} << 16) | (std::uint32_t{head[o + 2]} << 8) | head[o + 3];
  };
  const std::uint32_t pages = be32(28);
  // The page count is trusted only when written by a writer that keeps it (its change counter
  // matches), as SQLite itself does.
  if (pages > 0 && be32(24) == be32(92) &&
      static_cast<std::uint64_t>(st.st_size) < static_cast<std::uint64_t>(pages) * pageSize)
    damaged("the file is shorter than its content");
}

}  // namespace

Project::~Project() {
  if (db_) sqlite3_close(db_);
}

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
                                                  const std::string& text, int dpi, const DrawingSession& sheet) {
  PageFormat f;
  f.dpi = dpi > 0 ? static_cast<std::uint32_t>(dpi) : 0;
  f.width = static_cast<float>(sheet.width() * 25.4 / std::max(1, dpi));
  f.height = static_cast<float>(sheet.height() * 25.4 / std::max(1, dpi));
  f.frame = 0.0f;
  checkPageFormat(f);
  Records r;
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
  return createFile(path, std::move(r), {{panelId, &sheet}});
}

std::unique_ptr<Project> Project::createFile(const std::string& path, Records records,
                                             const std::map<std::uint64_t, const DrawingSession*>& sheets) {
  std::unique_ptr<Project> p(new Project());
  p->rec_ = std::move(records);
  p->rec_.created = p->rec_.modified = nowMicros();
  for (const auto& page : p->rec_.pages)
    for (const auto& panel : page.panels) p->panels_[panel.id].loaded = true;
  for (const auto& [id, s] : sheets) p->keepSheet(id, snapshot(*s));
  // Built aside and renamed into place: the target path never holds half a project.
  const std::string temp = tempPathFor(path);
  sqlite3* db = nullptr;
  try {
    db = openConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    exec(db, kSchema);
    setMeta(db, "application", "quvrel");
    setMeta(db, "format_version", std::to_string(kFormatVersion));
    p->saveTo(db);
    sqlite3_close(db);
    db = nullptr;
    if (std::rename(temp.c_str(), path.c_str()) != 0) throw EngineError("cannot write project file " + path);
  } catch (...) {
    if (db) sqlite3_close(db);
    std::remove(temp.c_str());
    throw;
  }
  p->openDb(path);
  return p;
}

std::unique_ptr<Project> Project::open(const std::string& path) {
  std::unique_ptr<Project> p(new Project());
  p->openDb(path);
  try {
    p->readRecords();
  } catch (const Json::exception& e) {
    damaged(e.what());
  } catch (const std::bad_alloc&) {
    damaged("records too large");
  }
  return p;
}

void Project::openDb(const std::string& path) {
  checkFileHead(path);
  if (db_) sqlite3_close(db_);
  db_ = openConnection(path, SQLITE_OPEN_READWRITE);
  path_ = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    fileId_[0] = st.st_dev;
    fileId_[1] = st.st_ino;
  }
}

void Project::checkSameFile() const {
  // Writing on would go into a file no longer at the path (deleted, or replaced by a sync
  // client's download): the artist would believe saved what is lost.
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || st.st_dev != fileId_[0] || st.st_ino != fileId_[1])
    throw EngineError(errors::kFileReplaced);
}

void Project::readRecords() {
  std::string app, version, text;
  try {
    Stmt q(db_, "SELECT key, value FROM meta WHERE key IN ('application', 'format_version', 'records')");
    while (q.step()) {
      const std::string key = q.text(0);
      if (key == "records" && static_cast<std::size_t>(q.bytes(1)) > kMaxRecordsText) damaged("records too large");
      (key == "application" ? app : key == "format_version" ? version : text) = q.text(1);
    }
  } catch (const EngineError& e) {
    // A database of something else: no meta table, or not ours.
    if (std::string(e.what()).find(errors::kDamagedProject) == 0) throw;
    throw EngineError(errors::kNotAProject);
  }
  if (app != "quvrel") throw EngineError(errors::kNotAProject);
  int v = 0;
  try {
    v = std::stoi(version);
  } catch (...) {
    damaged("format version");
  }
  if (v > kFormatVersion) throw EngineError(errors::kNewerProject);
  if (v < 1) damaged("format version");

  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) damaged("records");
  Records r;
  r.kind = j.at("kind").get<std::string>();
  r.title = j.at("title").get<std::string>();
  r.author = j.at("author").get<std::string>();
  r.format = formatFromJson(j.at("format"));
  checkPageFormat(r.format);
  if (j.contains("layout") && j["layout"].is_string()) r.layout = j["layout"].get<std::string>();
  r.created = j.at("created").get<std::uint64_t>();
  r.modified = j.at("modified").get<std::uint64_t>();
  r.uid = j.at("uid").get<std::string>();
  r.nextId = j.at("nextId").get<std::uint64_t>();
  const Json& pages = j.at("pages");
  if (!pages.is_array() || pages.empty() || pages.size() > static_cast<std::size_t>(kMaxPages)) damaged("pages");
  std::set<std::uint64_t> ids;
  auto checkId = [&](std::uint64_t id) {
    if (id == 0 || id >= r.nextId || !ids.insert(id).second) damaged("ids");
  };
  for (const Json& pj : pages) {
    PageInfo page;
    page.id = pj.at("id").get<std::uint64_t>();
    checkId(page.id);
    page.cover = pj.at("cover").get<bool>();
    page.title = pj.at("title").get<std::string>();
    page.text4 = pj.at("story").get<std::string>();
    if (pj.contains("number") && pj["number"].is_number_unsigned()) page.number = pj["number"].get<std::uint32_t>();
    if (pj.contains("layout") && pj["layout"].is_string()) page.layout = pj["layout"].get<std::string>();
    const Json& panels = pj.at("panels");
    if (!panels.is_array() || panels.size() > static_cast<std::size_t>(kMaxPanelsPerPage)) damaged("panels");
    for (const Json& qj : panels) {
      PanelInfo panel;
      panel.id = qj.at("id").get<std::uint64_t>();
      checkId(panel.id);
      const Json& outline = qj.at("outline");
      if (!outline.is_array() || outline.size() < 3 || outline.size() > 256) damaged("panel outline");
      for (const Json& pt : outline) {
        const PagePoint point{pt.at(0).get<float>(), pt.at(1).get<float>()};
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) damaged("panel outline");
        panel.outline.push_back(point);
      }
      panel.width = qj.at("width").get<std::uint32_t>();
      panel.height = qj.at("height").get<std::uint32_t>();
      if (panel.width < 1 || panel.height < 1 || panel.width > static_cast<std::uint32_t>(DrawingSession::kMaxSide) ||
          panel.height > static_cast<std::uint32_t>(DrawingSession::kMaxSide))
        damaged("panel size");
      panel.values5 = qj.at("rect").get<std::vector<float>>();
      page.panels.push_back(std::move(panel));
    }
    r.pages.push_back(std::move(page));
  }
  rec_ = std::move(r);
  panels_.clear();
  for (const auto& page : rec_.pages)
    for (const auto& panel : page.panels) panels_[panel.id];
  Stmt q(db_, "SELECT panel, COUNT(*) FROM layers GROUP BY panel");
  while (q.step()) {
    auto it = panels_.find(static_cast<std::uint64_t>(q.integer(0)));
    if (it != panels_.end()) it->second.hasLayers = q.integer(1) > 0;
  }
}

void Project::ensureLoaded(std::uint64_t panelId, Panel& p) {
  if (p.loaded) return;
  const PanelInfo* info = findPanel(panelId);
  if (!info) throw EngineError(errors::kNoSuchPanel);
  const int w = static_cast<int>(info->width), h = static_cast<int>(info->height);
  const Layer shape(0, w, h);
  std::vector<StoredLayer> layers;
  std::map<std::uint32_t, std::size_t> byId;
  {
    Stmt q(db_, "SELECT layer, props FROM layers WHERE panel = ? ORDER BY position");
    q.bind(1, static_cast<std::int64_t>(panelId));
    while (q.step()) {
      const auto id = q.integer(0);
      if (id <= 0 || id > 0xFFFFFFFFll || layers.size() >= static_cast<std::size_t>(DrawingSession::kMaxLayers) ||
          byId.count(static_cast<std::uint32_t>(id)))
        damaged("layers");
      StoredLayer l;
      l.id = static_cast<std::uint32_t>(id);
      l.props = propsFromJson(q.text(1));
      l.tiles.resize(static_cast<std::size_t>(shape.tileCount()));
      byId[l.id] = layers.size();
      layers.push_back(std::move(l));
    }
  }
  struct Blob {
    std::size_t layer;
    int idx;
    QByteArray data;
  };
  std::vector<Blob> blobs;
  {
    Stmt q(db_, "SELECT layer, idx, data FROM tiles WHERE panel = ?");
    q.bind(1, static_cast<std::int64_t>(panelId));
    while (q.step()) {
      const auto it = byId.find(static_cast<std::uint32_t>(q.integer(0)));
      const auto idx = q.integer(1);
      if (it == byId.end() || idx < 0 || idx >= shape.tileCount() || q.bytes(2) > kMaxTileBlob) damaged("tiles");
      blobs.push_back({it->second, static_cast<int>(idx), q.blob(2)});
    }
  }
  std::vector<TilePtr> decoded(blobs.size());
  std::atomic<bool> bad{false};
  parallelFor(static_cast<int>(blobs.size()), [&](int i) {
    try {
      decoded[static_cast<std::size_t>(i)] = decodeTile(blobs[static_cast<std::size_t>(i)].data);
    } catch (const EngineError&) {
      bad = true;
    }
  });
  if (bad) damaged("tile data");
  for (std::size_t i = 0; i < blobs.size(); ++i)
    layers[blobs[i].layer].tiles[static_cast<std::size_t>(blobs[i].idx)] = std::move(decoded[i]);

  Stmt cur(db_, "SELECT value FROM meta WHERE key = ?");
  cur.bind(1, "current:" + std::to_string(panelId));
  p.current = 0;
  if (cur.step()) p.current = static_cast<std::uint32_t>(std::strtoul(cur.text(0).c_str(), nullptr, 10));
  p.groups.clear();
  Stmt groupsRow(db_, "SELECT value FROM meta WHERE key = ?");
  groupsRow.bind(1, "groups:" + std::to_string(panelId));
  if (groupsRow.step()) {
    const Json gs = Json::parse(groupsRow.text(0), nullptr, false);
    if (!gs.is_array() || gs.size() > static_cast<std::size_t>(DrawingSession::kMaxLayers)) damaged("layer groups");
    for (const Json& g : gs) {
      if (!g.is_object()) damaged("layer groups");
      LayerGroup group{field<std::uint32_t>(g, "id", 0), field<std::string>(g, "name", "?"), field(g, "visible", true),
                       field(g, "open", true)};
      if (group.id == 0) damaged("layer groups");
      if (group.name.empty() || group.name.size() > static_cast<std::size_t>(DrawingSession::kMaxNameLength)) group.name = "?";
      p.groups.push_back(std::move(group));
    }
  }
  p.saved.clear();
  for (std::size_t i = 0; i < layers.size(); ++i)
    p.saved[layers[i].id] = {propsJson(layers[i].props), static_cast<int>(i), layers[i].tiles};
  p.layers = std::move(layers);
  p.hasLayers = !p.layers.empty();
  p.loaded = true;
}

void Project::saveTo(sqlite3* db) {
  struct TileWrite {
    std::uint64_t panel;
    std::uint32_t layer;
    int idx;
    const TileBuffer* tile;
    QByteArray blob;
  };
  struct LayerRow {
    std::uint64_t panel;
    std::uint32_t layer;
    int position;
    std::string props;
  };
  std::vector<TileWrite> writes;
  std::vector<TileWrite> deletes;
  std::vector<LayerRow> rows;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> goneLayers;
  for (auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    std::set<std::uint32_t> present;
    for (std::size_t pos = 0; pos < p.layers.size(); ++pos) {
      const StoredLayer& l = p.layers[pos];
      present.insert(l.id);
      std::string props = propsJson(l.props);
      const auto it = p.saved.find(l.id);
      if (it == p.saved.end() || it->second.props != props || it->second.position != static_cast<int>(pos))
        rows.push_back({pid, l.id, static_cast<int>(pos), std::move(props)});
      for (std::size_t i = 0; i < l.tiles.size(); ++i) {
        const TileBuffer* before = it != p.saved.end() && i < it->second.tiles.size() ? it->second.tiles[i].get() : nullptr;
        const TileBuffer* now = l.tiles[i].get();
        // Tiles are shared, never changed in place: the same buffer means the same pixels.
        if (now == before) continue;
        if (now)
          writes.push_back({pid, l.id, static_cast<int>(i), now, {}});
        else
          deletes.push_back({pid, l.id, static_cast<int>(i), nullptr, {}});
      }
    }
    for (const auto& [id, saved] : p.saved)
      if (!present.count(id)) goneLayers.emplace_back(pid, id);
  }
  parallelFor(static_cast<int>(writes.size()), [&](int i) {
    auto& w = writes[static_cast<std::size_t>(i)];
    w.blob = encodeTile(*w.tile);
  });

  Json j;
  j["kind"] = rec_.kind;
  j["title"] = rec_.title;
  j["author"] = rec_.author;
  j["format"] = formatJson(rec_.format);
  j["layout"] = rec_.layout ? Json(*rec_.layout) : Json(nullptr);
  j["created"] = rec_.created;
  j["modified"] = rec_.modified;
  j["uid"] = rec_.uid;
  j["nextId"] = rec_.nextId;
  Json pages = Json::array();
  for (const auto& page : rec_.pages) {
    Json pj{{"id", page.id}, {"cover", page.cover}, {"title", page.title}, {"story", page.text4}};
    pj["number"] = page.number ? Json(*page.number) : Json(nullptr);
    pj["layout"] = page.layout ? Json(*page.layout) : Json(nullptr);
    Json panels = Json::array();
    for (const auto& panel : page.panels) {
      Json outline = Json::array();
      for (const auto& pt : panel.outline) outline.push_back({pt.x, pt.y});
      panels.push_back({{"id", panel.id}, {"outline", outline}, {"width", panel.width}, {"height", panel.height},
                        {"rect", panel.values5}});
    }
    pj["panels"] = std::move(panels);
    pages.push_back(std::move(pj));
  }
  j["pages"] = std::move(pages);
  const std::string records = j.dump();

  SaveStats stats;
  exec(db, "BEGIN IMMEDIATE");
  try {
    setMeta(db, "records", records);
    stats.bytesWritten += records.size();
    for (std::uint64_t pid : dropped_) {
      const auto id = static_cast<std::int64_t>(pid);
      Stmt(db, "DELETE FROM tiles WHERE panel = ?").bind(1, id).run();
      Stmt(db, "DELETE FROM layers WHERE panel = ?").bind(1, id).run();
      Stmt(db, "DELETE FROM thumbnails WHERE id = ?").bind(1, id).run();
      Stmt(db, "DELETE FROM meta WHERE key = ?").bind(1, "current:" + std::to_string(pid)).run();
      Stmt(db, "DELETE FROM meta WHERE key = ?").bind(1, "groups:" + std::to_string(pid)).run();
    }
    {
      Stmt delTiles(db, "DELETE FROM tiles WHERE panel = ? AND layer = ?");
      Stmt delLayer(db, "DELETE FROM layers WHERE panel = ? AND layer = ?");
      for (const auto& [pid, lid] : goneLayers) {
        delTiles.bind(1, static_cast<std::int64_t>(pid)).bind(2, lid).run();
        delLayer.bind(1, static_cast<std::int64_t>(pid)).bind(2, lid).run();
      }
    }
    {
      Stmt put(db, "INSERT OR REPLACE INTO layers(panel, layer, position, props) VALUES(?, ?, ?, ?)");
      for (const auto& r : rows) {
        put.bind(1, static_cast<std::int64_t>(r.panel)).bind(2, r.layer).bind(3, r.position).bind(4, r.props).run();
        stats.bytesWritten += r.props.size();
      }
    }
    {
      Stmt put(db, "INSERT OR REPLACE INTO tiles(panel, layer, idx, data) VALUES(?, ?, ?, ?)");
      for (const auto& w : writes) {
        put.bind(1, static_cast<std::int64_t>(w.panel)).bind(2, w.layer).bind(3, w.idx);
        put.bindBlob(4, w.blob.constData(), static_cast<int>(w.blob.size())).run();
        stats.bytesWritten += static_cast<std::size_t>(w.blob.size());
      }
      Stmt del(db, "DELETE FROM tiles WHERE panel = ? AND layer = ? AND idx = ?");
      for (const auto& d : deletes) del.bind(1, static_cast<std::int64_t>(d.panel)).bind(2, d.layer).bind(3, d.idx).run();
    }
    for (auto& [pid, p] : panels_) {
      if (!p.loaded) continue;
      setMeta(db, "current:" + std::to_string(pid), std::to_string(p.current));
      Json groups = Json::array();
      for (const auto& g : p.groups) groups.push_back({{"id", g.id}, {"name", g.name}, {"visible", g.visible}, {"open", g.open}});
      setMeta(db, "groups:" + std::to_string(pid), groups.dump());
      if (p.pendingThumbnail) {
        Stmt(db, "INSERT OR REPLACE INTO thumbnails(id, png) VALUES(?, ?)")
            .bind(1, static_cast<std::int64_t>(pid))
            .bindBlob(2, p.pendingThumbnail->data(), static_cast<int>(p.pendingThumbnail->size()))
            .run();
        stats.bytesWritten += p.pendingThumbnail->size();
      }
    }
    exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // The file now holds exactly what is in memory.
  for (auto& [pid, p] : panels_) {
    if (!p.loaded) continue;
    p.saved.clear();
    for (std::size_t i = 0; i < p.layers.size(); ++i)
      p.saved[p.layers[i].id] = {propsJson(p.layers[i].props), static_cast<int>(i), p.layers[i].tiles};
    p.pendingThumbnail.reset();
  }
  dropped_.clear();
  stats.tilesWritten = writes.size();
  stats.tilesDeleted = deletes.size();
  lastSave_ = stats;
}

ProjectInfo Project::info() const {
  std::lock_guard lock(mutex_);
  ProjectInfo i;
  i.path = path_;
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
  checkSameFile();
  const auto before = rec_.modified;
  rec_.modified = nowMicros();
  try {
    saveTo(db_);
  } catch (...) {
    rec_.modified = before;
    throw;
  }
  dirty_ = false;
}

void Project::saveAs(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The saved state copied as it is, then this session's changes written into the copy.
  const std::string temp = tempPathFor(path);
  sqlite3* copy = nullptr;
  const auto before = rec_.modified;
  try {
    copy = openConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* b = sqlite3_backup_init(copy, "main", db_, "main");
    if (!b) failDb(copy, "cannot copy project");
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) failDb(copy, "cannot copy project");
    rec_.modified = nowMicros();
    saveTo(copy);
    sqlite3_close(copy);
    copy = nullptr;
    if (std::rename(temp.c_str(), path.c_str()) != 0) throw EngineError("cannot write project file " + path);
  } catch (...) {
    rec_.modified = before;
    if (copy) sqlite3_close(copy);
    std::remove(temp.c_str());
    throw;
  }
  openDb(path);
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
  checkSameFile();
  rec_.uid = uid;
  saveTo(db_);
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
  std::vector<std::unique_ptr<Layer>> layers;
  for (const auto& stored : p.layers) {
    auto l = std::make_unique<Layer>(stored.id, w, h);
    l->props() = stored.props;
    for (std::size_t i = 0; i < stored.tiles.size(); ++i) l->setTile(static_cast<int>(i), stored.tiles[i]);
    layers.push_back(std::move(l));
  }
  return DrawingSession::restore(w, h, std::move(layers), p.current, p.groups);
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
    std::vector<std::unique_ptr<Layer>> layers;
    for (const auto& stored : sheet.layers) {
      auto l = std::make_unique<Layer>(stored.id, sheet.width, sheet.height);
      l->props() = stored.props;
      for (std::size_t i = 0; i < stored.tiles.size(); ++i) l->setTile(static_cast<int>(i), stored.tiles[i]);
      layers.push_back(std::move(l));
    }
    const auto view = DrawingSession::restore(sheet.width, sheet.height, std::move(layers), sheet.current, sheet.groups);
    p.pendingThumbnail = toPng(sheetThumbnail(*view));
  }
  p.layers = std::move(sheet.layers);
  p.groups = std::move(sheet.groups);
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
    checkSameFile();
    rec_.modified = nowMicros();
    saveTo(db_);
  }
}

void Project::storePanelSession(std::uint64_t panelId, const DrawingSession& session, bool thenSave) {
  storePanelSnapshot(panelId, snapshot(session), thenSave);
}

std::optional<std::vector<std::uint8_t>> Project::panelThumbnail(std::uint64_t id) {
  auto it = panels_.find(id);
  if (it == panels_.end()) return std::nullopt;
  if (it->second.pendingThumbnail) return it->second.pendingThumbnail;
  Stmt q(db_, "SELECT png FROM thumbnails WHERE id = ?");
  q.bind(1, static_cast<std::int64_t>(id));
  if (!q.step() || q.bytes(0) > kMaxThumbnailBlob) return std::nullopt;
  const QByteArray b = q.blob(0);
  return std::vector<std::uint8_t>(b.begin(), b.end());
}

std::optional<std::vector<std::uint8_t>> Project::thumbnail(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (findPanel(id)) return panelThumbnail(id);
  const PageInfo* page = findPage(id);
  if (!page) return std::nullopt;
  // A page: its panels' pictures in place on white paper, framed.
  const double scale = kThumbnailSide / std::max(rec_.format.width, rec_.format.height);
  QImage img(std::max(1, static_cast<int>(std::lround(rec_.format.width * scale))),
             std::max(1, static_cast<int>(std::lround(rec_.format.height * scale))), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const auto& panel : page->panels) {
    QPainterPath path;
    path.moveTo(panel.outline.front().x * scale, panel.outline.front().y * scale);
    for (const auto& pt : panel.outline) path.lineTo(pt.x * scale, pt.y * scale);
    path.closeSubpath();
    if (const auto png = panelThumbnail(panel.id)) {
      const QImage pic = QImage::fromData(png->data(), static_cast<int>(png->size()), "PNG");
      if (!pic.isNull()) {
        painter.save();
        painter.setClipPath(path);
        painter.drawImage(path.boundingRect(), pic);
        painter.restore();
      }
    }
    painter.setPen(QPen(Qt::black, std::max(1.0, rec_.format.frame * scale)));
    painter.drawPath(path);
  }
  painter.end();
  return toPng(img);
}

Project::SaveStats Project::lastSave() const {
  std::lock_guard lock(mutex_);
  return lastSave_;
}

}  // namespace quvrel::engine
