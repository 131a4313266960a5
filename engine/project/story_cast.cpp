/*
 * Keeps a project's cast, its story lines and the cast's pictures in memory, from loading through
 * edits to saving. readText fills the lists from the stored text; edits change them, put new
 * pictures in newSheets_ and note stored ones to delete in removedSheets_. changed() and
 * writeChanges() compare text() with savedText_, the text last read or saved, to tell whether it
 * must be written. A save is writeChanges, then rememberSaved once the write has landed. Entries
 * and lines draw ids from one counter, pictures from another. Two free functions check and encode
 * the pictures as PNG.
 */
#include "project/story_cast.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "core/engine_errors.h"
#include "project/project_store.h"

namespace quvrel::engine {

using Json = nlohmann::json;

namespace {

// Also the meta key writeChanges stores the text under: it is part of the file's layout, not just
// an error label.
constexpr const char* kRecord = "cast";
constexpr std::int32_t kNoFace = -1;

std::uint64_t nowMicros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// Limits count UTF-16 units, as the application's fields do.
bool withinLength(const std::string& s, std::uint32_t limit) {
  // UTF-8 takes at least as many bytes as UTF-16 takes units, so a text short enough in bytes
  // passes without conversion. At a limit of 100, a hundred "é" are 200 bytes but 100 units and
  // pass at the second test.
  return s.size() <= limit || static_cast<std::uint32_t>(QString::fromUtf8(s).size()) <= limit;
}

// A key that stays with an entry or a line wherever it travels.
std::string freshKey() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key(32, '0');
  for (int half = 0; half < 2; ++half) {
    std::uint64_t bits = random();
    for (int i = 0; i < 16; ++i, bits >>= 4) key[static_cast<std::size_t>(half * 16 + i)] = kHex[bits & 15];
  }
  return key;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

template <typename T>
T readNumber(const Json& j, const char* key) {
  // No fallback here: a missing key throws, and readText turns that into damage. Reals are
  // refused, even 3.0.
  const Json& v = j.at(key);
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (!std::in_range<T>(n)) damagedProject(kRecord);
    return static_cast<T>(n);
  }
  if (!v.is_number_integer()) damagedProject(kRecord);
  const auto n = v.get<std::int64_t>();
  if (!std::in_range<T>(n)) damagedProject(kRecord);
  return static_cast<T>(n);
}

std::string textField(const Json& j, const char* key, std::uint32_t limit) {
  const Json& v = j.at(key);
  if (!v.is_string()) damagedProject(kRecord);
  std::string s = v.get<std::string>();
  if (!withinLength(s, limit)) damagedProject(kRecord);
  return s;
}

}  // namespace

// Searches from the front. The pointer leads into entries_ and is good only until the vector next
// changes.
const CastEntry* StoryCast::entry(std::uint64_t id) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CastEntry& e) { return e.id == id; });
  return it == entries_.end() ? nullptr : &*it;
}

CastEntry* StoryCast::findEntry(std::uint64_t id) { return const_cast<CastEntry*>(entry(id)); }

StoryLine* StoryCast::findLine(std::uint64_t id) {
  const auto it = std::find_if(lines_.begin(), lines_.end(), [&](const StoryLine& l) { return l.id == id; });
  return it == lines_.end() ? nullptr : &*it;
}

