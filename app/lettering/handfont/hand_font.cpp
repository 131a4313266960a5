/*
 * Holds the strokes of a font being drawn and converts them to and from the engine's record. Each
 * character owns one shared list, so a caller that gets it from strokesOf edits the font itself.
 * The free functions below work on the glyph set and on text: they group slots, step between
 * characters, split text into characters and word the report of a build.
 */
#include "lettering/handfont/hand_font.h"

#include <algorithm>

#include "core/ui_text.h"

namespace quvrel {

HandFont::StrokeList HandFont::strokesOf(const QString& character) {
  if (StrokeList found = findStrokes(character)) return found;
  // Appending keeps the order of first use, which is also the order toData writes the glyphs in.
  glyphs_.emplace_back(character, std::make_shared<QList<HandStroke>>());
  return glyphs_.back().second;
}

HandFont::StrokeList HandFont::findStrokes(const QString& character) const {
  for (const auto& [c, list] : glyphs_)
    if (c == character) return list;
  return nullptr;
}

bool HandFont::hasStrokes(const QString& character) const {
  const StrokeList list = findStrokes(character);
  return list && !list->isEmpty();
}

bool HandFont::hasAnyStroke() const {
  for (const auto& glyph : glyphs_)
    if (!glyph.second->isEmpty()) return true;
  return false;
}

HandFontSpec HandFont::toData(const QString& name) const {
  HandFontSpec data;
  data.name = name;
  data.box = {metrics.ascender, metrics.xHeight, metrics.baseline, metrics.descender};
  for (const auto& [character, list] : glyphs_) {
    // Characters that were merely looked at have an empty list and are left out of the record.
    if (list->isEmpty()) continue;
    HandGlyph glyph;
    glyph.character = character;
    for (const HandStroke& s : *list) {
      GlyphStroke stroke;
      stroke.nib = s.width;
      // Coordinates are flattened to x, y, x, y in single precision, so a point read back can
      // differ slightly from the one drawn.
      for (const QPointF& p : s.points) stroke.points << float(p.x()) << float(p.y());
      glyph.strokes << stroke;
    }
    data.glyphs << glyph;
  }
  data.measure4 = parameters[0];
  data.measure5 = parameters[1];
  data.measure6 = parameters[2];
  return data;
}

void HandFont::loadData(const HandFontSpec& data) {
  // Lists handed out earlier stay alive with their holders but no longer belong to this font, so
  // those holders must fetch the new ones.
  glyphs_.clear();
  for (const HandGlyph& glyph : data.glyphs) {
    // Going through strokesOf means that a character listed twice in the data gets both sets of
    // strokes in one list.
    const StrokeList list = strokesOf(glyph.character);
    for (const GlyphStroke& s : glyph.strokes) {
      HandStroke stroke{s.nib, {}};
      // Takes the numbers in pairs and ignores an odd one at the end: five values make two points.
      for (qsizetype i = 0; i + 1 < s.points.size(); i += 2) stroke.points << QPointF(s.points[i], s.points[i + 1]);
      list->append(std::move(stroke));
    }
  }
  metrics = {data.box.value1, data.box.value2, data.box.value3, data.box.value4};
  parameters[0] = data.measure4;
  parameters[1] = data.measure5;
  parameters[2] = data.measure6;
}

QList<GlyphGroup> glyphGroups(const QList<TextPair>& glyphSlots) {
  QList<GlyphGroup> groups;
  for (const TextPair& slot : glyphSlots) {
    // Looks through all groups so far, so slots of one group are joined even when others stand
    // between them.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const GlyphGroup& g) { return g.name == slot.second; });
    if (it == groups.end()) {
      groups.append({slot.second, {}});
      // Appending can move the list's storage, so the iterator has to be taken again.
      it = groups.end() - 1;
    }
    it->characters << slot.first;
  }
  return groups;
}

QString steppedGlyph(const QList<TextPair>& glyphSlots, const QString& current, int step) {
  for (qsizetype i = 0; i < glyphSlots.size(); ++i)
    if (glyphSlots[i].first == current) return glyphSlots[std::clamp<qsizetype>(i + step, 0, glyphSlots.size() - 1)].first;
  return current;
}

QStringList textCharacters(const QString& text) {
  QStringList out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate without its partner becomes an entry of its own. A letter followed by an emoji
    // outside the BMP has three units and gives two entries.
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    out << text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
  }
  return out;
}

QString buildStatusText(const UiText& texts, const HandFontSaveResult& result) {
  QString status = texts.text(QStringLiteral("handfont_done"), {{QStringLiteral("name"), result.text1}});
  QStringList missing;
  for (const QString& c : textCharacters(result.text3))
    if (!c.trimmed().isEmpty()) missing << c;
  if (!missing.isEmpty())
    status += u'\n' + texts.text(QStringLiteral("handfont_incomplete"), {{QStringLiteral("chars"), missing.join(u' ')}});
  return status;
}

}  // namespace quvrel
