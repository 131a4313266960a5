#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace quvrel::engine {

// A layer's row: its place in its panel's stack and its properties as stored.
struct LayerRow {
  std::uint64_t panel = 0;
  std::uint32_t layer = 0;
  int position = 0;
  std::string props;
};

// Where a tile lies in the file, with its compressed pixels when it is written.
struct TileRow {
  std::uint64_t panel = 0;
  std::uint32_t layer = 0;
  int index = 0;
  QByteArray data;
};

// The SQLite file a project lives in: the connection, the schema, and the rows of its tables
// (the records text and panel states in "meta", then layers, tiles and thumbnails). It knows the
// file's layout and nothing of pages and panels. Writes go inside a StoreTransaction.
class ProjectStore {
 public:
  // The mark and the format version of every file this version writes.
  static constexpr const char* kApplication = "quvrel";

  // A new, empty project file at `path` (nothing may be there), with the schema and the marks.
  static ProjectStore create(const std::string& path, int formatVersion);
  // An existing file, opened read-write: SQLite reads it first (rolling back a save that was cut
  // short), then its head must say it is an SQLite database at least as long as it claims;
  // "not a Quvrel project" or "damaged project" otherwise.
  static ProjectStore open(const std::string& path);
  // A file from elsewhere (another album), only to read from: opened read-only and immutable, so
  // that nothing is ever written to it or beside it (no rollback of a journal lying there, no lock
  // file), with the connection hardened against a hostile schema. The same refusals as open().
  static ProjectStore openForReading(const std::string& path);
  // A copy of what this file holds, written to `path` (nothing may be there).
  ProjectStore copyTo(const std::string& path) const;

  ProjectStore() = default;
  ProjectStore(ProjectStore&& other) noexcept;
  ProjectStore& operator=(ProjectStore&& other) noexcept;
  ProjectStore(const ProjectStore&) = delete;
  ProjectStore& operator=(const ProjectStore&) = delete;
  ~ProjectStore();

  const std::string& path() const { return path_; }
  // Writing on would go into a file no longer at the path (deleted, or replaced by a sync
  // client's download): the artist would believe saved what is lost. Throws then.
  void checkSameFile() const;

  // The marks and the records text; "not a Quvrel project" when there is no meta table.
  struct Head {
    std::string application;
    std::string formatVersion;
    std::string records;
  };
  Head readHead(std::size_t maxRecordsBytes) const;
  std::optional<std::string> meta(const std::string& key) const;
  // How many layers each panel has in the file.
  std::map<std::uint64_t, std::int64_t> layerCounts() const;
  // A panel's layers in stack order: id and properties as stored.
  std::vector<std::pair<std::int64_t, std::string>> layers(std::uint64_t panel) const;
  // A panel's tiles; "damaged project" for one larger than `maxBlob`.
  struct StoredTile {
    std::int64_t layer = 0;
    std::int64_t index = 0;
    QByteArray data;
  };
  std::vector<StoredTile> tiles(std::uint64_t panel, int maxBlob) const;
  // None when there is none or it is larger than `maxBytes`.
  std::optional<QByteArray> thumbnail(std::uint64_t id, int maxBytes) const;

  void setMeta(const std::string& key, const std::string& value);
  void putLayers(const std::vector<LayerRow>& rows);
  void putTiles(const std::vector<TileRow>& tiles);
  void deleteTiles(const std::vector<TileRow>& tiles);
  // Each layer's row and tiles.
  void deleteLayers(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& layers);
  // Everything of a panel: its layers, tiles, thumbnail and state.
  void deletePanel(std::uint64_t panel, const std::vector<std::string>& metaKeys);
  void putThumbnail(std::uint64_t id, const std::vector<std::uint8_t>& png);
  // The cast's sheets (PNG). Files written before the cast had sheets have no table for them:
  // reading finds none there, the first save with a sheet makes it.
  std::optional<QByteArray> castSheet(std::uint32_t id, int maxBytes) const;
  void ensureCastSheets();
  void putCastSheet(std::uint32_t id, const std::vector<std::uint8_t>& png);
  void deleteCastSheets(const std::set<std::uint32_t>& ids);

 private:
  friend class StoreTransaction;
  ProjectStore(sqlite3* db, std::string path);
  void exec(const char* sql);
  // Makes SQLite read the file, which recovers it from a hot journal.
  void firstRead();
  void close();

  sqlite3* db_ = nullptr;
  std::string path_;
  // The file the connection writes to, to notice when another file took its place.
  unsigned long long fileId_[2] = {0, 0};
};

// One write of the store: what is written between its start and commit() lands as a whole, or,
// when the scope ends without a commit (a failure), not at all.
class StoreTransaction {
 public:
  explicit StoreTransaction(ProjectStore& store);
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;
  ~StoreTransaction();
  void commit();

 private:
  ProjectStore& store_;
  bool open_ = true;
};

}  // namespace quvrel::engine