// The checks precede the first change, so a refused entry uses up no id. Where this throws,
// updateEntry returns false.
std::uint64_t StoryCast::addEntry(const std::string& kind, const std::string& name, const std::string& notes) {
  if (!withinLength(kind, kMaxKindLength)) throw EngineError(errors::kCastKindTooLong);
  if (!withinLength(name, kMaxNameLength)) throw EngineError(errors::kCastNameTooLong);
  if (!withinLength(notes, kMaxNotesLength)) throw EngineError(errors::kCastNotesTooLong);
  if (entries_.size() >= kMaxEntries) throw EngineError(errors::kCastFull);
  CastEntry e;
  e.id = newId();
  e.key = freshKey();
  e.kind = kind.empty() ? "character" : kind;
  e.name = name;
  e.text5 = notes;
  e.value8 = kNoFace;
  e.value9 = e.value10 = nowMicros();
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

// An argument left unset keeps its field. The checks come before the first assignment, so a
// refusal changes nothing; an empty kind is refused, an empty name or note is not.
bool StoryCast::updateEntry(std::uint64_t id, const std::optional<std::string>& kind,
                            const std::optional<std::string>& name, const std::optional<std::string>& notes,
                            std::optional<std::int32_t> facePosition) {
  CastEntry* e = findEntry(id);
  if (!e) return false;
  if ((kind && (kind->empty() || !withinLength(*kind, kMaxKindLength))) ||
      (name && !withinLength(*name, kMaxNameLength)) || (notes && !withinLength(*notes, kMaxNotesLength)))
    return false;
  if (facePosition && *facePosition >= static_cast<std::int32_t>(e->pictures.size())) return false;
  if (kind) e->kind = *kind;
  if (name) e->name = *name;
  if (notes) e->text5 = *notes;
  // A position comes in but a sheet id is kept, so the face holds when other sheets are removed:
  // with pictures {4, 9}, position 1 stores 9 and position 2 was refused above. A negative
  // position clears the face.
  if (facePosition)
    e->value8 = *facePosition < 0 ? kNoFace : static_cast<std::int32_t>(e->pictures[static_cast<std::size_t>(*facePosition)]);
  e->value10 = nowMicros();
  return true;
}

bool StoryCast::deleteEntry(std::uint64_t id) {
  const CastEntry* e = entry(id);
  if (!e) return false;
  for (std::uint32_t sheet : e->pictures) {
    // erase() finds a sheet that was not saved yet, and dropping its bytes is enough; any other is
    // taken to be in the store, where the next save must delete it.
    if (!newSheets_.erase(sheet)) removedSheets_.insert(sheet);
  }
  // e points into the vector and must not be used after this.
  entries_.erase(entries_.begin() + (e - entries_.data()));
  for (StoryLine& l : lines_)
    if (l.speaker == id) l.speaker = 0;
  return true;
}

// position is the index the entry ends up at, because it is taken out before it is put back: in
// [A, B, C, D], moving A to 2 gives [B, C, A, D].
bool StoryCast::moveEntry(std::uint64_t id, std::int32_t position) {
  const CastEntry* e = entry(id);
  if (!e || position < 0 || position >= static_cast<std::int32_t>(entries_.size())) return false;
  const auto from = e - entries_.data();
  CastEntry moved = std::move(entries_[static_cast<std::size_t>(from)]);
  entries_.erase(entries_.begin() + from);
  entries_.insert(entries_.begin() + position, std::move(moved));
  return true;
}

void StoryCast::checkSheetRoom(std::uint64_t entryId) const {
  const CastEntry* e = entry(entryId);
  if (!e) throw EngineError("unknown cast entry");
  if (e->pictures.size() >= kMaxSheets) throw EngineError(errors::kCastEntrySheetsFull);
}

std::uint32_t StoryCast::addSheet(std::uint64_t entryId, std::vector<std::uint8_t> png) {
  checkSheetRoom(entryId);
  CastEntry* e = findEntry(entryId);
  // Removing a sheet does not free its id, so no id is both new and awaiting deletion.
  const std::uint32_t id = nextSheet_++;
  // Held in memory until a save writes it. The bytes are constant and shared, so copying the map
  // copies pointers, not pictures.
  newSheets_[id] = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
  e->pictures.push_back(id);
  e->value10 = nowMicros();
  return id;
}

bool StoryCast::removeSheet(std::uint64_t entryId, std::uint32_t sheetId) {
  CastEntry* e = findEntry(entryId);
  if (!e) return false;
  const auto it = std::find(e->pictures.begin(), e->pictures.end(), sheetId);
  if (it == e->pictures.end()) return false;
  e->pictures.erase(it);
  if (e->value8 == static_cast<std::int32_t>(sheetId)) e->value8 = kNoFace;
  if (!newSheets_.erase(sheetId)) removedSheets_.insert(sheetId);
  e->value10 = nowMicros();
  return true;
}

std::optional<std::vector<std::uint8_t>> StoryCast::sheet(std::uint64_t entryId, std::uint32_t sheetId,
                                                          const ProjectStore& store) const {
  const CastEntry* e = entry(entryId);
  if (!e || std::find(e->pictures.begin(), e->pictures.end(), sheetId) == e->pictures.end()) return std::nullopt;
  // Unsaved sheets have no row in the store yet, so memory is asked first.
  if (const auto it = newSheets_.find(sheetId); it != newSheets_.end()) return *it->second;
  const std::optional<QByteArray> stored = store.castSheet(sheetId, kMaxSheetBytes);
  if (!stored) return std::nullopt;
  return std::vector<std::uint8_t>(stored->begin(), stored->end());
}

bool StoryCast::hasUid(const std::string& uid) const {
  return !uid.empty() && std::any_of(entries_.begin(), entries_.end(), [&](const CastEntry& e) { return e.key == uid; });
}

// Takes in entries under new ids and returns the tally: second counts those already here, third
// those for which there was no room. Entries added earlier in the loop are seen by hasUid, so a
// uid repeated within one batch is taken once.
CastImportCounts StoryCast::addCopies(std::vector<EntryCopy> copies) {
  CastImportCounts counts;
  for (EntryCopy& copy : copies) {
    const CastEntry& from = copy.entry;
    if (hasUid(from.key)) {
      ++counts.second;
      continue;
    }
    if (entries_.size() >= kMaxEntries) {
      ++counts.third;
      continue;
    }
    CastEntry e;
    e.id = newId();
    // The uid travels with the entry, so that a later import knows it is here.
    e.key = from.key.empty() ? freshKey() : from.key;
    e.kind = from.kind.empty() ? "character" : from.kind;
    e.name = from.name;
    e.text5 = from.text5;
    e.value8 = kNoFace;
    e.value9 = e.value10 = nowMicros();
    for (auto& [albumSheet, png] : copy.sheets) {
      if (e.pictures.size() >= kMaxSheets) break;
      const std::uint32_t id = nextSheet_++;
      newSheets_[id] = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
      e.pictures.push_back(id);
      // The sheet gets a new id, so the face is translated with it: source sheets 5 and 7 with
      // face 7, at a nextSheet_ of 20, become 20 and 21 with face 21.
      if (from.value8 >= 0 && static_cast<std::uint32_t>(from.value8) == albumSheet) e.value8 = static_cast<std::int32_t>(id);
    }
    entries_.push_back(std::move(e));
    ++counts.imported;
  }
  return counts;
}

std::uint64_t StoryCast::addLine(std::uint64_t pageId, const std::string& kind, const std::string& text,
                                 std::uint64_t speaker) {
  if (!withinLength(kind, kMaxKindLength)) throw EngineError(errors::kStoryKindTooLong);
  if (!withinLength(text, kMaxLineLength)) throw EngineError(errors::kStoryLineTooLong);
  if (lines_.size() >= kMaxLines) throw EngineError(errors::kStoryFull);
  StoryLine l;
  l.id = newId();
  l.text2 = freshKey();
  l.page = pageId;
  l.speaker = speaker;
  l.kind = kind.empty() ? "speech" : kind;
  l.text = text;
  l.value8 = l.value9 = nowMicros();
  // lines_ holds the lines of all pages, and the order within a page is their order here, so a
  // line added at the end is the last of its page.
  lines_.push_back(std::move(l));
  return lines_.back().id;
}

bool StoryCast::updateLine(std::uint64_t id, const std::optional<std::string>& kind,
                           const std::optional<std::string>& text, std::optional<std::uint64_t> speaker) {
  StoryLine* l = findLine(id);
  if (!l) return false;
  if ((kind && (kind->empty() || !withinLength(*kind, kMaxKindLength))) ||
      (text && !withinLength(*text, kMaxLineLength)))
    return false;
  // 0 takes the speaker away; any other id must belong to an entry.
  if (speaker && *speaker != 0 && !entry(*speaker)) return false;
  if (kind) l->kind = *kind;
  if (text) l->text = *text;
  if (speaker) l->speaker = *speaker;
  l->value9 = nowMicros();
  return true;
}

bool StoryCast::deleteLine(std::uint64_t id) {
  const auto it = std::find_if(lines_.begin(), lines_.end(), [&](const StoryLine& l) { return l.id == id; });
  if (it == lines_.end()) return false;
  lines_.erase(it);
  return true;
}

bool StoryCast::moveLine(std::uint64_t id, std::int32_t position) {
  const StoryLine* line = findLine(id);
  if (!line || position < 0) return false;
  const std::uint64_t page = line->page;
  // Indices in lines_ of this page's lines, since position counts within the page and pages may be
  // interleaved. With lines [a1, b1, a2, a3], page a has {0, 2, 3}; moving a1 to position 1 goes
  // from 0 to 2 and gives [b1, a2, a1, a3].
  std::vector<std::size_t> ofPage;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].page == page) ofPage.push_back(i);
  if (position >= static_cast<std::int32_t>(ofPage.size())) return false;
  // Worked out while line is valid; the erase below ends that.
  const auto from = static_cast<std::size_t>(line - lines_.data());
  const std::size_t to = ofPage[static_cast<std::size_t>(position)];
  if (from == to) return true;
  StoryLine moved = std::move(lines_[from]);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from));
  // Moving down, the line takes the target's place after it; moving up, before it.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  return true;
}

