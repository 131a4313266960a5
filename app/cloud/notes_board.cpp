/*
 * Works out where notes lie on the board, how they are coloured and which texts describe them,
 * without keeping any state. A note's x and y are fractions of noteBoardSpan, so its place follows
 * the board's size. Painting and hit testing share noteTileRect and noteTilt; a change in one of
 * them reaches both.
 */
#include "cloud/notes_board.h"

#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/app_palette.h"
#include "core/ui_text.h"

namespace quvrel {

// Scatters the ids with unsigned arithmetic, which may wrap, then keeps the remainder by 1000. Id
// 0 gives remainder 0 and -0.035; id 1 gives 569 and about +0.0048.
double noteTilt(quint64 id) {
  const qint64 c = static_cast<qint64>(std::min<quint64>(id, std::numeric_limits<qint64>::max()));
  const quint64 u = static_cast<quint64>(c);
  qint64 h = static_cast<qint64>((u * 2654435761ull) ^ (u << 13));
  // |h| taken as unsigned, so the most negative value has a magnitude too.
  const quint64 magnitude = h < 0 ? 0 - static_cast<quint64>(h) : static_cast<quint64>(h);
  const double r = static_cast<double>(magnitude % 1000);
  return (r / 1000.0 - 0.5) * 0.07;
}

// For n = 7: column 2, row 1, so (0.5, 0.35). At n = 20 the places repeat.
QPointF newNotePlace(int n) {
  return {(n % 5) * 0.21 + 0.08, ((n / 5) % 4) * 0.25 + 0.1};
}

// The floor of 1 keeps movedNotePlace from dividing by zero on a tiny board. A board 800 wide
// spans 800 - 196 - 48 = 556.
QSizeF noteBoardSpan(QSizeF board) {
  const double margins = 2 * kNoteBoardMargin;
  return {std::max(1.0, board.width() - kNoteTileSide - margins), std::max(1.0, board.height() - kNoteTileSide - margins)};
}

QRectF noteTileRect(const NoteRecord& note, QSizeF board) {
  const QSizeF span = noteBoardSpan(board);
  return {note.x * span.width() + kNoteBoardMargin, note.y * span.height() + kNoteBoardMargin, kNoteTileSide,
          kNoteTileSide};
}

std::optional<int> noteTileAt(const QList<NoteRecord>& notes, QPointF point, QSizeF board) {
  // Runs backwards because later notes are painted over earlier ones.
  for (int i = int(notes.size()) - 1; i >= 0; --i) {
    const QRectF tile = noteTileRect(notes[i], board);
    // Into the tile's own frame: undo its turn about its centre.
    QTransform turn;
    turn.translate(tile.center().x(), tile.center().y());
    turn.rotateRadians(noteTilt(notes[i].id));
    turn.translate(-tile.center().x(), -tile.center().y());
    if (tile.contains(turn.inverted().map(point))) return i;
  }
  return std::nullopt;
}

// Turns pixels into fractions: with a span of 556, a drag of 139 adds 0.25.
QPointF movedNotePlace(const NoteRecord& note, QPointF delta, QSizeF board) {
  const QSizeF span = noteBoardSpan(board);
  return {std::clamp(note.x + delta.x() / span.width(), 0.0, 1.0), std::clamp(note.y + delta.y() / span.height(), 0.0, 1.0)};
}

QColor notePinColour(quint32 colourIndex) {
  const QColor paper = noteColour(colourIndex);
  const QColor toward(0x6B, 0x5B, 0x3E);
  // Moves each channel 22% of the way: 255 towards 107 gives 222.
  const auto mix = [](int a, int b) { return int(std::lround(a + (b - a) * 0.22)); };
  return QColor(mix(paper.red(), toward.red()), mix(paper.green(), toward.green()), mix(paper.blue(), toward.blue()));
}

QColor noteMutedInk() {
  QColor c = QColor::fromRgba(noteInk);
  c.setAlphaF(0.5f);
  return c;
}

QColor syncStateColour(NotesState state) {
  const AppPalette& p = AppPalette::current();
  switch (state) {
    case NotesState::off: return p.faint;
    case NotesState::synced: return p.success;
    case NotesState::failed: return p.danger;
    case NotesState::pending: return p.accent;
    case NotesState::working: return p.accentStrong;
  }
  return p.faint;
}

QString notesRelativeTime(const UiText& texts, quint64 modified, qint64 nowMs) {
  // Tested before multiplying, since a huge stored time would overflow as milliseconds.
  const qint64 thenMs = saturatedSeconds(modified) > std::numeric_limits<qint64>::max() / 1000
                            ? std::numeric_limits<qint64>::max()
                            : saturatedSeconds(modified) * 1000;
  const qint64 d = nowMs - thenMs;
  const qint64 m = d / 60000;
  const auto n = [](qint64 v) { return Placeholders{{QStringLiteral("n"), QString::number(v)}}; };
  // A time in the future gives a negative difference and also reads as "now".
  if (m < 1) return texts.text(QStringLiteral("notes_when_now"));
  if (m < 60) return texts.text(QStringLiteral("notes_when_minutes"), n(m));
  // 1440 minutes are a full day. Divisions round down, so 90 minutes read as one hour.
  if (m > 1439) return texts.text(QStringLiteral("notes_when_days"), n(d / 86400000));
  return texts.text(QStringLiteral("notes_when_hours"), n(d / 3600000));
}

QString shortNoteLine(const QString& line) {
  if (line.size() <= kNoteShortLine) return line;
  return line.left(kNoteShortLine - 1) + QStringLiteral("…");
}

int graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

// Cuts only at cluster boundaries, so an accent or joined emoji is never split from its base. A
// text that ends before `max` clusters comes back unchanged.
QString limitGraphemes(const QString& text, int max) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  qsizetype end = 0;
  while (count < max) {
    const qsizetype next = finder.toNextBoundary();
    if (next < 0) return text;
    end = next;
    ++count;
  }
  return end >= text.size() ? text : text.left(end);
}

QString notesSyncStateText(const UiText& texts, NotesState state, int lastSyncCount) {
  switch (state) {
    case NotesState::off: return texts.text(QStringLiteral("notes_sync_off"));
    case NotesState::pending: return texts.text(QStringLiteral("notes_sync_pending"));
    case NotesState::working: return texts.text(QStringLiteral("notes_sync_working"));
    case NotesState::failed: return texts.text(QStringLiteral("notes_sync_failed"));
    // Synced is worded below by how many notes the last sync brought.
    case NotesState::synced: break;
  }
  if (lastSyncCount == 1) return texts.text(QStringLiteral("notes_sync_got_one"));
  if (lastSyncCount > 1)
    return texts.text(QStringLiteral("notes_sync_got"), {{QStringLiteral("n"), QString::number(lastSyncCount)}});
  return texts.text(QStringLiteral("notes_sync_done"));
}

QString notesCountText(const UiText& texts, int count) {
  if (count == 1) return texts.text(QStringLiteral("notes_count_one"));
  return texts.text(QStringLiteral("notes_count"), {{QStringLiteral("n"), QString::number(count)}});
}

}  // namespace quvrel
