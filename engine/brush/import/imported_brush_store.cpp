/*
 * Keeps imported brush sets on disk, each in a folder under "brushes" with a set.json and a PNG
 * per tip, and mirrors them in a registry in memory keyed by brush id. A change runs under the
 * store's lock: the description is loaded, altered and saved, then the set's registry entries are
 * replaced. Lookups by brush id take only the registry's lock and never search the folder, so a
 * set must have been listed, imported or changed in this process before its brushes are found.
 * Tips are read from disk at the first lookup.
 */
#include "brush/import/imported_brush_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/engine_errors.h"
#include "core/file_path.h"
#include "core/random_hex.h"

namespace quvrel::engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kSetFile = "set.json";
constexpr std::size_t kMaxSetFileBytes = 16u * 1024 * 1024;
constexpr std::size_t kMaxLogBytes = 64 * 1024;

// Held over a whole load, change and save, so two changes in this process cannot overwrite each
// other. Where both locks are taken, this one comes before registryMutex.
std::mutex& storeMutex() {
  static std::mutex m;
  return m;
}

fs::path pathOf(const std::string& utf8) { return fs::u8path(utf8); }
std::string utf8Of(const fs::path& p) {
  const auto s = p.u8string();
  return std::string(s.begin(), s.end());
}

fs::path brushesDir(const std::string& folder) {
  checkFilePath(folder);
  return pathOf(folder) / "brushes";
}

[[noreturn]] void storeFailure(const std::string& detail) { brushFileError(errors::kBrushFileIo, detail); }

void writeAtomically(const fs::path& path, const QByteArray& bytes) {
  QSaveFile file(QString::fromStdString(utf8Of(path)));
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failure at any of
  // these steps leaves the old file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    storeFailure("cannot write the brushes folder");
}

// Writes a file of a set that is still being built: the set's folder is renamed into place only
// once all its files are on disk (syncAll), so each file needs no atomic save of its own.
void writeBuilding(const fs::path& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(utf8Of(path)));
  // The flush hands QFile's own buffer to the system; syncAll opens the file anew and can only
  // sync what has got that far.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
    storeFailure("cannot write the brushes folder");
}

// Makes the files durable, several at a time: the disk's flushes overlap, where one after the
// other a set of hundreds of tips waited for each.
void syncAll(const std::vector<fs::path>& paths) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    // Each worker claims the next index by the atomic increment, so no index is taken twice; one
    // failure stops the rest from starting on more files.
    for (std::size_t i = next++; i < paths.size() && !failed; i = next++) {
      const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
      const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
      if (fd >= 0) ::close(fd);
      if (!synced) failed = true;
    }
  };
  // The calling thread works too: 7 files get no helper, 20 get 2, and 100 would give 12 but stop
  // at 7, eight workers in all.
  const std::size_t helpers = std::min<std::size_t>(7, paths.size() / 8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failed) storeFailure("cannot write the brushes folder");
}

float finiteIn(const Json& j, const char* key, float fallback, float lo, float hi) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  // The clamp is done in double, before narrowing: a spacing of 50 with a limit of 10 gives 10,
  // while a missing or non-finite value gives the fallback.
  return std::isfinite(v) ? float(std::clamp(v, double(lo), double(hi))) : fallback;
}

Json toJson(const StoredSet& set) {
  Json brushes = Json::array();
  for (const StoredBrush& b : set.brushes) {
    brushes.push_back(Json{{"key", b.key}, {"name", b.name}, {"size", b.size}, {"spacing", b.spacing},
                           {"hardness", b.hardness}, {"angle", b.angle}, {"roundness", b.roundness},
                           {"stamp", b.stamp}, {"tip", b.hasTip}, {"notes", b.notes}});
  }
  // The id is left out, since the folder's name carries it. readSet looks up these same keys and
  // accepts only format 1, so both must change together.
  return Json{{"format", 1}, {"name", set.name}, {"source", set.source}, {"note", set.note}, {"brushes", brushes}};
}

std::string textIn(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) throw std::runtime_error(std::string("no ") + key);
  return cleanName(it->get<std::string>());
}