void StoryCast::dropPage(std::uint64_t pageId) {
  std::erase_if(lines_, [&](const StoryLine& l) { return l.page == pageId; });
}

std::uint32_t StoryCast::splitIntoLines(std::uint64_t pageId, const std::string& script) {
  std::uint32_t made = 0;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string words = trimmed(script.substr(start, end - start));
    start = end + 1;
    if (words.empty()) continue;
    std::string kind = "speech";
    std::uint64_t speaker = 0;
    const char open = words.front();
    // A line wholly in brackets is a direction: "(She turns.)" becomes "She turns." without a
    // speaker.
    if ((open == '(' && words.back() == ')') || (open == '[' && words.back() == ']')) {
      kind = "direction";
      words = trimmed(words.substr(1, words.size() - 2));
    } else if (const auto colon = words.find(':'); colon != std::string::npos && colon > 0) {
      // The part before the first colon is a speaker only if it is the name of an entry, letter
      // case aside: with an entry "Fox", "fox: Run!" gives "Run!" spoken by it, while "Later:
      // rain" stays whole. Of two entries with one name the first wins.
      const QString who = QString::fromUtf8(trimmed(words.substr(0, colon)));
      for (const CastEntry& e : entries_) {
        if (!e.name.empty() && QString::fromUtf8(e.name).compare(who, Qt::CaseInsensitive) == 0) {
          speaker = e.id;
          words = trimmed(words.substr(colon + 1));
          break;
        }
      }
    }
    // A line longer than a line may be is cut where a character begins.
    QString text = QString::fromUtf8(words);
    if (text.size() > static_cast<qsizetype>(kMaxLineLength)) {
      qsizetype cut = kMaxLineLength;
      // at(cut - 1) is the last unit kept; a high surrogate there would be parted from its second
      // half, so it is dropped too.
      if (text.at(cut - 1).isHighSurrogate()) --cut;
      text.truncate(cut);
    }
    addLine(pageId, kind, text.toStdString(), speaker);
    ++made;
  }
  return made;
}

