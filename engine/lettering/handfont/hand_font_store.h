#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "api/engine_records.h"

// The artist's hand-made fonts, kept by the engine in the folder the application gives: the
// drawings under "handfonts/<id>.json" and the built fonts under "fonts/<id>.ttf". Ids are made
// here (a slug of the name and a random suffix) and every id that comes back is checked before
// it reaches a path. Files are written aside and renamed into place.
namespace quvrel::engine::handfont {

// No font file or drawing larger than this is read.
inline constexpr std::size_t kMaxFileBytes = 16u * 1024 * 1024;
inline constexpr std::size_t kMaxIdBytes = 64;

// Throws EngineError(kInvalidHandFontId) unless `id` is a plain file-name token: letters, digits,
// '-', '_' and inner single dots, at most kMaxIdBytes, never a device name of Windows.
void checkFontId(const std::string& id);
// A new id for a font named `name`: its slug (ASCII letters and digits, accents dropped), a dash
// and eight random hex digits, used by no drawing or font of the folder.
std::string newFontId(const std::string& folder, const std::string& name);
// Throws EngineError(kInvalidHandFontDrawing: …) for a drawing no font can be made of: values
// that are not numbers, a non-positive nib, or beyond the sizes an editor makes.
void checkDrawing(const HandFontSpec& fontDrawing);

std::vector<HandFontEntry> listFonts(const std::string& folder);
HandFontSpec readDrawing(const std::string& folder, const std::string& id);
void saveDrawing(const std::string& folder, const std::string& id, const HandFontSpec& fontDrawing);
// Saves the drawing and builds its font file; the font is then also known to lettering. The
// result is the font's name, the family of the file's name table ("hand-<id>-<n>") and the
// characters of the glyph set not drawn.
HandFontSaveResult buildFont(const std::string& folder, const std::string& id, const HandFontSpec& fontDrawing);
void deleteFont(const std::string& folder, const std::string& id);
// Makes every built font of the folder known to lettering; a font that cannot be read is left
// out. Answers the lettering families, in the order of the ids.
std::vector<std::string> loadAll(const std::string& folder);

// The family lettering knows the font of `id` by, once built or loaded during this run.
std::optional<QString> letteringFamilyOf(const std::string& id);

}  // namespace quvrel::engine::handfont
