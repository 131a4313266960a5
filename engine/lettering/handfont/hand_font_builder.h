#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "api/engine_records.h"
#include "lettering/handfont/glyph_outline.h"

namespace quvrel::engine::handfont {

// How a drawing is set as type. The glyph box's four guides are heights in em from the box's top
// (the third is the baseline); the three measures are the gap kept on each side of a letter's
// ink, the width of a space, and the distance under which successive pen points are merged.
struct TypeSetting {
  double baseline = 0.76;
  double xLine = 0.38;
  double capLine = 0.1;
  double sideBearing = 0.035;
  double space = 0.26;
  double mergeDistance = 0.006;
};
TypeSetting typeSettingOf(const HandFontSpec& fontDrawing);

// The strokes of one glyph as the outline code takes them.
std::vector<PenStroke> penStrokesOf(const HandGlyph& glyph);

// Where a glyph's ink lies across, in em, and the advance it is set with: the ink starts one side
// bearing after the pen position.
struct GlyphSpan {
  double inkMin = 0, inkMax = 0;
  bool any = false;
  double advance(const TypeSetting& t) const { return any ? inkMax - inkMin + 2 * t.sideBearing : t.space; }
};
GlyphSpan spanOf(const std::vector<PenStroke>& strokes);

// The one code point a glyph's character stands for, or none (empty, several code points, a
// blank or a control character: nothing a font's character map can hold).
std::optional<char32_t> codePointOf(const std::string& character);

struct BuiltFont {
  QByteArray file;
  std::string missing;      // characters of the glyph set without any stroke, in its order
  int drawnCharacters = 0;  // characters the file maps to a drawn glyph
};

// The TrueType file of the drawing under `family`: a glyph for every character drawn, a space
// (also for the no-break spaces), and the box shown for characters the font lacks.
BuiltFont makeFontFile(const HandFontSpec& fontDrawing, const QString& family, const OutlineSettings& outline = {});

}  // namespace quvrel::engine::handfont
