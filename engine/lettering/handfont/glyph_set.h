#pragma once

#include <string>
#include <vector>

namespace quvrel::engine::handfont {

struct GlyphSetSlot {
  std::string character;
  std::string group;  // "uppercase", "lowercase", "digits", "punctuation" or "accents"
};

// The characters the editor offers for drawing, in its order: the letters, the digits, the
// punctuation of the printable ASCII range and the typographic marks of the languages Quvrel
// speaks, then the accented letters of those languages. "A" comes first.
const std::vector<GlyphSetSlot>& glyphSet();

}  // namespace quvrel::engine::handfont
