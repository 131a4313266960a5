/*
 * Turns pen strokes into a TrueType file. The drawing's guides and measures are first clamped to a
 * usable range; then each inked glyph is outlined, shifted sideways so that its ink starts one
 * side bearing in, and turned from y downwards to y upwards in whole font units. Glyph 0 is the
 * box for lacking characters, 1 and 2 are spaces, and the drawn glyphs follow in drawing order.
 * Outlining runs in parallel, while numbering and character mapping follow in the calling thread.
 */
#include "lettering/handfont/hand_font_builder.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/parallel.h"
#include "lettering/handfont/glyph_set.h"
#include "lettering/handfont/true_type_file.h"

namespace quvrel::engine::handfont {

namespace {

constexpr int kUnitsPerEm = 2048;

// Only NaN and infinities take the fallback; a finite value outside the range goes to the nearest
// end, so a baseline of 1.4 becomes 1.0 and not 0.76.
double finiteOr(float v, double fallback, double lo, double hi) {
  return std::isfinite(v) ? std::clamp(double(v), lo, hi) : fallback;
}

// Within ±7.5 em, so that the step between any two points of a glyph fits the file's 16 bits.
int units(double em) { return int(std::lround(std::clamp(em, -7.5, 7.5) * kUnitsPerEm)); }

// A contour in font units, y upwards: its sharp points on the curve and the others as the
// control points of a smooth quadratic curve through the midpoints between them.
std::vector<truetype::Point> fontContour(const Contour& contour, double shift, double baseline) {
  std::vector<truetype::Point> pts;
  for (const OutlinePoint& p : contour) {
    const truetype::Point q{units(p.x + shift), units(baseline - p.y), p.corner};
    // Rounding to units can put neighbours on the same spot; they become one point, which stays
    // sharp if either was.
    if (!pts.empty() && pts.back().x == q.x && pts.back().y == q.y) {
      pts.back().onCurve = pts.back().onCurve || q.onCurve;
      continue;
    }
    pts.push_back(q);
  }
  while (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
  // Fewer than three points enclose no area, and makeFontFile leaves an empty contour out.
  if (pts.size() < 3) return {};
  const auto corner = std::find_if(pts.begin(), pts.end(), [](const truetype::Point& p) { return p.onCurve; });
  if (corner != pts.end()) {
    std::rotate(pts.begin(), corner, pts.end());
  } else {
    // Starting on the curve keeps every reader's idea of where the contour begins the same.
    const truetype::Point& a = pts.back();
    const truetype::Point& b = pts.front();
    // With the last point at (100, 0) and the first at (200, 50) the contour starts at (150, 25),
    // which the curve passes through anyway, so the shape stays the same up to rounding.
    pts.insert(pts.begin(), truetype::Point{(a.x + b.x) / 2, (a.y + b.y) / 2, true});
  }
  return pts;
}

// The box shown for a character the font lacks.
truetype::Glyph missingGlyph(const TypeSetting& t) {
  const int left = units(0.06), right = units(0.40), top = units(t.baseline - t.capLine), stroke = units(0.04);
  truetype::Glyph g;
  g.advance = units(0.46);
  g.contours.push_back({{left, 0, true}, {left, top, true}, {right, top, true}, {right, 0, true}});
  // The inner ring runs the opposite way round from the outer one, which makes it a hole under the
  // nonzero winding rule.
  g.contours.push_back({{left + stroke, stroke, true},
                        {right - stroke, stroke, true},
                        {right - stroke, top - stroke, true},
                        {left + stroke, top - stroke, true}});
  return g;
}

}  // namespace

TypeSetting typeSettingOf(const HandFontSpec& fontDrawing) {
  TypeSetting t;
  t.capLine = finiteOr(fontDrawing.box.value1, 0.1, 0.0, 0.9);
  t.xLine = finiteOr(fontDrawing.box.value2, 0.38, 0.0, 0.95);
  t.baseline = finiteOr(fontDrawing.box.value3, 0.76, 0.3, 1.0);
  // Neither line may lie below the baseline, or the cap height and x-height derived from them
  // would come out negative.
  t.capLine = std::min(t.capLine, t.baseline);
  t.xLine = std::min(t.xLine, t.baseline);
  t.sideBearing = finiteOr(fontDrawing.measure4, 0.035, 0.0, 0.5);
  t.space = finiteOr(fontDrawing.measure5, 0.26, 0.02, 2.0);
  t.mergeDistance = finiteOr(fontDrawing.measure6, 0.006, 0.0, 0.05);
  return t;
}

std::vector<PenStroke> penStrokesOf(const HandGlyph& glyph) {
  std::vector<PenStroke> out;
  out.reserve(glyph.strokes.size());
  for (const GlyphStroke& s : glyph.strokes) out.push_back({s.nib, s.points});
  return out;
}

GlyphSpan spanOf(const std::vector<PenStroke>& strokes) {
  GlyphSpan span;
  for (const PenStroke& s : strokes) {
    if (!std::isfinite(s.width)) continue;
    // The nib reaches half its width beyond the points: a nib of 0.04 through x 0.3 and 0.5 gives
    // ink from 0.28 to 0.52 and, with side bearings of 0.035, an advance of 0.31 em.
    const double r = std::clamp(double(s.width) / 2, 0.002, 0.25);
    for (std::size_t i = 0; i + 1 < s.points.size(); i += 2) {
      const float x = s.points[i];
      if (!std::isfinite(x) || !std::isfinite(s.points[i + 1])) continue;
      if (!span.any) span = {x - r, x + r, true};
      span.inkMin = std::min(span.inkMin, x - r);
      span.inkMax = std::max(span.inkMax, x + r);
    }
  }
  return span;
}

std::optional<char32_t> codePointOf(const std::string& character) {
  const QList<uint> codes = QString::fromStdString(character).toUcs4();
  if (codes.size() != 1) return std::nullopt;
  const char32_t c = codes[0];
  // Blanks are refused because makeFontFile maps the space and the no-break spaces itself; a drawn
  // one would be a second entry for the same code.
  if (c < 0x21 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format)
    return std::nullopt;
  return c;
}

BuiltFont makeFontFile(const HandFontSpec& fontDrawing, const QString& family, const OutlineSettings& settings) {
  const TypeSetting t = typeSettingOf(fontDrawing);
  OutlineSettings outline = settings;
  outline.mergeDistance = t.mergeDistance;

  // The glyphs the file holds: the first glyph drawn for each code point.
  std::vector<const HandGlyph*> drawn;
  std::vector<char32_t> codes;
  std::set<char32_t> seen;
  std::set<std::string> withStrokes;
  for (const HandGlyph& g : fontDrawing.glyphs) {
    bool inked = false;
    for (const GlyphStroke& s : g.strokes) inked = inked || s.points.size() >= 2;
    // Skipping before the code point is claimed lets a later inked glyph for the same character
    // still be used.
    if (!inked) continue;
    withStrokes.insert(g.character);
    const auto code = codePointOf(g.character);
    if (!code || !seen.insert(*code).second) continue;
    drawn.push_back(&g);
    codes.push_back(*code);
  }

  std::vector<truetype::Glyph> glyphs(drawn.size());
  // Each task writes only its own slot of the presized vector, so no lock is needed.
  parallelFor(int(drawn.size()), [&](int i) {
    const std::vector<PenStroke> strokes = penStrokesOf(*drawn[std::size_t(i)]);
    const GlyphSpan span = spanOf(strokes);
    const GlyphOutline shape = outlineOfStrokes(strokes, outline);
    truetype::Glyph& g = glyphs[std::size_t(i)];
    g.advance = units(span.advance(t));
    const double shift = t.sideBearing - span.inkMin;
    for (const Contour& c : shape.contours) {
      std::vector<truetype::Point> pts = fontContour(c, shift, t.baseline);
      if (!pts.empty()) g.contours.push_back(std::move(pts));
    }
  });

  truetype::Font font;
  font.names.family = family;
  font.metrics.unitsPerEm = kUnitsPerEm;
  // With the baseline at 0.76 this gives 1556 above and 492 below, together the full 2048 units.
  font.metrics.ascender = units(t.baseline);
  font.metrics.descender = -units(1.0 - t.baseline);
  font.metrics.xHeight = units(t.baseline - t.xLine);
  font.metrics.capHeight = units(t.baseline - t.capLine);
  font.glyphs.push_back(missingGlyph(t));
  truetype::Glyph space;
  space.advance = units(t.space);
  font.glyphs.push_back(space);
  truetype::Glyph narrowSpace;
  narrowSpace.advance = units(t.space / 2);
  font.glyphs.push_back(narrowSpace);
  font.characters = {{U' ', 1}, {U'\u00A0', 1}, {U'\u202F', 2}};
  BuiltFont built;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // The index is read before the glyph is appended, so the first drawn glyph gets number 3.
    font.characters.push_back({codes[i], std::uint16_t(font.glyphs.size())});
    font.glyphs.push_back(std::move(glyphs[i]));
    ++built.drawnCharacters;
  }
  built.file = truetype::write(font);
  for (const GlyphSetSlot& slot : glyphSet())
    if (!withStrokes.count(slot.character)) built.missing += slot.character;
  return built;
}

}  // namespace quvrel::engine::handfont
