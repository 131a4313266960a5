/*
 * Keeps hand-drawn fonts in a folder, each as an editable JSON drawing and a built TrueType file
 * sharing one id, and registers the built files with Qt's font database for lettering. A build
 * checks the drawing, picks a fresh file family, makes the file in memory, saves the drawing and
 * the font, and then registers it; loadAll repeats only the registering for files already on disk.
 * Ids from callers or file names are checked before they are used to open files. The registrations
 * and the serial counter live in one process-wide registry behind a mutex.
 */
#include "lettering/handfont/hand_font_store.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "core/engine_errors.h"
#include "core/file_path.h"
#include "core/random_hex.h"
#include "lettering/handfont/glyph_set.h"
#include "lettering/handfont/hand_font_builder.h"
#include "lettering/handfont/true_type_file.h"
#include "lettering/text/lettering_fonts.h"

namespace quvrel::engine::handfont {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kFormat = 1;
constexpr const char* kDrawings = "handfonts";
constexpr const char* kFonts = "fonts";
// The most an editor makes, with room to spare: beyond it a drawing is refused, not cut.
constexpr std::size_t kMaxGlyphs = 1024;
constexpr std::size_t kMaxStrokesPerGlyph = 512;
constexpr std::size_t kMaxValuesPerStroke = 200000;
constexpr std::size_t kMaxValues = 8000000;
constexpr std::size_t kMaxNameBytes = 1000;
constexpr std::size_t kMaxCharacterBytes = 64;
constexpr std::size_t kSlugLength = 24;

[[noreturn]] void fail(const char* phrase) { throw EngineError(phrase); }
[[noreturn]] void fail(const char* phrase, const std::string& detail) {
  throw EngineError(std::string(phrase) + ": " + detail);
}

fs::path pathOf(const std::string& utf8) { return fs::u8path(utf8); }
QString qPath(const fs::path& p) {
  const auto s = p.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(s.data()), qsizetype(s.size()));
}

fs::path folderPath(const std::string& folder) {
  checkFilePath(folder);
  return pathOf(folder);
}
fs::path drawingPath(const std::string& folder, const std::string& id) {
  return folderPath(folder) / kDrawings / (id + ".json");
}
fs::path fontPath(const std::string& folder, const std::string& id) {
  return folderPath(folder) / kFonts / (id + ".ttf");
}