// Keys keep the order of assignment, and equal contents give equal text, which changed() and
// writeChanges() rely on. readText demands every key written here. Pictures appear by id only;
// their bytes are stored separately.
std::string StoryCast::text() const {
  nlohmann::ordered_json j;
  j["nextId"] = nextId_;
  j["nextSheet"] = nextSheet_;
  auto entries = nlohmann::ordered_json::array();
  for (const CastEntry& e : entries_) {
    nlohmann::ordered_json ej;
    ej["id"] = e.id;
    ej["uid"] = e.key;
    ej["kind"] = e.kind;
    ej["name"] = e.name;
    ej["notes"] = e.text5;
    ej["sheets"] = e.pictures;
    ej["face"] = e.value8;
    ej["created"] = e.value9;
    ej["modified"] = e.value10;
    entries.push_back(std::move(ej));
  }
  j["cast"] = std::move(entries);
  auto lines = nlohmann::ordered_json::array();
  for (const StoryLine& l : lines_) {
    nlohmann::ordered_json lj;
    lj["id"] = l.id;
    lj["key"] = l.text2;
    lj["page"] = l.page;
    lj["panel"] = l.panel;
    lj["speaker"] = l.speaker;
    lj["kind"] = l.kind;
    lj["text"] = l.text;
    lj["created"] = l.value8;
    lj["modified"] = l.value9;
    lines.push_back(std::move(lj));
  }
  j["story"] = std::move(lines);
  return j.dump();
}

