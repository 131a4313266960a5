#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "cloud/notes_store.h"
#include "cloud/notes_sync_service.h"

namespace quvrel {

class UiText;

// The geometry and texts of the notes board, free of widgets.
inline constexpr double kNoteTileSide = 196;
inline constexpr double kNoteBoardMargin = 24;
inline constexpr double kNoteEditorWidth = 620;
inline constexpr double kNoteEditorTextHeight = 300;
inline constexpr int kNotesCompactWidth = 700;
inline constexpr int kNotesSyncDelayMs = 4000;
inline constexpr int kNoteLengthShownBelow = 400;  // remaining characters from which the count shows
inline constexpr int kNoteShortLine = 40;

// The slight tilt of a note's tile, in radians between -0.035 and +0.035, fixed by its id.
double noteTilt(quint64 id);

// Where the n-th new note goes (n = the notes there already): five columns and four rows, then
// again from the first place.
QPointF newNotePlace(int n);

// The span the board gives x and y: its size less a tile and the margins, at least 1.
QSizeF noteBoardSpan(QSizeF board);
// The untilted square of a note on the board.
QRectF noteTileRect(const NoteRecord& note, QSizeF board);
// The last (topmost) note whose tilted tile holds the point; none on empty board.
std::optional<int> noteTileAt(const QList<NoteRecord>& notes, QPointF point, QSizeF board);
// The place a drag by `delta` moves a note to, within 0..1.
QPointF movedNotePlace(const NoteRecord& note, QPointF delta, QSizeF board);

// Colours of the board: the mark on a tile, the muted note ink, the sync glyph's colour.
QColor notePinColour(quint32 colourIndex);
QColor noteMutedInk();
QColor syncStateColour(NotesState state);

// "notes_when_…" for a modified time (seconds since 1970) seen at `nowMs` (ms since 1970).
QString notesRelativeTime(const UiText& texts, quint64 modified, qint64 nowMs);
// The line itself up to 40 characters, else its first 39 and "…".
QString shortNoteLine(const QString& line);
// User-perceived characters (grapheme clusters) of the text, and the text cut after `max` of them.
int graphemeCount(const QString& text);
QString limitGraphemes(const QString& text, int max);
QString notesSyncStateText(const UiText& texts, NotesState state, int lastSyncCount);
QString notesCountText(const UiText& texts, int count);

}  // namespace quvrel