// The bytes of a file of the folder, none when it does not exist; never more than kMaxFileBytes.
std::optional<QByteArray> readCapped(const fs::path& path) {
  QFile file(qPath(path));
  if (!file.exists()) return std::nullopt;
  // The size is tested twice: here to refuse a large file before reading it, and again after a
  // read of up to one byte past the limit, in case the file grew in between.
  if (std::size_t(file.size()) > kMaxFileBytes) fail(errors::kHandFontFileTooLarge);
  if (!file.open(QIODevice::ReadOnly)) fail(errors::kCannotReadHandFonts);
  QByteArray bytes = file.read(qint64(kMaxFileBytes) + 1);
  if (std::size_t(bytes.size()) > kMaxFileBytes) fail(errors::kHandFontFileTooLarge);
  return bytes;
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
// the previous file as it was. A folder that could not be created shows up as a failing open,
// which is why ec is not looked at.
void writeAside(const fs::path& path, const QByteArray& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  QSaveFile file(qPath(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    fail(errors::kCannotWriteHandFont);
}

// Reals as their shortest decimal form: 0.1f is stored as 0.1 and read back as the same float.
double shortest(float v) {
  char buffer[32];
  // Widening 0.1f directly would put 0.10000000149011612 in the JSON; going through the text gives
  // the double 0.1. The 32 bytes hold the shortest form of a float with room for the terminating
  // zero.
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, v);
  *done.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

Json drawingJson(const HandFontSpec& fontDrawing) {
  Json glyphs = Json::array();
  for (const HandGlyph& g : fontDrawing.glyphs) {
    Json strokes = Json::array();
    for (const GlyphStroke& s : g.strokes) {
      Json points = Json::array();
      for (float v : s.points) points.push_back(shortest(v));
      strokes.push_back(Json{{"nib", shortest(s.nib)}, {"points", std::move(points)}});
    }
    glyphs.push_back(Json{{"character", g.character}, {"strokes", std::move(strokes)}});
  }
  return Json{{"format", kFormat},
              {"name", fontDrawing.name},
              {"box", Json::array({shortest(fontDrawing.box.value1), shortest(fontDrawing.box.value2), shortest(fontDrawing.box.value3),
                                   shortest(fontDrawing.box.value4)})},
              {"measures", Json::array({shortest(fontDrawing.measure4), shortest(fontDrawing.measure5), shortest(fontDrawing.measure6)})},
              {"glyphs", std::move(glyphs)}};
}

// A missing or non-numeric entry takes the fallback, so a drawing with only some of its measures
// still opens with default values for the rest.
float realAt(const Json& array, std::size_t i, float fallback) {
  if (!array.is_array() || i >= array.size() || !array[i].is_number()) return fallback;
  const double v = array[i].get<double>();
  return std::isfinite(v) ? float(v) : fallback;
}

HandFontSpec drawingOf(const QByteArray& bytes) {
  // With exceptions off, a syntax error gives a discarded value, which is not an object, so the
  // next test also catches broken text and an empty file.
  const Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (!j.is_object()) fail(errors::kDamagedHandFont);
  const auto format = j.find("format");
  if (format == j.end() || !format->is_number_integer()) fail(errors::kDamagedHandFont);
  if (format->get<long long>() > kFormat) fail(errors::kNewerHandFont);
  HandFontSpec fontDrawing;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) fontDrawing.name = it->get<std::string>();
  const Json& box = j.value("box", Json::array());
  fontDrawing.box = {realAt(box, 0, 0.1f), realAt(box, 1, 0.38f), realAt(box, 2, 0.76f), realAt(box, 3, 0.96f)};
  const Json& measures = j.value("measures", Json::array());
  fontDrawing.measure4 = realAt(measures, 0, 0.035f);
  fontDrawing.measure5 = realAt(measures, 1, 0.26f);
  fontDrawing.measure6 = realAt(measures, 2, 0.006f);
  const auto glyphs = j.find("glyphs");
  if (glyphs == j.end() || !glyphs->is_array()) fail(errors::kDamagedHandFont);
  for (const Json& g : *glyphs) {
    // A malformed glyph or stroke is dropped by itself, whereas a missing glyph list makes the
    // whole drawing count as damaged.
    if (!g.is_object() || !g.contains("character") || !g["character"].is_string()) continue;
    HandGlyph glyph;
    glyph.character = g["character"].get<std::string>();
    for (const Json& s : g.value("strokes", Json::array())) {
      if (!s.is_object()) continue;
      GlyphStroke stroke;
      if (auto nib = s.find("nib"); nib != s.end() && nib->is_number()) stroke.nib = nib->get<float>();
      const Json& points = s.value("points", Json::array());
      for (const Json& v : points)
        if (v.is_number() && std::isfinite(v.get<double>())) stroke.points.push_back(v.get<float>());
      // Points are x, y pairs; a left-over x without its y is cut off, so five values become two
      // points.
      if (stroke.points.size() % 2) stroke.points.pop_back();
      if (!(stroke.nib > 0) || !std::isfinite(stroke.nib) || stroke.points.empty()) continue;
      glyph.strokes.push_back(std::move(stroke));
    }
    fontDrawing.glyphs.push_back(std::move(glyph));
  }
  return fontDrawing;
}

bool inked(const HandGlyph& g) {
  return std::any_of(g.strokes.begin(), g.strokes.end(), [](const GlyphStroke& s) { return s.points.size() >= 2; });
}

// The process's own registrations of built fonts for lettering, by id: the family lettering
// shows (the font's name) and the font database's handle.
struct Registration {
  int fontId = -1;
  QString family;
};
// The mutex guards both the map and the counter. It is not recursive, so a function that takes it
// must not be called while it is held.
struct Registry {
  std::mutex mutex;
  std::map<std::string, Registration> fonts;
  int counter = 0;  // the n of the files' "hand-<id>-<n>", raised before every build
};
Registry& registry() {
  // Allocated once and never freed, so it remains usable while other static objects are being
  // destroyed at exit.
  static auto* r = new Registry;
  return *r;
}

// The n of a file family "hand-<id>-<n>", or 0.
int serialOf(const QString& family, const std::string& id) {
  const QString prefix = QStringLiteral("hand-") + QString::fromStdString(id) + QLatin1Char('-');
  if (!family.startsWith(prefix)) return 0;
  bool ok = false;
  // For id "ab" the family "hand-ab-7" gives 7, while "hand-ab-cd-3", which belongs to id "ab-cd",
  // leaves "cd-3" and gives 0.
  const int n = family.mid(prefix.size()).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

// Makes the font file known to lettering under the font's name (another font of that name, or a
// family the system already has, gets a number after it). False when the font system refuses it.
bool registerForLettering(const std::string& id, const std::string& name, const QByteArray& file) {
  if (!lettering_fonts::fontSystemReady()) return false;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  QString base = QString::fromStdString(name).simplified();
  if (base.isEmpty()) base = QString::fromStdString(id);
  const auto mine = r.fonts.find(id);
  auto taken = [&](const QString& family) {
    // The font's own present family counts as free and is tested first, because the database
    // already has it; otherwise a rebuild would move the font from "Anna" to "Anna 2".
    if (mine != r.fonts.end() && mine->second.family.compare(family, Qt::CaseInsensitive) == 0) return false;
    for (const auto& [other, reg] : r.fonts)
      if (other != id && reg.family.compare(family, Qt::CaseInsensitive) == 0) return true;
    return QFontDatabase::hasFamily(family);
  };
  QString family = base;
  // Numbers start at 2, so with "Anna" taken "Anna 2" is tried next; the search ends at 999.
  for (int k = 2; taken(family) && k < 1000; ++k) family = base + QLatin1Char(' ') + QString::number(k);
  truetype::Names names;
  names.family = family;
  names.postScriptName = QStringLiteral("hand-") + QString::fromStdString(id);
  const std::optional<QByteArray> named = truetype::withNames(file, names);
  if (!named) return false;
  // The new font goes in before the old one goes out: the font database would otherwise give the
  // new one the old one's slot, and its face cache would go on answering with the old letters.
  const int fontId = QFontDatabase::addApplicationFontFromData(*named);
  if (mine != r.fonts.end()) {
    QFontDatabase::removeApplicationFont(mine->second.fontId);
    // Under an unchanged name the entry in lettering's list can stay. It goes when the name
    // changed or when the new font was refused, and in the latter case the id ends up with no
    // registration at all.
    if (fontId < 0 || mine->second.family != family) lettering_fonts::removeHandMade(mine->second.family);
    if (fontId < 0) r.fonts.erase(mine);
  }
  if (fontId < 0) return false;
  r.fonts[id] = {fontId, family};
  lettering_fonts::addHandMade(family);
  return true;
}

void unregister(const std::string& id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.fonts.find(id);
  if (it == r.fonts.end()) return;
  QFontDatabase::removeApplicationFont(it->second.fontId);
  lettering_fonts::removeHandMade(it->second.family);
  r.fonts.erase(it);
}

// These names, in any letter case, mean devices on Windows even with an extension, so "nul.json"
// would not be an ordinary file there.
bool isDeviceName(std::string base) {
  std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  static const std::set<std::string> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (plain.count(base)) return true;
  return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
         ((base[3] >= '0' && base[3] <= '9'));
}

std::string slugOf(const std::string& name) {
  // Letters that decomposition leaves whole, such as œ, æ and ß, are spelled out below, and a run
  // of other characters becomes one hyphen: "Anna & Bo" gives "anna-bo".
  const QString decomposed = QString::fromStdString(name).normalized(QString::NormalizationForm_KD);
  std::string slug;
  for (QChar c : decomposed) {
    const char16_t u = c.unicode();
    // Decomposition has split an accented letter into its base and a mark; dropping the mark turns
    // "Élan vital" into "elan-vital".
    if (c.isMark()) continue;
    if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) slug += char(u);
    else if (u >= 'A' && u <= 'Z') slug += char(u - 'A' + 'a');
    else if (u == 0x153 || u == 0x152) slug += "oe";
    else if (u == 0xE6 || u == 0xC6) slug += "ae";
    else if (u == 0xDF) slug += "ss";
    else if (!slug.empty() && slug.back() != '-') slug += '-';
    if (slug.size() >= kSlugLength) break;
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // A name with no Latin letter or digit, such as one in Cyrillic or Chinese, leaves nothing and
  // becomes "font"; the random part of the id tells such fonts apart.
  return slug.empty() ? std::string("font") : slug;
}

}  // namespace

void checkFontId(const std::string& id) {
  if (id.empty() || id.size() > kMaxIdBytes) fail(errors::kInvalidHandFontId);
  for (std::size_t i = 0; i < id.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(id[i]);
    const bool plain = std::isalnum(c) || c == '-' || c == '_';
    // A dot needs a neighbour on each side and may not follow another dot: "a.b" passes, while
    // ".a", "a." and "a..b" do not. Slashes fail both tests, so an id stays a single file name.
    const bool innerDot = c == '.' && i > 0 && i + 1 < id.size() && id[i - 1] != '.';
    if (!plain && !innerDot) fail(errors::kInvalidHandFontId);
  }
  if (isDeviceName(id.substr(0, id.find('.')))) fail(errors::kInvalidHandFontId);
}

std::string newFontId(const std::string& folder, const std::string& name) {
  const std::string slug = slugOf(name);
  std::error_code ec;
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string id = slug + "-" + randomHex(8);
    // Both paths are looked at because a drawing can exist without a font, and a font file without
    // its drawing.
    if (!fs::exists(drawingPath(folder, id), ec) && !fs::exists(fontPath(folder, id), ec)) return id;
  }
  fail(errors::kCannotWriteHandFont);
}

void checkDrawing(const HandFontSpec& fontDrawing) {
  if (fontDrawing.name.size() > kMaxNameBytes) fail(errors::kInvalidHandFontDrawing, "the name is too long");
  if (fontDrawing.glyphs.size() > kMaxGlyphs) fail(errors::kInvalidHandFontDrawing, "too many glyphs");
  const float measures[] = {fontDrawing.box.value1, fontDrawing.box.value2, fontDrawing.box.value3, fontDrawing.box.value4,
                            fontDrawing.measure4,   fontDrawing.measure5,   fontDrawing.measure6};
  for (float v : measures)
    if (!std::isfinite(v)) fail(errors::kInvalidHandFontDrawing, "a measure is not a number");
  std::size_t values = 0;
  for (const HandGlyph& g : fontDrawing.glyphs) {
    if (g.character.empty() || g.character.size() > kMaxCharacterBytes)
      fail(errors::kInvalidHandFontDrawing, "a glyph has no character");
    if (g.strokes.size() > kMaxStrokesPerGlyph) fail(errors::kInvalidHandFontDrawing, "too many strokes");
    for (const GlyphStroke& s : g.strokes) {
      if (!std::isfinite(s.nib) || !(s.nib > 0) || s.nib > 1)
        fail(errors::kInvalidHandFontDrawing, "a nib width is out of range");
      if (s.points.size() > kMaxValuesPerStroke || (values += s.points.size()) > kMaxValues)
        fail(errors::kInvalidHandFontDrawing, "too many points");
      // The bound of 100 em is wider than what a font file can hold; the builder later clamps the
      // outline to 7.5 em either way.
      for (float v : s.points)
        if (!std::isfinite(v) || std::abs(v) > 100) fail(errors::kInvalidHandFontDrawing, "a point is out of range");
    }
  }
}

std::vector<HandFontEntry> listFonts(const std::string& folder) {
  const fs::path dir = folderPath(folder) / kDrawings;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return {};
  std::vector<HandFontEntry> out;
  fs::directory_iterator it(dir, ec);
  if (ec) fail(errors::kCannotReadHandFonts);
  for (const fs::directory_entry& e : it) {
    if (e.path().extension() != ".json") continue;
    const std::string id = e.path().stem().string();
    try {
      checkFontId(id);
    } catch (const EngineError&) {
      continue;  // not one of ours
    }
    HandFontEntry entry;
    entry.id = id;
    entry.built = fs::exists(fontPath(folder, id), ec);
    try {
      // A file that vanished since the listing reads as empty bytes, fails to parse and ends in
      // the handler below, like a damaged one.
      const HandFontSpec fontDrawing = drawingOf(readCapped(e.path()).value_or(QByteArray()));
      entry.name = fontDrawing.name;
      std::set<std::string> seen;
      for (const HandGlyph& g : fontDrawing.glyphs)
        if (inked(g) && seen.insert(g.character).second) {
          ++entry.written;
          entry.text4 += g.character;
        }
    } catch (const EngineError&) {
      // Listed under its id, so that it can still be deleted; opening it says what is wrong.
      entry.name = id;
    }
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(), [](const HandFontEntry& a, const HandFontEntry& b) {
    const int byName = QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive);
    // Names equal apart from case are ordered by id, so the result does not depend on how the
    // directory lists its files.
    return byName != 0 ? byName < 0 : a.id < b.id;
  });
  return out;
}