// Reads a set's description; throws std::exception for anything amiss.
StoredSet readSet(const fs::path& dir, const std::string& id) {
  QFile file(QString::fromStdString(utf8Of(dir / kSetFile)));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("its description cannot be read");
  if (std::size_t(file.size()) > kMaxSetFileBytes) throw std::runtime_error("its description is too large");
  const QByteArray bytes = file.readAll();
  const Json j = Json::parse(bytes.begin(), bytes.end());
  if (!j.is_object() || j.value("format", 0) != 1) throw std::runtime_error("its description is not one");
  StoredSet set;
  set.id = id;
  set.name = textIn(j, "name");
  set.source = textIn(j, "source");
  if (auto n = j.find("note"); n != j.end() && n->is_string()) set.note = cleanName(n->get<std::string>());
  const auto brushes = j.find("brushes");
  if (brushes == j.end() || !brushes->is_array()) throw std::runtime_error("it lists no brushes");
  for (const Json& b : *brushes) {
    if (!b.is_object()) throw std::runtime_error("a brush is not described");
    StoredBrush brush;
    brush.key = textIn(b, "key");
    importedbrushes::checkToken(brush.key);
    brush.name = textIn(b, "name");
    brush.size = finiteIn(b, "size", 30, 1, float(brushfile::kMaxTipSide));
    brush.spacing = finiteIn(b, "spacing", 0.25f, 0.01f, 10);
    brush.hardness = finiteIn(b, "hardness", 1, 0, 1);
    brush.angle = finiteIn(b, "angle", 0, -360, 360);
    brush.roundness = finiteIn(b, "roundness", 1, 0.01f, 1);
    brush.stamp = b.value("stamp", false);
    brush.hasTip = b.value("tip", false);
    if (auto notes = b.find("notes"); notes != b.end() && notes->is_array())
      for (const Json& n : *notes)
        if (n.is_string()) addNote(brush.notes, cleanName(n.get<std::string>()));
    // A key is all that tells the brushes of a set apart: two alike would share one registry entry
    // and one tip file.
    if (std::any_of(set.brushes.begin(), set.brushes.end(), [&](const StoredBrush& o) { return o.key == brush.key; }))
      throw std::runtime_error("two brushes share a key");
    set.brushes.push_back(std::move(brush));
  }
  return set;
}

void journalSkipped(const fs::path& dir, const std::string& entry, const std::string& why) {
  const fs::path log = dir / "skipped.log";
  QFile file(QString::fromStdString(utf8Of(log)));
  const bool tooLong = file.exists() && std::size_t(file.size()) > kMaxLogBytes;
  if (!file.open(tooLong ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append)) return;
  const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QStringLiteral(" ") +
                       QString::fromStdString(entry) + QStringLiteral(": ") + QString::fromStdString(why) +
                       QStringLiteral("\n");
  file.write(line.toUtf8());
}

std::shared_ptr<const TipImage> readTipFile(const fs::path& path) {
  QImageReader reader(QString::fromStdString(utf8Of(path)), "png");
  // The size is asked for before decoding, so a picture above 1024 px a side is refused without
  // being decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > 2 * brushfile::kKeptTipSide || size.height() > 2 * brushfile::kKeptTipSide)
    return nullptr;
  QImage image;
  if (!reader.read(&image)) return nullptr;
  image = image.convertToFormat(QImage::Format_Grayscale8);
  auto tip = std::make_shared<TipImage>();
  tip->width = image.width();
  tip->height = image.height();
  tip->coverage.resize(std::size_t(tip->width) * tip->height);
  // QImage pads its rows to 4 bytes while coverage has no padding: a width of 5 takes 8 bytes
  // there and 5 here, so rows are copied one by one.
  for (int y = 0; y < image.height(); ++y)
    std::copy_n(image.constScanLine(y), image.width(), tip->coverage.data() + std::size_t(y) * tip->width);
  return tip->valid() ? tip : nullptr;
}

