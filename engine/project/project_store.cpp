#include "project/project_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE layers(panel INTEGER NOT NULL, layer INTEGER NOT NULL, position INTEGER NOT NULL,"
    " props TEXT NOT NULL, PRIMARY KEY(panel, layer)) WITHOUT ROWID;"
    "CREATE TABLE tiles(panel INTEGER NOT NULL, layer INTEGER NOT NULL, idx INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(panel, layer, idx)) WITHOUT ROWID;"
    "CREATE TABLE thumbnails(id INTEGER PRIMARY KEY, png BLOB NOT NULL);"
    "CREATE TABLE cast_sheets(id INTEGER PRIMARY KEY, png BLOB NOT NULL);";

[[noreturn]] void failDb(sqlite3* db, const char* what) {
  const int code = sqlite3_extended_errcode(db) & 0xFF;
  const std::string msg = std::string(what) + ": " + sqlite3_errmsg(db);
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damagedProject(msg);
  throw EngineError(msg);
}

// A prepared statement; run() leaves it ready for the next row of the same statement.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) failDb(db, "cannot read project");
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& bind(int i, std::uint64_t v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, std::uint32_t v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, const std::string& v) {
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bindBlob(int i, const void* data, int size) {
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
  // An integer column of a row read from the file; any other kind of value is damage.
  std::int64_t integer(int c, const char* table) const {
    if (sqlite3_column_type(st_, c) != SQLITE_INTEGER) damagedProject(table);
    return sqlite3_column_int64(st_, c);
  }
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

void execOn(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "unknown";
    sqlite3_free(err);
    throw EngineError(std::string("project file: ") + msg);
  }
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
    execOn(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
  } catch (const EngineError& e) {
    const bool notADatabase = (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_NOTADB;
    sqlite3_close(db);
    if (notADatabase) throw EngineError(errors::kNotAProject);
    damagedProject(e.what());
  }
  return db;
}

// The URI SQLite opens a file by: the path with every byte that is not plainly safe escaped, so
// that no "?", "#" or "%" of a file name is read as part of the URI.
std::string fileUri(const std::string& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // An absolute path goes after an empty authority, so that one starting "//" is no host name.
#ifdef _WIN32
  constexpr bool kBackslashSeparates = true;
#else
  constexpr bool kBackslashSeparates = false;
#endif
  std::string uri = "file:";
  if (!path.empty() && (path[0] == '/' || (kBackslashSeparates && path[0] == '\\'))) uri += "//";
  else if (kBackslashSeparates && path.size() >= 2 && path[1] == ':') uri += "///";  // a drive
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (kBackslashSeparates && c == '\\') {
      uri += '/';
    } else if (kBackslashSeparates && c == ':') {
      uri += c;
    } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '/' || c == '-' ||
               c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 15];
    }
  }
  return uri + '?' + query;
}

// Read-only and immutable: SQLite neither locks the file nor looks for a journal beside it, and
// never writes. The schema of a file from elsewhere is not trusted: no views or triggers run, no
// function a schema names, and reading checks each cell's size against its page.
sqlite3* openReadingConnection(const std::string& path) {
  sqlite3* db = nullptr;
  const std::string uri = fileUri(path, "mode=ro&immutable=1");
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw EngineError("cannot open project file " + path + ": " + msg);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  try {
    execOn(db, "PRAGMA cell_size_check=ON; PRAGMA query_only=ON;");
  } catch (const EngineError& e) {
    sqlite3_close(db);
    damagedProject(e.what());
  }
  return db;
}

std::uint32_t bigEndian32(const unsigned char* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// The first bytes of the file; fewer when it is shorter.
std::size_t readHeadBytes(const std::string& path, unsigned char (&head)[100]) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw EngineError("cannot open project file " + path);
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n;
}

// Before SQLite touches the file: it begins with an SQLite database's header, so that a file of
// something else is never written, not even by the rollback of a journal lying beside it. (A
// save rewrites the header whole, in one write, and never its mark.) Answers the file's length,
// its first 100 bytes in `head`.
std::uint64_t checkSqliteMark(const std::string& path, unsigned char (&head)[100]) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw EngineError("cannot open project file " + path + " (os error 2)");
  if (readHeadBytes(path, head) < sizeof head || std::memcmp(head, "SQLite format 3\0", 16) != 0)
    throw EngineError(errors::kNotAProject);
  return static_cast<std::uint64_t>(st.st_size);
}

