// The hand-made fonts' engine functions: the glyph set the editor offers, the store of drawings
// and built fonts in the folder the application gives, and the phrase set in a drawing.
#include "api/engine_functions.h"
#include "lettering/handfont/glyph_set.h"
#include "lettering/handfont/hand_font_store.h"
#include "lettering/handfont/phrase_sample.h"

namespace quvrel::engine {

std::vector<TextPair> engineHandFontGlyphSet() {
  std::vector<TextPair> out;
  for (const handfont::GlyphSetSlot& slot : handfont::glyphSet()) out.push_back({slot.character, slot.group});
  return out;
}

HandFontSaveResult engineBuildHandFont(const std::string& folder, const std::string& name,
                                       const HandFontSpec& fontSpecification) {
  return handfont::buildFont(folder, name, fontSpecification);
}

void engineDeleteHandFont(const std::string& folder, const std::string& name, const std::string& text) {
  (void)text;  // the font's display name: the id alone says what goes
  handfont::deleteFont(folder, name);
}

std::vector<HandFontEntry> engineHandFontList(const std::string& folder) { return handfont::listFonts(folder); }

std::vector<std::string> engineLoadHandFonts(const std::string& folder) { return handfont::loadAll(folder); }

std::vector<std::uint8_t> engineHandFontSample(const HandFontSpec& fontSpecification, const std::string& phrase,
                                               float size, std::int32_t width, std::int32_t height,
                                               std::int32_t colour) {
  return handfont::renderPhrase(fontSpecification, phrase, size, width, height, static_cast<std::uint32_t>(colour));
}

HandFontSpec engineReadHandFont(const std::string& folder, const std::string& name) {
  return handfont::readDrawing(folder, name);
}

void engineSaveHandFontSpec(const std::string& folder, const std::string& name, const HandFontSpec& fontSpecification) {
  handfont::saveDrawing(folder, name, fontSpecification);
}

std::string engineHandFontFile(const std::string& folder, const std::string& name,
                               const std::optional<std::string>& text) {
  (void)text;  // always absent
  return handfont::newFontId(folder, name);
}

}  // namespace quvrel::engine
