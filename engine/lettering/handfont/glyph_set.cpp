/*
 * Builds the fixed, ordered list of characters offered for drawing on the first call and hands out
 * that same list from then on; the font builder walks it to report which characters still lack
 * strokes.
 */
#include "lettering/handfont/glyph_set.h"

#include <QList>
#include <QString>

namespace quvrel::engine::handfont {

namespace {

void addEach(std::vector<GlyphSetSlot>& out, const QString& characters, const char* group) {
  // Splitting by code point rather than by UTF-16 unit gives one slot per code point, stored as
  // UTF-8.
  for (char32_t c : characters.toUcs4())
    out.push_back({QString::fromUcs4(&c, 1).toStdString(), group});
}

}  // namespace

const std::vector<GlyphSetSlot>& glyphSet() {
  static const std::vector<GlyphSetSlot> set = [] {
    std::vector<GlyphSetSlot> out;
    addEach(out, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "uppercase");
    addEach(out, QStringLiteral("abcdefghijklmnopqrstuvwxyz"), "lowercase");
    addEach(out, QStringLiteral("0123456789"), "digits");
    addEach(out, QStringLiteral(".,;:!?'\"-()[]{}/\\&@#%*+=<>_~^`|$") + QString::fromUtf8("«»’“”…–—¿¡€"),
            "punctuation");
    addEach(out,
            QString::fromUtf8("àâäáçéèêëíìîïñóòôöœúùûüÿæßÀÂÄÁÇÉÈÊËÍÌÎÏÑÓÒÔÖŒÚÙÛÜŸÆ"),
            "accents");
    return out;
  }();
  return set;
}

}  // namespace quvrel::engine::handfont
