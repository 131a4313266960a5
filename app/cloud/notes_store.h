#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "bridge/engine_records.h"
#include "core/json_io.h"

namespace quvrel {

// A note of a project's board as the engine answers it: u64 id, uid shared with the notes
// server, text, colour index, x and y on the board in 0..1, created and modified in seconds.
using NoteRecord = SheetNote;

// The six paper colours, by colour index (shown modulo 6), and the ink every note is written in.
inline constexpr std::array<QRgb, 6> notePalette{0xFFFDE9A0, 0xFFFFC9C2, 0xFFBFE3F5,
                                                 0xFFC8E6B6, 0xFFFFD2A1, 0xFFDCD1F2};
inline constexpr QRgb noteInk = 0xFF241F1A;
QColor noteColour(quint32 colourIndex);

// An unsigned time as a signed 64-bit value, saturating at 2^63 - 1.
qint64 saturatedSeconds(quint64 value);

// The note as the notes server receives it: uid, text, colour, x, y, created, modified (no id).
OrderedJson noteToJson(const NoteRecord& note);

// The whole part of a JSON number, else 0.
qint64 intOrZero(const OrderedJson& value);

// An RFC 4122 version-4 identifier in lower-case hex, from the system's random source.
QString newUuidV4();

// What was last exchanged with the notes server for one project: the server's cursor and, for
// each uid, the modified time the note had when last matched with the server.
struct NotesSyncRecord {
  qint64 at = 0;
  std::vector<std::pair<QString, qint64>> seen;

  std::optional<qint64> seenTime(const QString& uid) const;
  void setSeen(const QString& uid, qint64 modified);
  void dropSeen(const QString& uid);
  OrderedJson toJson() const;
  // None when the value is no object; "at" and the "seen" values are whole numbers or 0.
  static std::optional<NotesSyncRecord> fromJson(const OrderedJson& value);
  bool operator==(const NotesSyncRecord&) const = default;
};

// The records of every project, by cloud id, in insertion order.
using NotesSyncRecords = std::vector<std::pair<QString, NotesSyncRecord>>;
NotesSyncRecord& recordFor(NotesSyncRecords& records, const QString& cloudId);
const NotesSyncRecord* findRecord(const NotesSyncRecords& records, const QString& cloudId);

// "notes.json": {cloudId: {"at": n, "seen": {uid: modified}}}. Reading keeps what it could read
// before a failure and throws that failure; a root that is no object gives nothing.
OrderedJson notesRecordsJson(const NotesSyncRecords& records);
void readNotesRecords(const OrderedJson& root, NotesSyncRecords& into);

// The file under the support folder: <support>/cloud/notes.json.
QString notesFile(const QString& supportFolder);

}  // namespace quvrel