void StoryCast::readText(const std::string& text) {
  // Everything is read into a second object and moved over at the end, so damaged text leaves this
  // one as it was.
  StoryCast read;
  try {
    const Json j = Json::parse(text);
    if (!j.is_object()) damagedProject(kRecord);
    read.nextId_ = readNumber<std::uint64_t>(j, "nextId");
    read.nextSheet_ = readNumber<std::uint32_t>(j, "nextSheet");
    const Json& cast = j.at("cast");
    const Json& story = j.at("story");
    if (!cast.is_array() || cast.size() > kMaxEntries || !story.is_array() || story.size() > kMaxLines)
      damagedProject(kRecord);
    // Ids are unique across entries and lines together, and a sheet belongs to one entry only.
    std::set<std::uint64_t> ids;
    std::set<std::uint32_t> sheets;
    const auto checkId = [&](std::uint64_t id) {
      if (id == 0 || id >= read.nextId_ || !ids.insert(id).second) damagedProject(kRecord);
    };
    for (const Json& ej : cast) {
      CastEntry e;
      e.id = readNumber<std::uint64_t>(ej, "id");
      checkId(e.id);
      e.key = textField(ej, "uid", 128);
      e.kind = textField(ej, "kind", kMaxKindLength);
      e.name = textField(ej, "name", kMaxNameLength);
      e.text5 = textField(ej, "notes", kMaxNotesLength);
      const Json& sj = ej.at("sheets");
      if (!sj.is_array() || sj.size() > kMaxSheets) damagedProject(kRecord);
      for (const Json& s : sj) {
        if (!s.is_number_unsigned()) damagedProject(kRecord);
        const auto id = s.get<std::uint64_t>();
        // The bound comes before the cast: an id below the 32-bit nextSheet_ fits, so the cast
        // loses nothing.
        if (id == 0 || id >= read.nextSheet_ || !sheets.insert(static_cast<std::uint32_t>(id)).second)
          damagedProject(kRecord);
        e.pictures.push_back(static_cast<std::uint32_t>(id));
      }
      e.value8 = readNumber<std::int32_t>(ej, "face");
      if (e.value8 < 0) {
        e.value8 = kNoFace;
      } else if (std::find(e.pictures.begin(), e.pictures.end(), static_cast<std::uint32_t>(e.value8)) ==
                 e.pictures.end()) {
        e.value8 = kNoFace;  // a face that is not one of the sheets is none
      }
      e.value9 = readNumber<std::uint64_t>(ej, "created");
      e.value10 = readNumber<std::uint64_t>(ej, "modified");
      read.entries_.push_back(std::move(e));
    }
    for (const Json& lj : story) {
      StoryLine l;
      l.id = readNumber<std::uint64_t>(lj, "id");
      checkId(l.id);
      l.text2 = textField(lj, "key", 128);
      l.page = readNumber<std::uint64_t>(lj, "page");
      l.panel = readNumber<std::uint64_t>(lj, "panel");
      l.speaker = readNumber<std::uint64_t>(lj, "speaker");
      l.kind = textField(lj, "kind", kMaxKindLength);
      l.text = textField(lj, "text", kMaxLineLength);
      l.value8 = readNumber<std::uint64_t>(lj, "created");
      l.value9 = readNumber<std::uint64_t>(lj, "modified");
      read.lines_.push_back(std::move(l));
    }
  } catch (const Json::exception&) {
    damagedProject(kRecord);
  }
  entries_ = std::move(read.entries_);
  lines_ = std::move(read.lines_);
  nextId_ = read.nextId_;
  nextSheet_ = read.nextSheet_;
  newSheets_.clear();
  removedSheets_.clear();
  // Taken from text(), not from the argument, because reading may alter what it finds, such as a
  // face naming no sheet; the cast would then count as changed with no edit made.
  savedText_ = this->text();
}

