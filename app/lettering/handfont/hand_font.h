#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

#include "bridge/engine_records.h"
#include "lettering/handfont/glyph_painter.h"

namespace quvrel {

class UiText;

// The font being drawn: each character's strokes, in the order the characters were first given
// a list (a list may be empty), the guide metrics and three engine parameters passed through.
class HandFont {
 public:
  using StrokeList = std::shared_ptr<QList<HandStroke>>;

  // The strokes of a character, created empty when it has none.
  StrokeList strokesOf(const QString& character);
  // The list when there is one, else none (nothing is created).
  StrokeList findStrokes(const QString& character) const;
  bool hasStrokes(const QString& character) const;
  bool hasAnyStroke() const;
  // Empties the strokes; the metrics and parameters stay.
  void clearStrokes() { glyphs_.clear(); }

  HandFontSpec toData(const QString& name) const;
  void loadData(const HandFontSpec& data);

  HandFontMetrics metrics;
  double parameters[3] = {0.035, 0.26, 0.006};

 private:
  std::vector<std::pair<QString, StrokeList>> glyphs_;
};

// The glyph set's glyphSlots grouped by their group: groups in the order of their first slot, glyphSlots in
// the set's order.
struct GlyphGroup {
  QString name;
  QStringList characters;
};
QList<GlyphGroup> glyphGroups(const QList<TextPair>& glyphSlots);

// The character `step` glyphSlots away from the current one, held at the ends; the current one when it
// is not in the set.
QString steppedGlyph(const QList<TextPair>& glyphSlots, const QString& current, int step);

// What a build tells the artist: "handfont_done" with the font's name, then, when characters have
// no stroke, a second line "handfont_incomplete" with them separated by single blanks.
QString buildStatusText(const UiText& texts, const HandFontSaveResult& result);

// The characters of a text, surrogate pairs kept together.
QStringList textCharacters(const QString& text);

}  // namespace quvrel