HandFontSpec readDrawing(const std::string& folder, const std::string& id) {
  checkFontId(id);
  const std::optional<QByteArray> bytes = readCapped(drawingPath(folder, id));
  if (!bytes) fail(errors::kNoSuchHandFont);
  return drawingOf(*bytes);
}

void saveDrawing(const std::string& folder, const std::string& id, const HandFontSpec& fontDrawing) {
  checkFontId(id);
  // The check comes before serialising because JSON has no way to write NaN or infinity.
  checkDrawing(fontDrawing);
  const std::string text = drawingJson(fontDrawing).dump();
  writeAside(drawingPath(folder, id), QByteArray(text.data(), qsizetype(text.size())));
}

HandFontSaveResult buildFont(const std::string& folder, const std::string& id, const HandFontSpec& fontDrawing) {
  checkFontId(id);
  checkDrawing(fontDrawing);
  // saveDrawing accepts a drawing without ink; a build needs at least one inked glyph.
  if (std::none_of(fontDrawing.glyphs.begin(), fontDrawing.glyphs.end(), inked)) fail(errors::kHandFontWithoutLetters);
  const fs::path target = fontPath(folder, id);
  // A family never used before in this run, nor by the file being replaced (which the
  // application may have loaded already).
  int serial = 0;
  {
    std::optional<QByteArray> old;
    try {
      old = readCapped(target);
    } catch (const EngineError&) {
    }
    const int before = old ? serialOf(truetype::familyOf(*old).value_or(QString()), id) : 0;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // With the counter at 3 and the old file at "hand-x-7" this gives 8; with no old file it gives
    // 4. Each build takes its number under the lock, so the building itself can run without it.
    r.counter = std::max(r.counter, before) + 1;
    serial = r.counter;
  }
  const QString family = QStringLiteral("hand-%1-%2").arg(QString::fromStdString(id)).arg(serial);
  const BuiltFont built = makeFontFile(fontDrawing, family);
  // The drawing goes first, so if writing the font fails the strokes are already on disk.
  saveDrawing(folder, id, fontDrawing);
  writeAside(target, built.file);
  // The result is not looked at: without a font system the files are still written and the build
  // still succeeds.
  registerForLettering(id, fontDrawing.name, built.file);
  // The returned family is the one inside the file on disk, not the name lettering shows, which
  // letteringFamilyOf gives.
  return {fontDrawing.name, family.toStdString(), built.missing};
}