QByteArray tipPng(const TipImage& tip) {
  QImage image(tip.width, tip.height, QImage::Format_Grayscale8);
  for (int y = 0; y < tip.height; ++y)
    std::copy_n(tip.coverage.data() + std::size_t(y) * tip.width, tip.width, image.scanLine(y));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 80 is zlib's fastest level: a tip is written once and read back once per session,
  // so encoding time counts more than a few kilobytes.
  image.save(&buffer, "png", 80);
  return bytes;
}

// What the brush engines know of the listed sets, by brush id.
struct Registered {
  StoredBrush brush;
  fs::path tipPath;
  std::shared_ptr<const TipImage> tip;
  // Told apart from a null tip, so that a brush with no tip, or with one that failed to load, is
  // not tried again at each use.
  bool tipRead = false;
};

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
// std::less<> lets find take a string_view without building a string. Sorted keys keep the brushes
// of a set side by side, which forgetSet needs.
std::map<std::string, Registered, std::less<>>& registry() {
  static std::map<std::string, Registered, std::less<>> r;
  return r;
}

// The caller must hold registryMutex. The colon closing the prefix keeps set "ab" from matching
// the brushes of "abc".
void forgetSet(const std::string& setId) {
  const std::string prefix = "imp:" + setId + ":";
  auto& r = registry();
  for (auto it = r.lower_bound(prefix); it != r.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
    it = r.erase(it);
}

void registerSet(const fs::path& dir, const StoredSet& set) {
  std::lock_guard lock(registryMutex());
  // Old entries go first so that deleted brushes vanish with them; the new ones start with no tip
  // read, so the next use loads it again.
  forgetSet(set.id);
  for (const StoredBrush& b : set.brushes)
    registry()[importedBrushId(set.id, b.key)] = Registered{b, b.hasTip ? dir / (b.key + ".png") : fs::path(), nullptr, false};
}

void unregisterSet(const std::string& setId) {
  std::lock_guard lock(registryMutex());
  forgetSet(setId);
}

fs::path setDir(const std::string& folder, const std::string& setId) {
  // The token check comes before the join, so an id such as ".." cannot lead out of the brushes
  // folder; the dot-named working folders cannot be reached either.
  importedbrushes::checkToken(setId);
  const fs::path dir = brushesDir(folder) / setId;
  std::error_code error;
  if (fs::is_symlink(dir, error) || !fs::is_directory(dir, error))
    brushFileError(errors::kBrushFileCorrupt, "no such brush set");
  return dir;
}

StoredSet loadSet(const fs::path& dir, const std::string& setId) {
  try {
    return readSet(dir, setId);
  } catch (const std::exception&) {
    // One message stands for all causes here; list calls readSet itself to log the exact one.
    brushFileError(errors::kBrushFileCorrupt, "the brush set cannot be read");
  }
}

void saveSet(const fs::path& dir, const StoredSet& set) {
  const std::string text = toJson(set).dump(2);
  writeAtomically(dir / kSetFile, QByteArray(text.data(), qsizetype(text.size())));
}

// The reference points into set.brushes and lasts only until that vector changes.
StoredBrush& brushIn(StoredSet& set, const std::string& key) {
  importedbrushes::checkToken(key);
  for (StoredBrush& b : set.brushes)
    if (b.key == key) return b;
  brushFileError(errors::kBrushFileCorrupt, "no such brush in the set");
}

std::string shownName(const std::string& name) {
  std::string clean = cleanName(name);
  if (clean.empty()) brushFileError(errors::kBrushFileEmpty, "the name is blank");
  return clean;
}

// Changes one stored set under the store's lock, saves it and tells the brush engines.
template <typename Change>
void changeSet(const std::string& folder, const std::string& setId, Change change) {
  std::lock_guard lock(storeMutex());
  const fs::path dir = setDir(folder, setId);
  StoredSet set = loadSet(dir, setId);
  change(set);
  // Saved before it is registered: if the save throws, the registry does not get ahead of the file
  // on disk.
  saveSet(dir, set);
  registerSet(dir, set);
}

}  // namespace

std::string importedBrushId(const std::string& setId, const std::string& key) { return "imp:" + setId + ":" + key; }