// After SQLite's first read, which rolls back a save that was cut short: the file holds its whole
// header and is at least as long as the header says. Before that read, a save killed while the
// file grew would look shorter than its content, though its journal restores it.
void checkFileHead(const std::string& path) {
  unsigned char head[100] = {};
  const std::uint64_t length = checkSqliteMark(path, head);
  std::uint32_t pageSize = (std::uint32_t{head[16]} << 8) | head[17];
  if (pageSize == 1) pageSize = 65536;
  const std::uint32_t pages = bigEndian32(head + 28);
  // The page count is trusted only when written by a writer that keeps it (its change counter
  // matches), as SQLite itself does.
  if (pages > 0 && bigEndian32(head + 24) == bigEndian32(head + 92) &&
      length < static_cast<std::uint64_t>(pages) * pageSize)
    damagedProject("the file is shorter than its content");
}

}  // namespace

ProjectStore::ProjectStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

ProjectStore::ProjectStore(ProjectStore&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {
  fileId_[0] = other.fileId_[0];
  fileId_[1] = other.fileId_[1];
}

ProjectStore& ProjectStore::operator=(ProjectStore&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    fileId_[0] = other.fileId_[0];
    fileId_[1] = other.fileId_[1];
  }
  return *this;
}

ProjectStore::~ProjectStore() { close(); }

void ProjectStore::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

ProjectStore ProjectStore::create(const std::string& path, int formatVersion) {
  ProjectStore store(openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), path);
  store.exec(kSchema);
  store.setMeta("application", kApplication);
  store.setMeta("format_version", std::to_string(formatVersion));
  return store;
}

ProjectStore ProjectStore::open(const std::string& path) {
  unsigned char head[100] = {};
  checkSqliteMark(path, head);
  ProjectStore store(openConnection(path, SQLITE_OPEN_READWRITE), path);
  store.firstRead();
  checkFileHead(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    store.fileId_[0] = st.st_dev;
    store.fileId_[1] = st.st_ino;
  }
  return store;
}

ProjectStore ProjectStore::openForReading(const std::string& path) {
  struct stat st {};
  // Only a plain file: opening a pipe or a device to read it would wait forever.
  if (::stat(path.c_str(), &st) != 0) throw EngineError("cannot open project file " + path + " (os error 2)");
  if (!S_ISREG(st.st_mode)) throw EngineError(errors::kNotAProject);
  unsigned char head[100] = {};
  checkSqliteMark(path, head);
  ProjectStore store(openReadingConnection(path), path);
  store.firstRead();
  checkFileHead(path);
  store.fileId_[0] = st.st_dev;
  store.fileId_[1] = st.st_ino;
  return store;
}

ProjectStore ProjectStore::copyTo(const std::string& path) const {
  ProjectStore copy(openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), path);
  sqlite3_backup* b = sqlite3_backup_init(copy.db_, "main", db_, "main");
  if (!b) failDb(copy.db_, "cannot copy project");
  const int rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) failDb(copy.db_, "cannot copy project");
  return copy;
}

void ProjectStore::checkSameFile() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || st.st_dev != fileId_[0] || st.st_ino != fileId_[1])
    throw EngineError(errors::kFileReplaced);
}

void ProjectStore::exec(const char* sql) { execOn(db_, sql); }

void ProjectStore::firstRead() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  if ((sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_NOTADB) throw EngineError(errors::kNotAProject);
  failDb(db_, "cannot read project");
}

ProjectStore::Head ProjectStore::readHead(std::size_t maxRecordsBytes) const {
  Head head;
  try {
    Statement q(db_, "SELECT key, value FROM meta WHERE key IN ('application', 'format_version', 'records')");
    while (q.step()) {
      const std::string key = q.text(0);
      if (key == "records" && static_cast<std::size_t>(q.bytes(1)) > maxRecordsBytes)
        damagedProject("records too large");
      (key == "application" ? head.application : key == "format_version" ? head.formatVersion : head.records) =
          q.text(1);
    }
  } catch (const EngineError& e) {
    // A database of something else: no meta table, or not ours.
    if (std::string(e.what()).find(errors::kDamagedProject) == 0) throw;
    throw EngineError(errors::kNotAProject);
  }
  return head;
}