// The text is built only when no sheet is pending. Giving an entry the same name again still
// counts, since updateEntry renews its time.
bool StoryCast::changed() const { return !newSheets_.empty() || !removedSheets_.empty() || text() != savedText_; }

// To be called inside a StoreTransaction. It clears nothing here, so after a failed save the same
// changes are still pending and can be written again.
void StoryCast::writeChanges(ProjectStore& store) const {
  const std::string now = text();
  if (now == savedText_ && newSheets_.empty() && removedSheets_.empty()) return;
  store.setMeta(kRecord, now);
  if (newSheets_.empty() && removedSheets_.empty()) return;
  store.ensureCastSheets();
  for (const auto& [id, png] : newSheets_) store.putCastSheet(id, *png);
  store.deleteCastSheets(removedSheets_);
}

// Call only after the transaction has been committed, with no edit in between: whatever the cast
// holds now counts as saved.
void StoryCast::rememberSaved() {
  newSheets_.clear();
  removedSheets_.clear();
  savedText_ = text();
}

bool isShowableSheetPng(const std::vector<std::uint8_t>& png) {
  static constexpr unsigned char kMark[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 33 || !std::equal(std::begin(kMark), std::end(kMark), png.begin())) return false;
  // Wraps the bytes without copying, so png must outlive the buffer and the reader, as it does
  // here.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // Asks for the size without decoding the picture; a size that cannot be read comes back as -1 by
  // -1 and is refused.
  const QSize size = reader.size();
  return size.width() >= 1 && size.height() >= 1 && size.width() <= StoryCast::kMaxSheetSide &&
         size.height() <= StoryCast::kMaxSheetSide;
}

std::vector<std::uint8_t> castSheetPng(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rgba) {
  if (width < 1 || height < 1 || width > StoryCast::kMaxSheetSide || height > StoryCast::kMaxSheetSide)
    throw EngineError("sheet size out of bounds");
  // Four bytes per pixel, multiplied in 64 bits to avoid overflow: 2 by 3 needs 24.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u != rgba.size())
    throw EngineError("sheet pixels do not match its size");
  // The image borrows rgba's memory, and the row length is given because the rows follow each
  // other without padding.
  const QImage image(rgba.data(), width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGBA8888);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw EngineError("cannot encode the sheet");
  return {png.begin(), png.end()};
}

}  // namespace quvrel::engine