ExternalBrush externalBrushOf(const ReadBrush& b, bool stamp) {
  ExternalBrush e;
  // The store keeps sizes up to 8192 px, but the brush handed out has at most 1000: a diameter of
  // 2500 becomes 1000 here. The angle passes as it is.
  e.style.size = std::clamp(b.diameter, 1.0f, 1000.0f);
  e.style.hardness = std::clamp(b.hardness, 0.0f, 1.0f);
  e.style.spacing = std::clamp(b.spacing, 0.02f, 10.0f);
  e.style.roundness = std::clamp(b.roundness, 0.01f, 1.0f);
  e.style.angle = b.angle;
  e.tip = b.tip;
  e.stamp = stamp;
  return e;
}

namespace importedbrushes {

// Accepts 1 to 64 ASCII letters, digits, "-" or "_". With no dot, slash or colon, a token can
// serve as a folder name, a file name and a part of a brush id.
void checkToken(const std::string& token) {
  const bool plain = !token.empty() && token.size() <= 64 && std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (!plain) brushFileError(errors::kBrushFileCorrupt, "invalid id");
}

std::vector<StoredSet> list(const std::string& folder) {
  std::lock_guard lock(storeMutex());
  std::vector<StoredSet> sets;
  fs::path dir;
  try {
    dir = brushesDir(folder);
  } catch (const EngineError&) {
    return sets;
  }
  std::error_code error;
  if (!fs::is_directory(dir, error)) return sets;
  {
    // The listing is what the brush engines know from now on.
    std::lock_guard registered(registryMutex());
    registry().clear();
  }
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = utf8Of(it->path().filename());
    std::error_code e;
    // Names with a leading dot include sets being built or deleted; plain files such as
    // skipped.log are passed over too.
    if (!it->is_directory(e) || name.starts_with(".")) continue;
    try {
      if (it->is_symlink(e)) throw std::runtime_error("it is a link");
      checkToken(name);
      StoredSet set = readSet(it->path(), name);
      registerSet(it->path(), set);
      sets.push_back(std::move(set));
    } catch (const std::exception& failure) {
      // An unreadable set never stops the others; what went wrong is kept beside them.
      journalSkipped(dir, name, failure.what());
    }
  }
  std::sort(sets.begin(), sets.end(), [](const StoredSet& a, const StoredSet& b) {
    return a.name != b.name ? a.name < b.name : a.id < b.id;
  });
  return sets;
}

StoredSet importSet(const std::string& folder, const std::string& name, const std::string& source,
                    const std::vector<const ReadBrush*>& brushes) {
  std::lock_guard lock(storeMutex());
  const fs::path dir = brushesDir(folder);
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) storeFailure("cannot make the brushes folder");
  StoredSet set;
  set.name = shownName(name);
  set.source = source;
  do set.id = randomHex(16);
  while (fs::exists(dir / set.id, error));
  // The set is built in a folder of its own and renamed into place: it appears whole or not at all.
  const fs::path building = dir / ("." + set.id);
  fs::create_directory(building, error);
  if (error) storeFailure("cannot write the brushes folder");
  try {
    std::vector<fs::path> tipFiles;
    for (const ReadBrush* b : brushes) {
      StoredBrush stored;
      // Keys follow the place at import: b1, b2, b3. They are not renumbered, so deleting b2
      // leaves b1 and b3.
      stored.key = "b" + std::to_string(set.brushes.size() + 1);
      stored.name = cleanName(b->name);
      if (stored.name.empty()) stored.name = set.name + " " + std::to_string(set.brushes.size() + 1);
      stored.size = std::clamp(b->diameter, 1.0f, float(brushfile::kMaxTipSide));
      stored.spacing = b->spacing;
      stored.hardness = b->hardness;
      stored.angle = b->angle;
      stored.roundness = b->roundness;
      stored.notes = b->notes;
      if (b->tip && b->tip->valid()) {
        tipFiles.push_back(building / (stored.key + ".png"));
        writeBuilding(tipFiles.back(), tipPng(*b->tip));
        stored.hasTip = true;
      }
      set.brushes.push_back(std::move(stored));
    }
    // Tips are synced before the description is written, and the rename comes last. Both paths lie
    // in the same folder, so no files have to be copied.
    syncAll(tipFiles);
    saveSet(building, set);
    fs::rename(building, dir / set.id, error);
    if (error) storeFailure("cannot write the brushes folder");
  } catch (...) {
    // The error code keeps a failed clean-up from replacing the exception being passed on; what
    // remains has a dot name and is not listed.
    fs::remove_all(building, error);
    throw;
  }
  // The final folder is given, not the building one, as tip paths are made from it and used later.
  registerSet(dir / set.id, set);
  return set;
}