std::optional<std::string> ProjectStore::meta(const std::string& key) const {
  Statement q(db_, "SELECT value FROM meta WHERE key = ?");
  q.bind(1, key);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

std::map<std::uint64_t, std::int64_t> ProjectStore::layerCounts() const {
  std::map<std::uint64_t, std::int64_t> counts;
  Statement q(db_, "SELECT panel, COUNT(*) FROM layers GROUP BY panel");
  while (q.step()) counts[static_cast<std::uint64_t>(q.integer(0, "layers"))] = q.integer(1);
  return counts;
}

std::vector<std::pair<std::int64_t, std::string>> ProjectStore::layers(std::uint64_t panel) const {
  std::vector<std::pair<std::int64_t, std::string>> rows;
  Statement q(db_, "SELECT layer, props FROM layers WHERE panel = ? ORDER BY position");
  q.bind(1, panel);
  while (q.step()) rows.emplace_back(q.integer(0, "layers"), q.text(1));
  return rows;
}

std::vector<ProjectStore::StoredTile> ProjectStore::tiles(std::uint64_t panel, int maxBlob) const {
  std::vector<StoredTile> tiles;
  Statement q(db_, "SELECT layer, idx, data FROM tiles WHERE panel = ?");
  q.bind(1, panel);
  while (q.step()) {
    if (q.bytes(2) > maxBlob) damagedProject("tiles");
    tiles.push_back({q.integer(0, "tiles"), q.integer(1, "tiles"), q.blob(2)});
  }
  return tiles;
}

std::optional<QByteArray> ProjectStore::thumbnail(std::uint64_t id, int maxBytes) const {
  Statement q(db_, "SELECT png FROM thumbnails WHERE id = ?");
  q.bind(1, id);
  if (!q.step() || q.bytes(0) > maxBytes) return std::nullopt;
  return q.blob(0);
}

void ProjectStore::setMeta(const std::string& key, const std::string& value) {
  Statement(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)").bind(1, key).bind(2, value).run();
}

void ProjectStore::putLayers(const std::vector<LayerRow>& rows) {
  Statement put(db_, "INSERT OR REPLACE INTO layers(panel, layer, position, props) VALUES(?, ?, ?, ?)");
  for (const auto& r : rows) put.bind(1, r.panel).bind(2, r.layer).bind(3, r.position).bind(4, r.props).run();
}

void ProjectStore::putTiles(const std::vector<TileRow>& tiles) {
  Statement put(db_, "INSERT OR REPLACE INTO tiles(panel, layer, idx, data) VALUES(?, ?, ?, ?)");
  for (const auto& t : tiles)
    put.bind(1, t.panel).bind(2, t.layer).bind(3, t.index).bindBlob(4, t.data.constData(), int(t.data.size())).run();
}

void ProjectStore::deleteTiles(const std::vector<TileRow>& tiles) {
  Statement del(db_, "DELETE FROM tiles WHERE panel = ? AND layer = ? AND idx = ?");
  for (const auto& t : tiles) del.bind(1, t.panel).bind(2, t.layer).bind(3, t.index).run();
}

void ProjectStore::deleteLayers(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& layers) {
  Statement delTiles(db_, "DELETE FROM tiles WHERE panel = ? AND layer = ?");
  Statement delLayer(db_, "DELETE FROM layers WHERE panel = ? AND layer = ?");
  for (const auto& [panel, layer] : layers) {
    delTiles.bind(1, panel).bind(2, layer).run();
    delLayer.bind(1, panel).bind(2, layer).run();
  }
}

void ProjectStore::deletePanel(std::uint64_t panel, const std::vector<std::string>& metaKeys) {
  Statement(db_, "DELETE FROM tiles WHERE panel = ?").bind(1, panel).run();
  Statement(db_, "DELETE FROM layers WHERE panel = ?").bind(1, panel).run();
  Statement(db_, "DELETE FROM thumbnails WHERE id = ?").bind(1, panel).run();
  for (const std::string& key : metaKeys) Statement(db_, "DELETE FROM meta WHERE key = ?").bind(1, key).run();
}

void ProjectStore::putThumbnail(std::uint64_t id, const std::vector<std::uint8_t>& png) {
  Statement(db_, "INSERT OR REPLACE INTO thumbnails(id, png) VALUES(?, ?)")
      .bind(1, id)
      .bindBlob(2, png.data(), static_cast<int>(png.size()))
      .run();
}

std::optional<QByteArray> ProjectStore::castSheet(std::uint32_t id, int maxBytes) const {
  Statement has(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'cast_sheets'");
  if (!has.step()) return std::nullopt;
  Statement q(db_, "SELECT png FROM cast_sheets WHERE id = ?");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  if (q.bytes(0) > maxBytes) damagedProject("cast sheet too large");
  return q.blob(0);
}

void ProjectStore::ensureCastSheets() {
  exec("CREATE TABLE IF NOT EXISTS cast_sheets(id INTEGER PRIMARY KEY, png BLOB NOT NULL)");
}

void ProjectStore::putCastSheet(std::uint32_t id, const std::vector<std::uint8_t>& png) {
  Statement(db_, "INSERT OR REPLACE INTO cast_sheets(id, png) VALUES(?, ?)")
      .bind(1, id)
      .bindBlob(2, png.data(), static_cast<int>(png.size()))
      .run();
}

void ProjectStore::deleteCastSheets(const std::set<std::uint32_t>& ids) {
  Statement del(db_, "DELETE FROM cast_sheets WHERE id = ?");
  for (std::uint32_t id : ids) del.bind(1, id).run();
}

StoreTransaction::StoreTransaction(ProjectStore& store) : store_(store) { store_.exec("BEGIN IMMEDIATE"); }

StoreTransaction::~StoreTransaction() {
  if (open_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void StoreTransaction::commit() {
  store_.exec("COMMIT");
  open_ = false;
}

}  // namespace quvrel::engine
