/*
 * Turns notes and the per-project record of the last server exchange into JSON and back, and looks
 * those records up by cloud id. Records sit in plain vectors searched from the front; recordFor
 * and setSeen reuse an existing key, so the entries they add stay unique. Times go out through
 * saturatedSeconds and come in through intOrZero, so odd numbers end at a limit or at 0 instead of
 * overflowing.
 */
#include "cloud/notes_store.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

#include "cloud/cloud_json.h"
#include "core/paths.h"

namespace quvrel {

QColor noteColour(quint32 colourIndex) { return QColor::fromRgba(notePalette[colourIndex % notePalette.size()]); }

qint64 saturatedSeconds(quint64 value) {
  constexpr auto kMax = static_cast<quint64>(std::numeric_limits<qint64>::max());
  return static_cast<qint64>(value > kMax ? kMax : value);
}

OrderedJson noteToJson(const NoteRecord& note) {
  OrderedJson j = OrderedJson::object();
  j["uid"] = note.uid.toStdString();
  j["text"] = note.text.toStdString();
  j["colour"] = note.colour;
  // The engine's f32 widened: 0.29f goes as 0.28999999165534973.
  j["x"] = static_cast<double>(static_cast<float>(note.x));
  j["y"] = static_cast<double>(static_cast<float>(note.y));
  j["created"] = saturatedSeconds(note.created);
  j["modified"] = saturatedSeconds(note.modified);
  return j;
}

qint64 intOrZero(const OrderedJson& value) {
  if (value.is_number_integer()) {
    // The JSON library counts unsigned values as integers too, so this test comes first: 2^63 read
    // as signed would turn negative.
    if (value.is_number_unsigned()) return saturatedSeconds(value.get<std::uint64_t>());
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d)) return 0;
    // The literal is 2^63, which a double holds exactly while 2^63 - 1 is not representable, hence
    // >=. Casting a value outside the range would be undefined behaviour.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
  }
  return 0;
}

QString newUuidV4() {
  quint8 b[16];
  for (auto& byte : b) byte = static_cast<quint8>(QRandomGenerator::system()->bounded(256));
  // Six bits are fixed and 122 stay random: the high half of byte 6 becomes 4 and the top two bits
  // of byte 8 become 10, so 0xAB gives 0x4B here and 0xFF gives 0xBF on the next line.
  b[6] = static_cast<quint8>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<quint8>((b[8] & 0x3F) | 0x80);
  QString out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Hyphens go in before bytes 4, 6, 8 and 10, which groups the 32 digits as 8-4-4-4-12 and
    // makes the 36 characters reserved above.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += QLatin1Char('-');
    out += QStringLiteral("%1").arg(b[i], 2, 16, QLatin1Char('0'));
  }
  return out;
}

std::optional<qint64> NotesSyncRecord::seenTime(const QString& uid) const {
  for (const auto& [key, value] : seen)
    if (key == uid) return value;
  return std::nullopt;
}

void NotesSyncRecord::setSeen(const QString& uid, qint64 modified) {
  for (auto& [key, value] : seen)
    if (key == uid) {
      value = modified;
      return;
    }
  seen.emplace_back(uid, modified);
}

void NotesSyncRecord::dropSeen(const QString& uid) {
  std::erase_if(seen, [&](const auto& entry) { return entry.first == uid; });
}

OrderedJson NotesSyncRecord::toJson() const {
  OrderedJson s = OrderedJson::object();
  for (const auto& [uid, modified] : seen) s[uid.toStdString()] = modified;
  OrderedJson j = OrderedJson::object();
  j["at"] = at;
  j["seen"] = std::move(s);
  return j;
}

std::optional<NotesSyncRecord> NotesSyncRecord::fromJson(const OrderedJson& value) {
  if (!value.is_object()) return std::nullopt;
  NotesSyncRecord r;
  r.at = intOrZero(jsonField(value, "at"));
  const OrderedJson seen = jsonField(value, "seen");
  if (seen.is_object())
    for (const auto& [uid, modified] : seen.items()) r.setSeen(QString::fromStdString(uid), intOrZero(modified));
  return r;
}

// Adds an empty record when the id is new. The reference points into the vector, so a later
// insertion may invalidate it.
NotesSyncRecord& recordFor(NotesSyncRecords& records, const QString& cloudId) {
  for (auto& [key, record] : records)
    if (key == cloudId) return record;
  return records.emplace_back(cloudId, NotesSyncRecord{}).second;
}

const NotesSyncRecord* findRecord(const NotesSyncRecords& records, const QString& cloudId) {
  for (const auto& [key, record] : records)
    if (key == cloudId) return &record;
  return nullptr;
}

OrderedJson notesRecordsJson(const NotesSyncRecords& records) {
  OrderedJson root = OrderedJson::object();
  for (const auto& [cloudId, record] : records) root[cloudId.toStdString()] = record.toJson();
  return root;
}

void readNotesRecords(const OrderedJson& root, NotesSyncRecords& into) {
  if (!root.is_object()) return;
  for (const auto& [cloudId, value] : root.items()) {
    // A value that is no object is skipped; a readable one replaces the whole record held under
    // that id.
    const std::optional<NotesSyncRecord> record = NotesSyncRecord::fromJson(value);
    if (record) recordFor(into, QString::fromStdString(cloudId)) = *record;
  }
}

QString notesFile(const QString& supportFolder) {
  return joinPath(supportFolder, QStringLiteral("cloud"), QStringLiteral("notes.json"));
}

}  // namespace quvrel
