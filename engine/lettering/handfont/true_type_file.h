#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A writer of TrueType font files (quadratic outlines, no hinting, no kerning) and the few reads
// the hand-made fonts need of the files it wrote.
namespace quvrel::engine::truetype {

struct Point {
  int x = 0, y = 0;  // font units, y upwards
  bool onCurve = true;
};

struct Glyph {
  std::vector<std::vector<Point>> contours;  // outer contours clockwise, holes counter-clockwise
  int advance = 0;
};

struct Names {
  QString family;
  QString postScriptName;  // printable ASCII without blanks; made from the family when empty
  QString version = QStringLiteral("Version 1.000");
};

struct Metrics {
  int unitsPerEm = 2048;
  int ascender = 1600;   // above the baseline
  int descender = -448;  // below it, negative
  int xHeight = 800;
  int capHeight = 1400;
};

struct Font {
  Metrics metrics;
  Names names;
  std::vector<Glyph> glyphs;  // glyph 0 is the one shown for characters the font lacks
  std::vector<std::pair<char32_t, std::uint16_t>> characters;  // code point -> glyph index
};

// The whole file: head, hhea, maxp, OS/2, hmtx, cmap, loca, glyf, name and post, with their
// checksums. Code points above U+FFFF are left out of the character map.
QByteArray write(const Font& font);

// The same file with its name table made anew for `names`; none when `file` is not a TrueType
// file whose tables all lie inside it.
std::optional<QByteArray> withNames(const QByteArray& file, const Names& names);

// The family of the file's name table (the Windows Unicode record); none when it has none.
std::optional<QString> familyOf(const QByteArray& file);

}  // namespace quvrel::engine::truetype
