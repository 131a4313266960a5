// The notes board of a project: short texts placed on a board, kept with the project's records
// and written by the next save.
#include <QRandomGenerator>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/engine_errors.h"
#include "project/project.h"

namespace quvrel::engine {

namespace {

// Whole seconds of the wall clock, unlike the microseconds of ProjectInfo's times. The clock can
// be set back, so a later call may answer less.
std::uint64_t nowSeconds() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// A fresh RFC 4122 version-4 identifier from the system's random source.
std::string freshUid() {
  std::uint8_t b[16];
  for (auto& byte : b) byte = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
  // The high half of byte 6 becomes the version digit: 0xAB gives 0x0B, then 0x4B. Byte 8 gets the
  // variant in its top two bits: 0xC5 gives 0x05, then 0x85.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0F];
  }
  return out;
}

// The text cut after `limit` user-perceived characters.
std::string limitedText(const std::string& text, std::uint32_t limit = Project::kNoteTextMax) {
  // Boundaries are sought in the decoded text, where a letter and its combining marks count as
  // one; cutting the UTF-8 bytes could split a character.
  const QString s = QString::fromStdString(text);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
  std::uint32_t count = 0;
  qsizetype end = 0;
  while (count < limit) {
    const qsizetype next = finder.toNextBoundary();
    // No boundary is left, so the text is within the limit and goes back unchanged. With a limit
    // of 5, "abc" stops at 1, 2 and 3, then gets -1 here; with a limit of 2 the loop ends at 2 and
    // "ab" is returned.
    if (next < 0) return text;
    end = next;
    ++count;
  }
  return end >= s.size() ? text : s.left(end).toStdString();
}

// The finite test comes first because clamp would let NaN through. Infinity becomes 0 as well, not
// 1.
float place(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// C++ keeps the sign in a remainder, hence the second step: -1 gives -1, then 5, and 7 gives 1.
std::uint32_t colourIndex(std::int32_t c) { return static_cast<std::uint32_t>(((c % 6) + 6) % 6); }

// A change's modified time: now, and always past the one before.
std::uint64_t nextModified(std::uint64_t before) { return std::max(nowSeconds(), before == UINT64_MAX ? before : before + 1); }

}  // namespace

// Takes no lock, so the caller must hold mutex_. The pointer leads into the vector and is good
// only until notes are added or erased.
SheetNote* Project::findNote(std::uint64_t id) {
  for (auto& n : notes_.notes)
    if (n.id == id) return &n;
  return nullptr;
}

std::vector<SheetNote> Project::notes() const {
  std::lock_guard lock(mutex_);
  return notes_.notes;
}

std::uint64_t Project::addNote(const std::string& text, std::int32_t colour, float x, float y) {
  std::lock_guard lock(mutex_);
  if (notes_.notes.size() >= kMaxNotes) throw EngineError(errors::kTooManyNotes);
  SheetNote n;
  // Taken after the limit check, so a refused note uses up no id; deleting a note does not give
  // its id back.
  n.id = notes_.nextId++;
  n.uid = freshUid();
  n.text = limitedText(text);
  n.colour = colourIndex(colour);
  n.x = place(x);
  n.y = place(y);
  n.created = n.modified = nowSeconds();
  notes_.notes.push_back(std::move(n));
  dirty_ = true;
  return notes_.notes.back().id;
}

bool Project::updateNote(std::uint64_t id, const std::optional<std::string>& text,
                         const std::optional<std::int32_t>& colour, const std::optional<float>& x,
                         const std::optional<float>& y) {
  std::lock_guard lock(mutex_);
  SheetNote* n = findNote(id);
  if (!n) return false;
  if (text) n->text = limitedText(*text);
  if (colour) n->colour = colourIndex(*colour);
  if (x) n->x = place(*x);
  if (y) n->y = place(*y);
  // Two changes within one second still differ: at 1000 with a previous 1000 this gives 1001. The
  // time also moves when no field was given.
  n->modified = nextModified(n->modified);
  dirty_ = true;
  return true;
}

bool Project::deleteNote(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto gone = std::erase_if(notes_.notes, [&](const SheetNote& n) { return n.id == id; });
  if (gone) dirty_ = true;
  return gone > 0;
}

bool Project::deleteNoteByUid(const std::string& uid) {
  std::lock_guard lock(mutex_);
  // Notes may lack a uid until giveNotesUids runs, and an empty one would match all of those.
  if (uid.empty()) return false;
  const auto gone = std::erase_if(notes_.notes, [&](const SheetNote& n) { return n.uid == uid; });
  if (gone) dirty_ = true;
  return gone > 0;
}

// Creates or overwrites the note with this uid. The times are stored as given, not through
// nextModified, and the note limit applies only when a new one is added.
std::uint64_t Project::storeServerNote(const std::string& uid, const std::string& text, std::int32_t colour, float x,
                                       float y, std::uint64_t created, std::uint64_t modified) {
  std::lock_guard lock(mutex_);
  if (uid.empty()) throw EngineError(errors::kEmptyNoteUid);
  auto it = std::find_if(notes_.notes.begin(), notes_.notes.end(), [&](const SheetNote& n) { return n.uid == uid; });
  if (it == notes_.notes.end()) {
    if (notes_.notes.size() >= kMaxNotes) throw EngineError(errors::kTooManyNotes);
    SheetNote fresh;
    fresh.id = notes_.nextId++;
    fresh.uid = uid;
    notes_.notes.push_back(std::move(fresh));
    // push_back may move the vector's storage, which leaves the old iterator invalid.
    it = std::prev(notes_.notes.end());
  }
  it->text = limitedText(text);
  it->colour = colourIndex(colour);
  it->x = place(x);
  it->y = place(y);
  it->created = created;
  it->modified = modified;
  dirty_ = true;
  return it->id;
}

// Fills only empty uids and leaves the modified times alone; a second call straight after finds
// nothing to do and answers false.
bool Project::giveNotesUids() {
  std::lock_guard lock(mutex_);
  bool changed = false;
  for (auto& n : notes_.notes)
    if (n.uid.empty()) {
      n.uid = freshUid();
      changed = true;
    }
  if (changed) dirty_ = true;
  return changed;
}

// Kept lettering styles live beside the notes: small records of the project, written by the
// next save under their own meta key.
std::vector<TextStyleEntry> Project::keptStyles() const {
  std::lock_guard lock(mutex_);
  return styles_.styles;
}

std::uint64_t Project::keepStyle(const TextStyleEntry& style) {
  const std::string name = QString::fromStdString(style.name).trimmed().toStdString();
  if (name.empty()) throw EngineError(errors::kEmptyStyleName);
  std::lock_guard lock(mutex_);
  if (styles_.styles.size() >= kMaxStyles) throw EngineError(errors::kTooManyStyles);
  TextStyleEntry kept = style;
  // The caller's id and text2 are replaced. Style ids have their own counter, so a style and a
  // note can share a number.
  kept.id = styles_.nextId++;
  kept.text2 = "style-" + freshUid();
  kept.name = limitedText(name, kStyleNameMax);
  styles_.styles.push_back(std::move(kept));
  dirty_ = true;
  return styles_.styles.back().id;
}

bool Project::forgetStyle(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto gone = std::erase_if(styles_.styles, [&](const TextStyleEntry& st) { return st.id == id; });
  // An unknown id leaves dirty_ as it was, as in deleteNote.
  if (gone) dirty_ = true;
  return gone > 0;
}

}  // namespace quvrel::engine