void deleteBrush(const std::string& folder, const std::string& setId, const std::string& key) {
  changeSet(folder, setId, [&](StoredSet& set) {
    // Called for its checks: it throws on a malformed or unknown key, and so before the key is
    // used in a path below.
    brushIn(set, key);
    std::erase_if(set.brushes, [&](const StoredBrush& b) { return b.key == key; });
  });
  std::error_code error;
  // Removed only after the saved description has stopped naming it; a file that cannot be removed
  // just stays unused.
  fs::remove(brushesDir(folder) / setId / (key + ".png"), error);
}

void deleteSet(const std::string& folder, const std::string& setId) {
  std::lock_guard lock(storeMutex());
  const fs::path dir = setDir(folder, setId);
  // Renamed aside first, so that a set half deleted is never listed.
  const fs::path going = brushesDir(folder) / (".deleted-" + setId + "-" + randomHex(6));
  std::error_code error;
  fs::rename(dir, going, error);
  if (error) storeFailure("cannot change the brushes folder");
  // Only after the rename has worked, so a set that could not be deleted keeps its entries.
  unregisterSet(setId);
  fs::remove_all(going, error);
}

void renameBrush(const std::string& folder, const std::string& setId, const std::string& key, const std::string& name) {
  // A blank name is refused before the lock is taken or the set is read.
  const std::string shown = shownName(name);
  changeSet(folder, setId, [&](StoredSet& set) { brushIn(set, key).name = shown; });
}

void renameSet(const std::string& folder, const std::string& setId, const std::string& name) {
  const std::string shown = shownName(name);
  changeSet(folder, setId, [&](StoredSet& set) { set.name = shown; });
}

void setStamp(const std::string& folder, const std::string& setId, const std::string& key, bool stamp) {
  changeSet(folder, setId, [&](StoredSet& set) { brushIn(set, key).stamp = stamp; });
}

std::optional<ExternalBrush> importedBrush(std::string_view id) {
  if (!id.starts_with("imp:")) return std::nullopt;
  std::lock_guard lock(registryMutex());
  auto it = registry().find(id);
  if (it == registry().end()) return std::nullopt;
  Registered& r = it->second;
  if (!r.tipRead) {
    // Set before the attempt, so a failed read is not repeated. The registry lock is held while
    // the PNG is decoded, so other lookups wait.
    r.tipRead = true;
    if (!r.tipPath.empty()) r.tip = readTipFile(r.tipPath);
  }
  ReadBrush read;
  read.diameter = r.brush.size;
  read.spacing = r.brush.spacing;
  read.hardness = r.brush.hardness;
  read.angle = r.brush.angle;
  read.roundness = r.brush.roundness;
  read.tip = r.tip;
  return externalBrushOf(read, r.brush.stamp);
}

std::optional<BrushSettings> importedBrushDefaults(std::string_view id) {
  std::optional<ExternalBrush> brush = importedBrush(id);
  if (!brush) return std::nullopt;
  BrushSettings s = defaultBrushSettings();
  s.brush = std::string(id);
  s.size = brush->style.size;
  s.opacity = brush->style.opacity;
  return s;
}

ExternalBrushSource importedBrushSource() {
  // The registry is asked at each call, so sets changed later are seen without a new source.
  return [](std::string_view id) { return importedBrush(id); };
}

}  // namespace importedbrushes

}  // namespace quvrel::engine