void deleteFont(const std::string& folder, const std::string& id) {
  checkFontId(id);
  const fs::path drawing = drawingPath(folder, id), font = fontPath(folder, id);
  std::error_code ec;
  // Removing a file that is not there is no error, so a font never built can be deleted. If the
  // drawing then cannot be removed, the font is still listed and deleting can be tried again; the
  // registration goes only after both files.
  fs::remove(font, ec);
  if (ec) fail(errors::kCannotWriteHandFont);
  fs::remove(drawing, ec);
  if (ec) fail(errors::kCannotWriteHandFont);
  unregister(id);
}

std::vector<std::string> loadAll(const std::string& folder) {
  const fs::path dir = folderPath(folder) / kFonts;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return {};
  std::vector<std::string> ids;
  fs::directory_iterator it(dir, ec);
  if (ec) fail(errors::kCannotReadHandFonts);
  for (const fs::directory_entry& e : it) {
    if (e.path().extension() != ".ttf") continue;
    const std::string id = e.path().stem().string();
    try {
      checkFontId(id);
      ids.push_back(id);
    } catch (const EngineError&) {
    }
  }
  // Directory order is unspecified; sorting makes fonts that share a name receive their numbers in
  // the same order at each start.
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> families;
  for (const std::string& id : ids) {
    try {
      const std::optional<QByteArray> file = readCapped(fontPath(folder, id));
      if (!file) continue;
      const std::optional<QString> inFile = truetype::familyOf(*file);
      if (!inFile) continue;
      // The id serves as the name when the drawing is missing or damaged, so a built font still
      // loads without it.
      std::string name = id;
      try {
        name = readDrawing(folder, id).name;
      } catch (const EngineError&) {
      }
      {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        // A later build thus gets a number above those seen here. The block ends the lock before
        // registerForLettering, which takes the same mutex and would otherwise deadlock.
        r.counter = std::max(r.counter, serialOf(*inFile, id));
      }
      if (registerForLettering(id, name, *file))
        if (auto family = letteringFamilyOf(id)) families.push_back(family->toStdString());
    } catch (const EngineError&) {
      // An unreadable font stays out of lettering; the others load.
    }
  }
  return families;
}

std::optional<QString> letteringFamilyOf(const std::string& id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.fonts.find(id);
  if (it == r.fonts.end()) return std::nullopt;
  // The family is copied while the lock is held, so a later rebuild or deletion does not touch the
  // caller's string.
  return it->second.family;
}

}  // namespace quvrel::engine::handfont
